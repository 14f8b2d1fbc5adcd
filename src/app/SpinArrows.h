// An up-down control with the 16-bit range of the templates.  Its arrows
// report a change of +1 or -1; with a reversed range (lower limit above the
// upper one) the up arrow reports -1 and the down arrow +1.  Attached to a
// buddy edit it also steps the number in the edit within the range.
#pragma once

#include <QWidget>

class QLineEdit;

namespace orvex {

class CSpinArrows : public QWidget {
    Q_OBJECT
public:
    explicit CSpinArrows(QWidget* parent = nullptr);
    void SetRange(int lower, int upper);
    void SetBuddy(QLineEdit* buddy) { m_buddy = buddy; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    // What pressing an arrow does, also for tests.
    void StepUp() { Step(true); }
    void StepDown() { Step(false); }

signals:
    void Changed(int delta);

private:
    void Step(bool up);
    int m_lower = 0, m_upper = 100;
    QLineEdit* m_buddy = nullptr;
};

}  // namespace orvex
