/*
 * Draws the view's lines, fills, texts and images through a QPainter, turning logical coordinates,
 * whose y rises upwards from the origin, into device points. On an image, lines and single pixels
 * are written straight into its memory; on other devices LineTo gathers points in m_path until
 * Flush sends them as one polyline. Calls that change the pen, the mode or the origin, or that
 * draw something else, flush first, so that waiting lines keep their own pen and their place in
 * the drawing order. Most drawing also widens the touched rectangle.
 */
#include "picture/QtSurface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>

#include "platform/PixelLines.h"

namespace orvex {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The image must have four-byte pixels and outlive the surface, since m_bits points into it. The
// stride is counted in pixels, not bytes, to suit the QRgb pointer.
CQtSurface::CQtSurface(QImage& image) : m_painter(&image), m_image(&image) {
    m_bits = reinterpret_cast<QRgb*>(image.bits());
    m_width = image.width();
    m_height = image.height();
    m_stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    Setup();
}

CQtSurface::CQtSurface(QPaintDevice& device, double scale, bool smooth) : m_painter(&device) {
    m_painter.scale(scale, scale);
    Setup(smooth);
}

// Runs before the members are destroyed, so the last waiting polyline still finds a live painter.
CQtSurface::~CQtSurface() { Flush(); }

void CQtSurface::Setup(bool smooth) {
    m_smooth = smooth;
    m_painter.setRenderHint(QPainter::Antialiasing, smooth);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    // Hands the default pen to the painter, which would otherwise keep Qt's own until the first
    // SelectPen.
    SelectPen(m_pen);
}

void CQtSurface::Touch(const QRect& r) {
    const QRect n = r.normalized();
    Touch(n.left(), n.top());
    Touch(n.right(), n.bottom());
}

QRect CQtSurface::Touched() const {
    // The bounds start inverted (INT_MAX, INT_MIN), so left beyond right means nothing was
    // touched.
    if (m_left > m_right) return QRect();
    return QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom));
}

void CQtSurface::RasterLine(QPoint from, QPoint to) {
    const QRgb colour = qRgb(GetRValue(m_pen.colour), GetGValue(m_pen.colour), GetBValue(m_pen.colour));
    const CDrawnSegment s = DrawPixelLine({m_bits, m_width, m_height, m_stride}, {from.x(), from.y()}, {to.x(), to.y()},
                                          colour, m_pen.width >= 2, m_invert);
    if (!s.drawn) return;
    Touch(std::min(s.from.x, s.to.x), std::min(s.from.y, s.to.y));
    Touch(std::max(s.from.x, s.to.x) + 1, std::max(s.from.y, s.to.y) + 1);
}

void CQtSurface::SetOrigin(int ox, int oy) {
    Flush();
    // m_pos is a device point and does not move with the origin: call MoveTo before the next
    // LineTo, or that line starts at the old place.
    m_ox = ox;
    m_oy = oy;
}

void CQtSurface::FillDeviceRect(int left, int top, int right, int bottom, COLORREF colour) {
    Flush();
    // Right and bottom are exclusive while QRect's corner points are inclusive: 0, 0, 10, 5 fills
    // columns 0 to 9 and rows 0 to 4.
    const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    m_painter.fillRect(r, ToQColor(colour));
    Touch(r);
}

void CQtSurface::FillRect(int x1, int y1, int x2, int y2, COLORREF colour) {
    Flush();
    // Device turns y over, so corners given with rising y come out bottom first; normalized puts
    // them in order.
    const QRect r = QRect(Device(x1, y1), Device(x2, y2)).normalized();
    m_painter.fillRect(r, ToQColor(colour));
    Touch(r);
}

void CQtSurface::SelectPen(const CPen& pen) {
    Flush();
    m_pen = pen;
    // While inverting, the result depends on the destination alone, so the pen's own colour is set
    // aside; m_pen still holds it for later.
    QPen p(m_invert ? QColor(Qt::white) : ToQColor(pen.colour), pen.width);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    // The mask keeps the index within the four entries.
    p.setStyle(styles[static_cast<int>(pen.style) & 3]);
    // Round caps would lengthen the dashes at both ends and eat into the gaps.
    p.setCapStyle(pen.style == PenStyle::Solid ? Qt::RoundCap : Qt::FlatCap);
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
        // The path begins with the current point: MoveTo and two LineTo calls give three points,
        // drawn as one polyline whose dashes run on through the corner.
        if (m_path.isEmpty()) m_path << m_pos;
        m_path << to;
    }
    m_pos = to;
}

void CQtSurface::Flush() {
    if (m_path.size() >= 2) {
        m_painter.drawPolyline(m_path);
        // The box of the bare points is widened by two pixels, because the pen's width reaches
        // past them.
        Touch(m_path.boundingRect().adjusted(-2, -2, 2, 2));
    }
    m_path.clear();
}

void CQtSurface::SetPixel(int x, int y, COLORREF colour) {
    const QPoint d = Device(x, y);
    if (m_image != nullptr) {
        // A direct write has no clipping by the painter, so a point outside the image must be
        // dropped here or it would hit other memory.
        if (d.x() < 0 || d.y() < 0 || d.x() >= m_width || d.y() >= m_height) return;
        if (!m_path.isEmpty()) Flush();
        m_bits[static_cast<std::ptrdiff_t>(d.y()) * m_stride + d.x()] =
            qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        Touch(d.x(), d.y());
        return;
    }
    Flush();
    // drawPoint uses the painter's pen, so it is swapped for the dot and put back; m_pen stays as
    // selected.
    const QPen pen = m_painter.pen();
    m_painter.setPen(QPen(ToQColor(colour), 1));
    m_painter.drawPoint(d);
    m_painter.setPen(pen);
}

void CQtSurface::SetInvert(bool on) {
    Flush();
    m_invert = on;
    m_painter.setCompositionMode(on ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    // Comes after m_invert is set, since SelectPen picks the colour by it.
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
    // The stock font ignores face, height and weight. For others, a height of 0 or less leaves
    // Qt's default size, and a weight of 600 still counts as normal.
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
    // The screen's texts stand on an opaque box; a picture's lie on it.
    if (!m_smooth) m_painter.fillRect(box, m_background);
    const QPen pen = m_painter.pen();
    m_painter.setPen(m_text);
    // drawText wants the baseline, while x and y give the top left corner, hence the ascent.
    m_painter.drawText(topLeft + QPoint(0, fm.ascent()), s);
    m_painter.setPen(pen);
    Touch(box);
}

CTextSize CQtSurface::TextExtent(const std::string& text) {
    const QFontMetrics fm(m_painter.font());
    return {fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size()))), fm.height()};
}

void CQtSurface::StretchImage(const std::vector<COLORREF>& pixels, int w, int h, int x1, int y1, int x2, int y2) {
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
    // Logical y rises, so the larger y is the top edge on the device.
    const QRect target(Device(std::min(x1, x2), std::max(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1)));
    // No smoothing: enlarged cells keep their exact colours instead of blending with their
    // neighbours.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(target, img);
    Touch(target);
}

}  // namespace orvex
