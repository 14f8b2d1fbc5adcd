// The view's Surface on Qt: a QPainter on the view's back-buffer image (with
// direct pixel writes) or on a printer page.  Consecutive lines of one pen
// go out as one polyline.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <climits>

#include "platform/Surface.h"

namespace orvex {

class CQtSurface : public Surface {
public:
    explicit CQtSurface(QImage& image);
    // Drawing on a page: the picture is scaled by `scale` (the same in both
    // directions); smooth: lines and texts antialiased (the pictures for
    // publication, their texts without a box behind them).
    explicit CQtSurface(QPaintDevice& device, double scale = 1.0, bool smooth = false);
    ~CQtSurface() override;

    // Device rectangle touched since construction (for partial updates).
    QRect Touched() const;

    void SetOrigin(int ox, int oy) override;
    void FillDeviceRect(int left, int top, int right, int bottom, COLORREF colour) override;
    void FillRect(int x1, int y1, int x2, int y2, COLORREF colour) override;
    void SelectPen(const CPen& pen) override;
    CPen CurrentPen() const override { return m_pen; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, COLORREF colour) override;
    void SetInvert(bool on) override;
    void SetTextColours(COLORREF text, COLORREF background) override;
    void SelectFont(const CFontSpec& font) override;
    void TextOut(int x, int y, const std::string& text) override;
    CTextSize TextExtent(const std::string& text) override;
    void StretchImage(const std::vector<COLORREF>& pixels, int w, int h, int x1, int y1, int x2, int y2) override;

private:
    void Setup(bool smooth = false);
    void Flush();
    QPoint Device(int x, int y) const { return QPoint(m_ox + x, m_oy - y); }
    void Touch(const QRect& r);
    void Touch(int x, int y) {
        if (x < m_left) m_left = x;
        if (x > m_right) m_right = x;
        if (y < m_top) m_top = y;
        if (y > m_bottom) m_bottom = y;
    }
    // Lines on the back buffer are set directly (platform/PixelLines.h).
    void RasterLine(QPoint from, QPoint to);

    QPainter m_painter;
    QImage* m_image = nullptr;
    QRgb* m_bits = nullptr;  // the image's pixels, row after row
    int m_width = 0, m_height = 0;
    std::ptrdiff_t m_stride = 0;
    int m_ox = 0, m_oy = 0;
    CPen m_pen{1, 0};
    QPoint m_pos;
    QPolygon m_path;  // pending polyline from m_pos on
    bool m_invert = false;
    bool m_smooth = false;
    QColor m_text, m_background;
    int m_left = INT_MAX, m_top = INT_MAX, m_right = INT_MIN, m_bottom = INT_MIN;
};

QColor ToQColor(COLORREF c);

}  // namespace orvex
