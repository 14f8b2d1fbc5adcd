// The toolbar with three image sets (normal, hot under the mouse, disabled)
// loaded from bitmap strips, and access to the program's bitmaps.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <vector>

namespace orvex {

// A bitmap of the program by its resource number (":/images/<id>.bmp").
QImage LoadBitmapResource(int id);

// The transparent colour of a strip: its first pixel in bitmap memory.
// Bitmaps are stored bottom-up, so that is the bottom-left pixel.
QRgb KeyColour(const QImage& strip);

// Cuts a strip into n images of buttonWidth pixels; pixels of the key
// colour become transparent.
std::vector<QPixmap> CutStrip(const QImage& strip, int buttonWidth);

class CTrueColorToolBar : public QToolBar {
    Q_OBJECT
public:
    enum class Role { Normal, Hot, Disabled };
    explicit CTrueColorToolBar(QWidget* parent = nullptr);

    // Buttons in layout order; image i belongs to button i.
    void AddButton(QAction* action);
    bool AttachImageSet(Role role, int bitmapId, int buttonWidth);
    // Normal, then hot, then (if disabledId is not 0) disabled images;
    // stops at the first set that cannot be attached.
    bool LoadImageSets(int buttonWidth, int normalId, int hotId, int disabledId);
    const std::vector<QPixmap>& Images(Role role) const { return m_images[static_cast<int>(role)]; }

private:
    void ApplyIcons();
    std::vector<QAction*> m_buttons;
    std::vector<QPixmap> m_images[3];
};

}  // namespace orvex
