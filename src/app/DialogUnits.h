// Dialog units of the dialog templates converted to pixels for a font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its character height (the em size: the CJK
// faces' line spacing is much larger than that of the fonts the templates
// were made for).
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>
#include <cmath>

namespace orvex {

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font) {
        const QFontMetrics fm(font);
        m_baseX = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
        m_baseY = QFontInfo(font).pixelSize();
    }
    int X(int dlu) const { return static_cast<int>(std::lround(dlu * m_baseX / 4.0)); }
    int Y(int dlu) const { return static_cast<int>(std::lround(dlu * m_baseY / 8.0)); }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }

private:
    double m_baseX, m_baseY;
};

// The templates' fonts, mapped to faces Debian has (see Fonts.cpp).
QFont TemplateFont(const char* family, int points);

}  // namespace orvex
