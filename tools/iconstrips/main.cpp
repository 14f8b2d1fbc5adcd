// orvex-iconstrips ICONDIR OUTDIR: renders the toolbar's own SVG artwork
// into the image strips the main window loads (normal, hot and disabled sets
// in two sizes, the 16-colour fallback strips), the bitmaps of the fit bar's
// buttons, the application icon and its PNG sizes for the desktop's icon
// theme (OUTDIR/hicolor).  Run by the build.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "view/ColourRamp.h"

namespace {

// The colour of the first pixel in a strip's memory marks transparency.
const QColor kKey(255, 0, 255);

QImage RenderStrip(const QStringList& files, int size) {
    QImage strip(size * files.size(), size, QImage::Format_RGB888);
    strip.fill(kKey);
    QPainter p(&strip);
    for (int i = 0; i < files.size(); ++i) {
        QSvgRenderer svg(files[i]);
        svg.render(&p, QRectF(i * size + size * 0.04, size * 0.04, size * 0.92, size * 0.92));
    }
    p.end();
    // Antialiased edges blend into the key colour; snap nearly-key pixels to
    // the key so that the mask leaves no magenta fringe.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QColor c = strip.pixelColor(x, y);
            if (c.red() > 200 && c.blue() > 200 && c.green() < 90) strip.setPixelColor(x, y, kKey);
        }
    return strip;
}

// Hot images: brighter, as under the mouse; disabled images: grey and pale.
QImage Derive(const QImage& normal, bool hot) {
    QImage out = normal;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QColor c = out.pixelColor(x, y);
            if (c == kKey) continue;
            if (hot) {
                c = QColor((c.red() * 3 + 255) / 4, (c.green() * 3 + 255) / 4, (c.blue() * 3 + 255) / 4);
            } else {
                const int g = (c.red() * 30 + c.green() * 59 + c.blue() * 11) / 100;
                const int v = (g + 2 * 176) / 3;
                c = QColor(v, v, v);
            }
            out.setPixelColor(x, y, c);
        }
    return out;
}

// The 16 colours of the classic palette, the key colour among them.
QImage SixteenColours(const QImage& normal) {
    const QVector<QRgb> palette = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                   0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                   0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
    return normal.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

QImage RenderPicture(const QString& file, int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(236, 233, 216));
    QPainter p(&img);
    QSvgRenderer(file).render(&p, QRectF(0, 0, w, h));
    return img;
}

// The contour colour bar: red at the top through yellow, green and cyan to
// blue at the bottom.
QImage ColourBar(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const int k = 100 - (y * 100) / (h - 1);
        const orvex::COLORREF c = orvex::ContourRampColour(k);
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(orvex::GetRValue(c), orvex::GetGValue(c), orvex::GetBValue(c)));
    }
    return img;
}

bool Save(const QImage& img, const QString& path) {
    if (img.save(path)) return true;
    std::fprintf(stderr, "orvex-iconstrips: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvex-iconstrips ICONDIR OUTDIR\n");
        return 2;
    }
    const QDir icons(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QStringList files;
    for (const QString& name : icons.entryList({"[0-9][0-9]-*.svg"}, QDir::Files, QDir::Name))
        files << icons.filePath(name);
    if (files.size() != 20) {
        std::fprintf(stderr, "orvex-iconstrips: expected 20 button images, found %d\n", static_cast<int>(files.size()));
        return 1;
    }
    bool ok = true;
    struct Set {
        int size, normal, hot, disabled, layout;
    };
    for (const Set& s : {Set{48, 181, 178, 180, 177}, Set{24, 185, 182, 184, 179}}) {
        const QImage normal = RenderStrip(files, s.size);
        ok &= Save(normal, QString("%1/%2.bmp").arg(out).arg(s.normal));
        ok &= Save(Derive(normal, true), QString("%1/%2.bmp").arg(out).arg(s.hot));
        ok &= Save(Derive(normal, false), QString("%1/%2.bmp").arg(out).arg(s.disabled));
        ok &= Save(SixteenColours(normal), QString("%1/%2.bmp").arg(out).arg(s.layout));
    }
    ok &= Save(ColourBar(80, 206), out + "/186.bmp");
    ok &= Save(RenderPicture(icons.filePath("check.svg"), 54, 50), out + "/187.bmp");
    ok &= Save(RenderPicture(icons.filePath("refresh.svg"), 65, 60), out + "/188.bmp");
    QImage appIcon(64, 64, QImage::Format_ARGB32);
    appIcon.fill(Qt::transparent);
    {
        QPainter p(&appIcon);
        QSvgRenderer(icons.filePath("app.svg")).render(&p);
    }
    ok &= Save(appIcon, out + "/128.png");
    // The desktop's icon theme: the same artwork at the usual sizes.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage themed(size, size, QImage::Format_ARGB32);
        themed.fill(Qt::transparent);
        {
            QPainter p(&themed);
            p.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(icons.filePath("app.svg")).render(&p);
        }
        const QString dir = QString("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        ok &= QDir().mkpath(dir);
        ok &= Save(themed, dir + "/org.orvex.Orvex.png");
    }
    return ok ? 0 : 1;
}
