/*
 * Turns bitmap strips from the program's resources into toolbar icons. A strip is loaded, its key
 * colour is made transparent, and it is cut into equal images that are stored under their role;
 * ApplyIcons then rebuilds the icon of each button from all the stored sets. Icons are handed out
 * only when a set is attached, so the buttons have to be added first.
 */
#include "ImageSets.h"

#include <QAction>
#include <QIcon>

namespace orvex {

QImage LoadBitmapResource(int id) {
    QImage img(QStringLiteral(":/images/%1.bmp").arg(id));
    if (img.isNull()) img.load(QStringLiteral(":/images/%1.png").arg(id));
    return img;
}

QRgb KeyColour(const QImage& strip) { return strip.pixel(0, strip.height() - 1) | 0xff000000u; }

std::vector<QPixmap> CutStrip(const QImage& strip, int buttonWidth) {
    std::vector<QPixmap> out;
    if (strip.isNull() || buttonWidth <= 0) return out;
    const QRgb key = KeyColour(strip);
    QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] | 0xff000000u) == key) line[x] = 0;
    }
    // Only whole images count: a strip 100 pixels wide cut at 16 gives 6 images, and the last 4
    // pixels are dropped.
    const int n = strip.width() / buttonWidth;
    for (int i = 0; i < n; ++i)
        out.push_back(QPixmap::fromImage(argb.copy(i * buttonWidth, 0, buttonWidth, strip.height())));
    return out;
}

CTrueColorToolBar::CTrueColorToolBar(QWidget* parent) : QToolBar(parent) {}

void CTrueColorToolBar::AddButton(QAction* action) {
    m_buttons.push_back(action);
    addAction(action);
}

bool CTrueColorToolBar::AttachImageSet(Role role, int bitmapId, int buttonWidth) {
    const QImage strip = LoadBitmapResource(bitmapId);
    if (strip.isNull()) return false;
    std::vector<QPixmap> images = CutStrip(strip, buttonWidth);
    if (images.empty()) return false;
    // The role's old images are replaced only once the new ones are ready, so a failed load leaves
    // them as they were.
    m_images[static_cast<int>(role)] = std::move(images);
    setIconSize(QSize(buttonWidth, strip.height()));
    ApplyIcons();
    return true;
}

bool CTrueColorToolBar::LoadImageSets(int buttonWidth, int normalId, int hotId, int disabledId) {
    if (!AttachImageSet(Role::Normal, normalId, buttonWidth)) return false;
    if (!AttachImageSet(Role::Hot, hotId, buttonWidth)) return false;
    if (disabledId != 0 && !AttachImageSet(Role::Disabled, disabledId, buttonWidth)) return false;
    return true;
}

void CTrueColorToolBar::ApplyIcons() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QIcon icon;
        const QIcon::Mode modes[3] = {QIcon::Normal, QIcon::Active, QIcon::Disabled};
        // A button past the end of a set gets no pixmap for that mode, and QIcon derives one from
        // the modes it has.
        for (int r = 0; r < 3; ++r)
            if (i < m_images[r].size()) icon.addPixmap(m_images[r][i], modes[r]);
        m_buttons[i]->setIcon(icon);
    }
}

}  // namespace orvex
