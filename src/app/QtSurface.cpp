/*
 * Draws lines, fills, text and pixel blocks either on a 32-bit image or on another paint device.
 * On an image, lines and single pixels are written straight into its memory and the rest goes
 * through the painter; on a device, consecutive LineTo calls gather in m_path until Flush draws
 * them as one polyline. Calls that draw something else, move the position or change the pen
 * therefore flush first, which keeps the drawing order. On an image the drawn areas are also
 * gathered in the touched rectangle, from which a caller can tell what to show again.
 */
#include "QtSurface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvex {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

CQtSurface::CQtSurface(QImage& image) : m_painter(&image), m_image(&image) {
    m_bits = reinterpret_cast<QRgb*>(image.bits());
    m_width = image.width();
    m_height = image.height();
    // The stride counts pixels, not bytes: a row of 400 bytes is 100 QRgb values. The image must
    // have 32 bits a pixel and outlive the surface, which keeps a pointer into its memory.
    m_stride = static_cast<int>(image.bytesPerLine() / 4);
    Setup();
}

CQtSurface::CQtSurface(QPaintDevice& device, double scale) : m_painter(&device) {
    m_painter.scale(scale, scale);
    Setup();
}

// The gathered path must be drawn while m_painter still exists; members are destroyed only after
// this body.
CQtSurface::~CQtSurface() { Flush(); }

void CQtSurface::Setup() {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    SelectPen(m_pen);
}

void CQtSurface::Touch(const QRect& r) {
    const QRect n = r.normalized();
    Touch(n.left(), n.top());
    Touch(n.right(), n.bottom());
}

QRect CQtSurface::Touched() const {
    if (m_left > m_right) return QRect();
    return QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom));
}

void CQtSurface::Plot(int x, int y, QRgb colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    QRgb& p = m_bits[static_cast<std::ptrdiff_t>(y) * m_stride + x];
    // Flipping the 24 colour bits and not the top byte lets a second pass restore the pixel:
    // 0xFF102030 becomes 0xFFEFDFCF and then 0xFF102030 again.
    p = m_invert ? (p ^ 0x00FFFFFFu) : colour;
}

namespace {

// The part of the segment a-b inside the rectangle [x0, x1] x [y0, y1]
// (Liang-Barsky), its ends rounded to pixels; false when none is.
bool ClipSegment(QPoint& a, QPoint& b, int x0, int y0, int x1, int y1) {
    const double ax = a.x(), ay = a.y(), dx = b.x() - ax, dy = b.y() - ay;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    // Each side of the rectangle limits the parameter t along a-b: a negative p enters through
    // that side and may raise t0, a positive p leaves and may lower t1. From (0,5) to (100,5) with
    // x1 = 10, the right side gives t = 10/100 and b ends at x = 10.
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is either wholly beyond it or not limited by it, and
        // there is no p to divide by.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const QPoint from(static_cast<int>(std::lround(ax + t0 * dx)), static_cast<int>(std::lround(ay + t0 * dy)));
    b = QPoint(static_cast<int>(std::lround(ax + t1 * dx)), static_cast<int>(std::lround(ay + t1 * dy)));
    a = from;
    return true;
}

}  // namespace

