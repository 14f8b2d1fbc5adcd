// A surface that draws nothing and a window of fixed size around it: the
// view's whole drawing path runs, without a toolkit.
#pragma once

#include "platform/Surface.h"
#include "view/ViewWindow.h"

namespace orvex::fuzz {

class CNullSurface : public Surface {
public:
    void SetOrigin(int, int) override {}
    void FillDeviceRect(int, int, int, int, COLORREF) override {}
    void FillRect(int, int, int, int, COLORREF) override {}
    // The pen is the one piece of drawing state kept, so code that saves CurrentPen, selects
    // another and puts the first back works as on a real surface.
    void SelectPen(const CPen& pen) override { m_pen = pen; }
    CPen CurrentPen() const override { return m_pen; }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void SetPixel(int, int, COLORREF) override {}
    void SetInvert(bool) override {}
    void SetTextColours(COLORREF, COLORREF) override {}
    void SelectFont(const CFontSpec&) override {}
    void TextOut(int, int, const std::string&) override {}
    // Counts bytes, not characters, at 8 x 16 each: "Peak" measures 32 x 16, and one character
    // stored in three bytes is 24 wide. Empty text keeps the height of 16.
    CTextSize TextExtent(const std::string& text) override { return {static_cast<int>(text.size()) * 8, 16}; }
    void StretchImage(const std::vector<COLORREF>&, int, int, int, int, int, int) override {}

private:
    CPen m_pen;
};

class CNullWindow : public ViewWindow {
public:
    CTextSize WindowSize() const override { return {900, 600}; }
    CTextSize ScreenSize() const override { return {1920, 1080}; }
    // Hands out the same member each time, so the reference outlives EndLiveDrawing and a pen
    // selected in one live drawing is still current in the next.
    Surface& BeginLiveDrawing() override { return m_live; }
    void EndLiveDrawing() override {}
    void SetControlText(int, const std::string&) override {}
    std::string ControlText(int) const override { return std::string(); }
    void SetControlFocus(int) override {}

private:
    CNullSurface m_live;
};

}  // namespace orvex::fuzz
