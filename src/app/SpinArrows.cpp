/*
 * Builds two stacked buttons that step a number up or down. Button clicks, StepUp and StepDown,
 * and the buddy's arrow keys all end in Step, which rewrites the buddy's text and then emits
 * Changed. SetBuddy must come before SetArrowKeys, which does nothing without a buddy.
 */
#include "SpinArrows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orvex {

CSpinArrows::CSpinArrows(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto* b = new QToolButton(this);
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, [this, up] { Step(up); });
        layout->addWidget(b);
    }
}

void CSpinArrows::SetArrowKeys() {
    if (m_buddy != nullptr) m_buddy->installEventFilter(this);
}

bool CSpinArrows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSpinArrows::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
}

void CSpinArrows::Step(bool up) {
    // Up gives +1 for the range 0 to 100 and -1 for 100 to 0; the buddy's number rises by one in
    // both cases, up to the limit.
    const int delta = (m_lower > m_upper) == up ? -1 : 1;
    if (m_buddy != nullptr) {
        const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
        // Text that is not a number counts as 0.
        const int v = std::clamp(m_buddy->text().toInt() + (up ? 1 : -1), lo, hi);
        m_buddy->setText(QString::number(v));
    }
    emit Changed(delta);
}

}  // namespace orvex