void CQtSurface::RasterLine(QPoint from, QPoint to) {
    // A segment reaching far off the image (a value far beyond the plot's
    // range) is cut to the image first, so that its length in pixels is
    // bounded by the image's size.
    if (!ClipSegment(from, to, -2, -2, m_width + 1, m_height + 1)) return;
    const QRgb colour = qRgb(GetRValue(m_pen.colour), GetGValue(m_pen.colour), GetBValue(m_pen.colour));
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    const bool wide = m_pen.width >= 2, steep = -dy > dx;
    int err = dx + dy;
    // A segment wholly inside the image (the usual case: a curve's short
    // step) is drawn without a bounds test per pixel.
    const int margin = wide ? 1 : 0;
    const bool inside = std::min(x, to.x()) >= 0 && std::min(y, to.y()) >= 0 &&
                        std::max(x, to.x()) + margin < m_width && std::max(y, to.y()) + margin < m_height;
    const std::ptrdiff_t second = steep ? 1 : m_stride;  // the wide pen's second pixel
    // Bresenham's steps, leaving out the end pixel, so that a thin line's joint with the next
    // segment is not inverted twice. From (0,0) to (3,1) err starts at 2 and the pixels are (0,0),
    // (1,0) and (2,1). A segment of no length draws nothing.
    while (x != to.x() || y != to.y()) {
        if (inside && !m_invert) {
            QRgb* p = m_bits + static_cast<std::ptrdiff_t>(y) * m_stride + x;
            p[0] = colour;
            if (wide) p[second] = colour;
        } else {
            Plot(x, y, colour);
            if (wide) Plot(steep ? x + 1 : x, steep ? y : y + 1, colour);
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    Touch(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
    // The extra pixel to the right and below covers the wide pen's second pixel.
    Touch(std::max(from.x(), to.x()) + 1, std::max(from.y(), to.y()) + 1);
}

void CQtSurface::SetOrigin(int ox, int oy) {
    Flush();
    m_ox = ox;
    m_oy = oy;
}

void CQtSurface::FillDeviceRect(int left, int top, int right, int bottom, COLORREF colour) {
    Flush();
    // The right and bottom edges are left out, while QRect's corner form includes both corners: 0,
    // 0, 10, 5 fills columns 0 to 9 and rows 0 to 4.
    const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    m_painter.fillRect(r, ToQColor(colour));
    Touch(r);
}

void CQtSurface::FillRect(int x1, int y1, int x2, int y2, COLORREF colour) {
    Flush();
    const QRect r = QRect(Device(x1, y1), Device(x2, y2)).normalized();
    m_painter.fillRect(r, ToQColor(colour));
    Touch(r);
}

void CQtSurface::SelectPen(const CPen& pen) {
    Flush();
    m_pen = pen;
    QPen p(m_invert ? QColor(Qt::white) : ToQColor(pen.colour), pen.width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    m_painter.setPen(p);
}

void CQtSurface::MoveTo(int x, int y) {
    Flush();
    m_pos = Device(x, y);
}

void CQtSurface::LineTo(int x, int y) {
    const QPoint to = Device(x, y);
    if (m_image != nullptr) {
        RasterLine(m_pos, to);
    } else if (m_invert) {
        // Inverted lines are drawn one by one, so that a pixel shared by two
        // lines is inverted twice, as with any inverting line drawing.
        m_painter.drawLine(m_pos, to);
        Touch(QRect(m_pos, to).adjusted(-2, -2, 2, 2));
    } else {
        // The path needs its starting point; without it the first segment after a MoveTo would be
        // missing.
        if (m_path.isEmpty()) m_path << m_pos;
        m_path << to;
    }
    m_pos = to;
}

void CQtSurface::Flush() {
    if (m_path.size() >= 2) {
        m_painter.drawPolyline(m_path);
        // boundingRect() knows only the points, so the margin makes room for the pen's width.
        Touch(m_path.boundingRect().adjusted(-2, -2, 2, 2));
    }
    m_path.clear();
}

void CQtSurface::SetPixel(int x, int y, COLORREF colour) {
    const QPoint d = Device(x, y);
    if (m_image != nullptr) {
        if (d.x() < 0 || d.y() < 0 || d.x() >= m_width || d.y() >= m_height) return;
        if (!m_path.isEmpty()) Flush();
        m_bits[static_cast<std::ptrdiff_t>(d.y()) * m_stride + d.x()] =
            qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        Touch(d.x(), d.y());
        return;
    }
    Flush();
    const QPen pen = m_painter.pen();
    m_painter.setPen(QPen(ToQColor(colour), 1));
    m_painter.drawPoint(d);
    m_painter.setPen(pen);
}

void CQtSurface::SetInvert(bool on) {
    Flush();
    m_invert = on;
    m_painter.setCompositionMode(on ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    // Selected again because the pen's colour depends on m_invert.
    SelectPen(m_pen);
}

void CQtSurface::SetTextColours(COLORREF text, COLORREF background) {
    m_text = ToQColor(text);
    m_background = ToQColor(background);
    m_painter.setBackground(m_background);
}

void CQtSurface::SelectFont(const CFontSpec& wanted) {
    QFont f = wanted.stockFixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                : QFont(QString::fromStdString(wanted.face));
    if (!wanted.stockFixed) {
        f.setFamilies({QString::fromStdString(wanted.face), QStringLiteral("Noto Sans CJK SC")});
        if (wanted.height > 0) f.setPixelSize(wanted.height);
        f.setWeight(wanted.weight >= 700 ? QFont::Bold : QFont::Normal);
    }
    m_painter.setFont(f);
}

void CQtSurface::TextOut(int x, int y, const std::string& text) {
    Flush();
    const QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    const QFontMetrics fm(m_painter.font());
    const QPoint topLeft = Device(x, y);
    const QRect box(topLeft, QSize(fm.horizontalAdvance(s), fm.height()));
    m_painter.fillRect(box, m_background);
    const QPen pen = m_painter.pen();
    m_painter.setPen(m_text);
    // drawText takes the baseline, not the top of the text, hence the ascent added to y.
    m_painter.drawText(topLeft + QPoint(0, fm.ascent()), s);
    m_painter.setPen(pen);
    Touch(box);
}

CTextSize CQtSurface::TextExtent(const std::string& text) {
    const QFontMetrics fm(m_painter.font());
    return {fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size()))), fm.height()};
}

void CQtSurface::StretchImage(const std::vector<COLORREF>& pixels, int w, int h, int x1, int y1, int x2, int y2) {
    // The product is taken in size_t, so large sizes do not overflow an int. Too few pixels draw
    // nothing rather than being read past their end.
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h) return;
    Flush();
    QImage img(w, h, QImage::Format_RGB32);
    // Row 0 lands at y1: at the bottom when y1 is below y2.
    const bool bottomUp = y1 < y2;
    for (int r = 0; r < h; ++r) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(bottomUp ? h - 1 - r : r));
        const COLORREF* src = pixels.data() + static_cast<std::size_t>(r) * w;
        for (int c = 0; c < w; ++c) line[c] = qRgb(GetRValue(src[c]), GetGValue(src[c]), GetBValue(src[c]));
    }
    if (x2 < x1) img = img.mirrored(true, false);
    // The top left corner is at the smaller x and the larger y, since y grows upwards in the
    // caller's coordinates.
    const QRect target(Device(std::min(x1, x2), std::max(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1)));
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(target, img);
    Touch(target);
}

}  // namespace orvex
