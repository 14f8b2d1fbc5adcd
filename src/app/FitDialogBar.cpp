#include "FitDialogBar.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

#include "DialogUnits.h"
#include "ImageSets.h"
#include "SpinArrows.h"

namespace orvex {

CFitDialogBar::CFitDialogBar(QWidget* parent) : QWidget(parent) {
    setFont(TemplateFont("宋体", 12));
    const CDialogUnits du(font());
    m_templateSize = QSize(du.X(128), du.Y(391));
    setMinimumSize(m_templateSize);

    auto label = [this, &du](const char* text, int x, int y, int w, int h, int id = 0) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(du.Rect(x, y, w, h));
        if (id != 0) {
            l->setObjectName(QStringLiteral("ctl%1").arg(id));
            m_controls[id] = l;
        }
        return l;
    };
    auto edit = [this](int id, int x, int y, int w) { return Place(new QLineEdit(this), id, x, y, w, 14); };
    auto spin = [this](int id, int x, int y) { return Place(new CSpinArrows(this), id, x, y, 10, 14); };

    // "Fit": peak number, five parameter rows, parameter number, step, lock
    // and limits of the current parameter.
    (new QGroupBox(QStringLiteral("Fit"), this))->setGeometry(du.Rect(7, 7, 114, 236));
    label("peak", 15, 23, 28, 10);
    QLineEdit* peak = edit(1120, 45, 20, 30);
    peak->setValidator(new QIntValidator(0, 999, peak));
    spin(1004, 76, 20)->SetBuddy(peak);
    (new QGroupBox(QStringLiteral("Paramaters"), this))->setGeometry(du.Rect(12, 38, 104, 100));
    const int rows[5] = {1122, 1126, 1127, 1130, 1131};
    const int rowSpins[5] = {1056, 1058, 1059, 1060, 1061};
    for (int r = 0; r < 5; ++r) {
        edit(rows[r], 18, 50 + 17 * r, 70);
        spin(rowSpins[r], 90, 50 + 17 * r);
    }
    QLineEdit* para = edit(1121, 18, 144, 30);
    spin(1005, 49, 144)->SetBuddy(para);
    Place(new QPushButton(QStringLiteral("Confirm"), this), 1119, 64, 143, 52, 16);
    label("step", 15, 167, 24, 10);
    edit(1123, 40, 164, 50);
    spin(1057, 91, 164);
    Place(new QPushButton(QStringLiteral("Lock"), this), 1114, 15, 183, 50, 16);
    label("Min", 15, 206, 20, 10);
    edit(1124, 36, 203, 80);
    label("Max", 15, 224, 20, 10);
    edit(1125, 36, 221, 80);

    // "3D Contour": data range, colour bar with its labels, limits.
    (new QGroupBox(QStringLiteral("3D Contour"), this))->setGeometry(du.Rect(7, 248, 114, 119));
    label("Data Range", 15, 263, 50, 10);
    edit(1133, 66, 260, 50)->setEnabled(false);
    auto* bar = Place(new QPushButton(this), 1150, 25, 288, 21, 51);
    QLabel* hiddenBar = label("", 10, 289, 20, 50, 1149);
    hiddenBar->hide();
    const std::pair<int, const char*> scale[5] = {{1146, "100"}, {1144, "75"}, {1145, "50"}, {1143, "25"}, {1142, "0"}};
    for (int i = 0; i < 5; ++i) {
        label("-", 45, 284 + 12 * i, 5, 10);
        label(scale[i].second, 51, 284 + 12 * i, 40, 10, scale[i].first);
    }
    edit(1132, 10, 348, 40);
    edit(1134, 51, 348, 40);
    auto* apply = Place(new QPushButton(this), 1147, 94, 344, 24, 21);
    auto* full = Place(new QPushButton(this), 1148, 94, 278, 24, 21);

    SetButtonBitmap(apply, 187);
    SetButtonBitmap(full, 188);
    SetButtonBitmap(bar, 186);
    // A click on a button leaves the keyboard where it was (the plot keeps
    // its arrow keys through Confirm); Tab still reaches the buttons.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setFocusPolicy(Qt::TabFocus);
    // The spin ranges: peak and parameter numbers 0..9; the row and step
    // spins reversed, so that their up arrow reports a negative change.
    Spin(1004)->SetRange(0, 9);
    Spin(1005)->SetRange(0, 9);
    for (int id : {1057, 1056, 1058, 1059, 1060, 1061}) Spin(id)->SetRange(31072, -31072);
    // Names for assistive tools (and end-to-end tests) where the controls
    // show none; every control's description is its id.
    const std::pair<int, const char*> names[] = {{1120, "peak"},
                                                 {1004, "peak spin"},
                                                 {1121, "parameter"},
                                                 {1005, "parameter spin"},
                                                 {1123, "step"},
                                                 {1057, "step spin"},
                                                 {1124, "Min"},
                                                 {1125, "Max"},
                                                 {1133, "Data Range"},
                                                 {1132, "contour lower"},
                                                 {1134, "contour upper"},
                                                 {1147, "apply contour limits"},
                                                 {1148, "full contour range"},
                                                 {1150, "colour bar"}};
    for (const auto& [id, name] : names) Control(id)->setAccessibleName(QString::fromLatin1(name));
    for (int r = 0; r < 5; ++r) {
        Control(rows[r])->setAccessibleName(QStringLiteral("row %1").arg(r));
        Control(rowSpins[r])->setAccessibleName(QStringLiteral("row %1 spin").arg(r));
    }
    for (const auto& [id, w] : m_controls) w->setAccessibleDescription(QString::number(id));
    Spin(1005)->SetArrowKeys();
    // Tab runs down the rows: peak, the five parameters, the parameter
    // number, Confirm, step, Lock, the limits, then the contour group.
    const int order[] = {1120, 1122, 1126, 1127, 1130, 1131, 1121, 1119, 1123,
                         1114, 1124, 1125, 1133, 1132, 1134, 1147, 1148};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(Control(order[i - 1]), Control(order[i]));
}

template <typename W>
W* CFitDialogBar::Place(W* w, int id, int x, int y, int cx, int cy) {
    const CDialogUnits du(font());
    w->setGeometry(du.Rect(x, y, cx, cy));
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_controls[id] = w;
    return w;
}

QWidget* CFitDialogBar::Control(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

int CFitDialogBar::IdOf(const QWidget* w) const {
    for (const auto& [id, control] : m_controls)
        if (control == w && w != nullptr) return id;
    return 0;
}

CSpinArrows* CFitDialogBar::Spin(int id) const { return qobject_cast<CSpinArrows*>(Control(id)); }

void SetButtonBitmap(QPushButton* button, int bitmapId) {
    const QImage image = LoadBitmapResource(bitmapId);
    if (image.isNull()) return;
    const QSize client = button->size() - QSize(4, 4);
    button->setIcon(QPixmap::fromImage(image.scaled(client, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    button->setIconSize(client);
    button->setText(QString());
}

}  // namespace orvex
