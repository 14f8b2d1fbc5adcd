/*
 * Lays out a fixed-size box by hand in dialog units.
 */
#include "AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "DialogUnits.h"
#include "ImageSets.h"
#include "platform/Ui.h"

namespace orvex {

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("关于 ") + QString::fromUtf8(kAppName));
    setFont(TemplateFont("MS Sans Serif", 10));
    // The units are measured from the dialog's font, so the font has to be set before this.
    const CDialogUnits du(font());
    setFixedSize(du.X(217), du.Y(125));
    auto* icon = new QLabel(this);
    icon->setGeometry(du.Rect(7, 7, 20, 20));
    // Scaled to the label's size, so the label needs its geometry first; the aspect ratio is kept.
    icon->setPixmap(QPixmap::fromImage(LoadBitmapResource(128))
                        .scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* text = new QLabel(QString::fromUtf8(kAppName) + QStringLiteral(" 2.0"), this);
    text->setGeometry(du.Rect(40, 10, 119, 8 + 4));
    auto* ok = new QPushButton(QString::fromUtf8("确定"), this);
    ok->setGeometry(du.Rect(84, 104, 32, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvex
