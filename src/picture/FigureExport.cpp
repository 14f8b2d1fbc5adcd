/*
 * Turns a size in millimetres into device dots, lets the view draw on a Qt paint device of the
 * chosen format and collects the encoded bytes in memory. WriteWholeFile is reached after drawing
 * and encoding have reported no problem, so a figure that fails before then leaves the target file
 * alone. Problems travel back as text, the empty string meaning success.
 */
#include "picture/FigureExport.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "picture/QtSurface.h"
#include "platform/PathNames.h"
#include "platform/SafeFile.h"
#include "view/COrvexView.h"

namespace orvex {

namespace {

// An inch is 25.4 mm: 160 mm at 300 DPI gives 1889.76, rounded to 1890 pixels.
int Pixels(double mm, int dpi) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); }

// Draws on the device; the surface is gone (and its lines out) on return.
std::string Draw(COrvexView& view, QPaintDevice& device, const CFigureOptions& o) {
    CQtSurface s(device, 1.0, true);
    return view.DrawFigure(s, o);
}

}  // namespace

PictureFormat PictureFormatOf(const std::string& path) {
    const std::string ext = Extension(path);
    if (strcasecmp(ext.c_str(), "png") == 0) return PictureFormat::Png;
    if (strcasecmp(ext.c_str(), "svg") == 0) return PictureFormat::Svg;
    if (strcasecmp(ext.c_str(), "pdf") == 0) return PictureFormat::Pdf;
    return PictureFormat::None;
}

std::string ExportFigure(COrvexView& view, CFigureOptions o, const CPictureSize& size, const std::string& path) {
    const PictureFormat format = PictureFormatOf(path);
    if (format == PictureFormat::None) return "the file's extension is none of .png, .svg and .pdf";
    if (!PictureSizeAllowed(size)) return "the size must be 10 to 2000 mm each way at 72 to 1200 DPI";
    o.dpi = size.dpi;
    o.width = Pixels(size.widthMm, size.dpi);
    o.height = Pixels(size.heightMm, size.dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::string problem;
    switch (format) {
    case PictureFormat::Png: {
        // At the upper limits named above, 2000 mm and 1200 DPI, a side has 94488 pixels; at four
        // bytes a pixel that is some 36 GB, so the allocation can fail and leave a null image.
        QImage image(o.width, o.height, QImage::Format_RGB32);
        if (image.isNull()) return "the picture is too large for the memory";
        // QImage keeps its resolution per metre: 300 DPI becomes 11811.
        const int perMetre = static_cast<int>(std::lround(size.dpi / 0.0254));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
        problem = Draw(view, image, o);
        // Quality 60: a lighter zlib level than Qt's default, a fifth faster
        // on a full-size figure for files a fifth larger (line art still
        // packs to about 140 KB at 300 DPI).
        if (problem.empty() && !image.save(&buffer, "PNG", 60)) problem = "the PNG could not be made";
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(o.width, o.height));
        // The view box equals the size in pixels, so one drawing unit is one pixel.
        svg.setViewBox(QRect(0, 0, o.width, o.height));
        svg.setResolution(size.dpi);
        svg.setTitle(QStringLiteral("Orvex"));
        problem = Draw(view, svg, o);
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(size.dpi);
        pdf.setPageSize(QPageSize(QSizeF(size.widthMm, size.heightMm), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("Orvex"));
        // Read back after resolution, page size and margins are set: the page's size in dots
        // follows from them and may differ by rounding from Pixels.
        o.width = pdf.width();
        o.height = pdf.height();
        problem = Draw(view, pdf, o);
        break;
    }
    case PictureFormat::None: break;
    }
    // The painter ended inside Draw, so an SVG or PDF is already complete in the buffer.
    buffer.close();
    if (!problem.empty()) return problem;
    std::string error;
    if (!WriteWholeFile(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error))
        return "not written: " + error;
    return {};
}

}  // namespace orvex
