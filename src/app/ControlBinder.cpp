/*
 * Connects the dialog bar's widgets to the control table's handlers. Each table row names a
 * control and one event, and the matching Qt signal, or an event filter for focus, is led into one
 * shared notify function. That function calls DispatchControl and then the caller's follow-up.
 * Texts written by the view take the same path through a callback.
 */
#include "ControlBinder.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ControlTable.h"
#include "FitDialogBar.h"
#include "SpinArrows.h"
#include "ViewWidget.h"

namespace orvex {

namespace {

// Reports an edit's focus-in as the FocusGained notification.
class CFocusWatch : public QObject {
public:
    CFocusWatch(QObject* parent, std::function<void()> gained) : QObject(parent), m_gained(std::move(gained)) {}

protected:
    // Passes the event on to the base class, which does not consume it, so the edit still gets its
    // focus.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) m_gained();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_gained;
};

}  // namespace

void BindDialogBar(CFitDialogBar& bar, CViewWidget& view, CCommandContext& context,
                   const std::function<void()>& after) {
    // Each connection keeps its own copy of this function. The copy owns `after` but only refers
    // to the context, which must therefore outlive the widgets and the view's callback.
    auto notify = [&context, after](int id, ControlEvent event, int delta) {
        // `after` runs only when DispatchControl returns true.
        if (DispatchControl(context, id, event, delta) && after) after();
    };
    for (const CControlInfo& c : ControlTable()) {
        QWidget* w = bar.Control(c.id);
        const int id = c.id;
        // Null for a missing control or another widget type; such a row is then passed over.
        auto* edit = qobject_cast<QLineEdit*>(w);
        switch (c.event) {
        case ControlEvent::TextChanged:
            // Typed, or set from outside (the accessibility interface); the
            // view's own writes arrive through SetControlWritten below.
            if (edit != nullptr)
                QObject::connect(edit, &QLineEdit::textChanged, edit,
                                 [notify, id] { notify(id, ControlEvent::TextChanged, 0); });
            break;
        case ControlEvent::Spin:
            if (auto* spin = qobject_cast<CSpinArrows*>(w))
                QObject::connect(spin, &CSpinArrows::Changed, spin,
                                 [notify, id](int delta) { notify(id, ControlEvent::Spin, delta); });
            break;
        case ControlEvent::FocusGained:
            // The filter is a child of the widget it watches and is deleted with it.
            if (w != nullptr)
                w->installEventFilter(new CFocusWatch(w, [notify, id] { notify(id, ControlEvent::FocusGained, 0); }));
            break;
        case ControlEvent::Clicked:
            if (auto* button = qobject_cast<QPushButton*>(w))
                QObject::connect(button, &QPushButton::clicked, button,
                                 [notify, id] { notify(id, ControlEvent::Clicked, 0); });
            break;
        case ControlEvent::Return:
            if (edit != nullptr)
                QObject::connect(edit, &QLineEdit::returnPressed, edit,
                                 [notify, id] { notify(id, ControlEvent::Return, 0); });
            break;
        }
    }
    // A spin attached to an edit writes its number there: the edit's change
    // (above).
    view.SetControlWritten([notify](int id) { notify(id, ControlEvent::TextChanged, 0); });
}

}  // namespace orvex
