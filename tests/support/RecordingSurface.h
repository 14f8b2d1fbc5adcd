// A Surface that records what is drawn, in logical coordinates, and a view
// window around it: for checking the view's geometry and drawing rules
// without a toolkit.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "view/ViewWindow.h"

namespace orvex::test {

class CRecordingSurface : public Surface {
public:
    struct Line {
        int x1, y1, x2, y2;
        CPen pen;
        bool inverted;
    };
    struct Text {
        int x, y;
        std::string text;
    };
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    struct Fill {
        int x1, y1, x2, y2;
        COLORREF colour;
        bool device;
    };
    struct Image {
        std::vector<COLORREF> pixels;
        int w, h, x1, y1, x2, y2;
    };

    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<Pixel> pixels;
    std::vector<Fill> fills;
    std::vector<Image> images;
    int ox = 0, oy = 0;
    std::vector<CFontSpec> fonts;  // every font selected, in order

    void Clear();
    std::vector<std::string> TextsAtY(int y) const;
    const Pixel* PixelAt(int x, int y) const;
    int LinesWithPen(const CPen& pen) const;

    void SetOrigin(int x, int y) override {
        ox = x;
        oy = y;
    }
    void FillDeviceRect(int l, int t, int r, int b, COLORREF c) override { fills.push_back({l, t, r, b, c, true}); }
    void FillRect(int x1, int y1, int x2, int y2, COLORREF c) override { fills.push_back({x1, y1, x2, y2, c, false}); }
    void SelectPen(const CPen& p) override { m_pen = p; }
    CPen CurrentPen() const override { return m_pen; }
    void MoveTo(int x, int y) override {
        m_x = x;
        m_y = y;
    }
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, COLORREF c) override { pixels.push_back({x, y, c}); }
    void SetInvert(bool on) override { m_invert = on; }
    void SetTextColours(COLORREF, COLORREF) override {}
    void SelectFont(const CFontSpec& f) override { fonts.push_back(f); }
    // Texts measure 8 pixels a character and 16 high.
    void TextOut(int x, int y, const std::string& t) override { texts.push_back({x, y, t}); }
    CTextSize TextExtent(const std::string& t) override { return {static_cast<int>(t.size()) * 8, 16}; }
    void StretchImage(const std::vector<COLORREF>& p, int w, int h, int x1, int y1, int x2, int y2) override {
        images.push_back({p, w, h, x1, y1, x2, y2});
    }

private:
    CPen m_pen;
    int m_x = 0, m_y = 0;
    bool m_invert = false;
};

class CFakeViewWindow : public ViewWindow {
public:
    CTextSize size{900, 600};
    CTextSize screen{1920, 1080};
    CRecordingSurface live;
    int liveDrawings = 0;
    std::map<int, std::string> controls;

    CTextSize WindowSize() const override { return size; }
    CTextSize ScreenSize() const override { return screen; }
    Surface& BeginLiveDrawing() override {
        ++liveDrawings;
        return live;
    }
    void EndLiveDrawing() override {}
    // The focused control, and what the shell does after a text is written
    // and when a control gains the focus (tests that bind the bar set them).
    int focus = 0;
    std::function<void(int id)> written, focused;

    void SetControlText(int id, const std::string& text) override {
        controls[id] = text;
        if (written) written(id);
    }
    void SetControlFocus(int id) override {
        if (focus == id) return;
        focus = id;
        if (focused) focused(id);
    }
    std::string ControlText(int id) const override {
        auto it = controls.find(id);
        return it == controls.end() ? std::string() : it->second;
    }
};

}  // namespace orvex::test
