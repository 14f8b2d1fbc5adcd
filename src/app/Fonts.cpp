/*
 * Maps the font names used by the dialogs to installed faces, and puts a Chinese face behind each.
 */
#include "Fonts.h"

#include <QApplication>
#include <QFont>

#include "DialogUnits.h"

namespace orvex {

namespace {
const QString kCjkSans = QStringLiteral("Noto Sans CJK SC");
const QString kCjkSerif = QStringLiteral("Noto Serif CJK SC");
}  // namespace

void InstallFonts() {
    // Qt tries the substitutes in order: the Latin face comes first, and the CJK face supplies the
    // characters it lacks.
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), kCjkSerif});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), kCjkSans});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), kCjkSans});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), kCjkSans});
    QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), {QStringLiteral("Liberation Sans"), kCjkSans});
    QFont::insertSubstitutions(QStringLiteral("System"), {kCjkSans});
    QFont::insertSubstitutions(QString::fromUtf8("宋体"), {kCjkSerif, kCjkSans});
    QFont::insertSubstitutions(QString::fromUtf8("黑体"), {kCjkSans});
    // Under a plain UTF-8 locale the Han fallback is the Japanese face; the
    // Simplified Chinese one must come first everywhere.
    QFont app = QApplication::font();
    // The previous family stays as second choice, and the point size is kept because only the
    // families change.
    app.setFamilies({kCjkSans, app.family()});
    QApplication::setFont(app);
}

QFont TemplateFont(const char* family, int points) {
    QFont f(QString::fromUtf8(family), points);
    // The named family leads, through its substitutions; the CJK face is there for names without
    // any.
    f.setFamilies({QString::fromUtf8(family), kCjkSans});
    return f;
}

}  // namespace orvex
