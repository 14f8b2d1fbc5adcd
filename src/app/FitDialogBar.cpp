/*
 * Builds the bar from the layout table in two passes. The first creates and places the widgets and
 * registers those with an id; the second links spins to their edits and gives buttons their
 * images, which needs the registered widgets and their final sizes. Afterwards other code reaches
 * the controls by id.
 */
#include "FitDialogBar.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "DialogUnits.h"
#include "FitBarLayout.h"
#include "ImageSets.h"
#include "SpinArrows.h"

namespace orvex {

CFitDialogBar::CFitDialogBar(QWidget* parent) : QWidget(parent) {
    setFont(TemplateFont("宋体", 12));
    // Measured from the font just set; a later font change would not move the controls.
    const CDialogUnits du(font());
    m_templateSize = QSize(du.X(kFitBarWidth), du.Y(kFitBarHeight));
    setMinimumSize(m_templateSize);
    std::vector<std::pair<int, QWidget*>> tabs;
    for (const CBarItem& item : FitBarLayout()) {
        QWidget* w = Create(item);
        w->setGeometry(du.Rect(item.x, item.y, item.cx, item.cy));
        // Items with id 0 are placed but not registered, so Control cannot find them.
        if (item.id != 0) {
            w->setObjectName(QStringLiteral("ctl%1").arg(item.id));
            // Every control's description is its id (for assistive tools and
            // the end-to-end tests).
            w->setAccessibleDescription(QString::number(item.id));
            m_controls[item.id] = w;
        }
        if (item.name != nullptr) w->setAccessibleName(QString::fromLatin1(item.name));
        if (item.tab != 0) tabs.emplace_back(item.tab, w);
    }
    // Spins step their edits; a bitmap button shows only its image.
    for (const CBarItem& item : FitBarLayout()) {
        // Done in a second pass because a spin may stand before its edit in the layout, and
        // Control would not find the edit yet.
        if (auto* spin = Spin(item.id)) {
            spin->SetRange(item.low, item.high);
            if (item.buddy != 0) spin->SetBuddy(static_cast<QLineEdit*>(Control(item.buddy)));
            if (item.kind == BarKind::KeySpin) spin->SetArrowKeys();
        }
        if (item.kind == BarKind::BitmapButton)
            SetButtonBitmap(static_cast<QPushButton*>(Control(item.id)), item.image);
    }
    // Chains the controls by ascending tab number, whatever their order in the layout; items with
    // tab 0 were left out.
    std::sort(tabs.begin(), tabs.end());
    for (std::size_t i = 1; i < tabs.size(); ++i) setTabOrder(tabs[i - 1].second, tabs[i].second);
}

// Creates the widget as a child of the bar, which owns it; the constructor gives it its place.
QWidget* CFitDialogBar::Create(const CBarItem& item) {
    const QString text = item.text != nullptr ? QString::fromUtf8(item.text) : QString();
    switch (item.kind) {
    case BarKind::Group: return new QGroupBox(text, this);
    case BarKind::Label: return new QLabel(text, this);
    case BarKind::HiddenLabel: {
        auto* l = new QLabel(text, this);
        // Hidden but still created, so one with an id can be found and shown later.
        l->hide();
        return l;
    }
    case BarKind::Edit:
    case BarKind::NumberEdit:
    case BarKind::ReadOnlyEdit: {
        auto* e = new QLineEdit(this);
        // Limits typing to whole numbers from 0 to 999; text set by code is not checked.
        if (item.kind == BarKind::NumberEdit) e->setValidator(new QIntValidator(0, 999, e));
        // Disabled rather than read-only, so it takes no focus either.
        if (item.kind == BarKind::ReadOnlyEdit) e->setEnabled(false);
        return e;
    }
    case BarKind::Spin:
    case BarKind::KeySpin: return new CSpinArrows(this);
    case BarKind::Button:
    case BarKind::BitmapButton: {
        auto* b = new QPushButton(text, this);
        // A click leaves the keyboard where it was (the plot keeps its arrow
        // keys through Confirm); Tab still reaches the button.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    }
    }
    // A kind the switch does not cover yields an empty widget, so the constructor never gets null.
    return new QWidget(this);
}

QWidget* CFitDialogBar::Control(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Searches by pointer; a widget without a registered id gives 0, the number the layout uses for
// "no id".
int CFitDialogBar::IdOf(const QWidget* w) const {
    for (const auto& [id, control] : m_controls)
        if (control == w && w != nullptr) return id;
    return 0;
}

CSpinArrows* CFitDialogBar::Spin(int id) const { return qobject_cast<CSpinArrows*>(Control(id)); }

void SetButtonBitmap(QPushButton* button, int bitmapId) {
    const QImage image = LoadBitmapResource(bitmapId);
    // Without an image the button keeps its text.
    if (image.isNull()) return;
    // Leaves 2 pixels on each side: a button of 40 by 24 gets an image of 36 by 20. The button
    // must have its final size before this.
    const QSize client = button->size() - QSize(4, 4);
    button->setIcon(QPixmap::fromImage(image.scaled(client, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    button->setIconSize(client);
    button->setText(QString());
}

}  // namespace orvex
