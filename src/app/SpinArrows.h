// An up-down control with the 16-bit range of the templates.  Its arrows
// report a change of +1 or -1; with a reversed range (lower limit above the
// upper one) the up arrow reports -1 and the down arrow +1.  Attached to a
// buddy edit it also steps the number in the edit within the range.  The
// arrows take no keyboard focus: the bar's tab order runs through its edits
// and buttons.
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
    QLineEdit* Buddy() const { return m_buddy; }
    // The buddy's Up and Down keys press the arrows.
    void SetArrowKeys();
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    // What pressing an arrow does, also for tests.
    void StepUp() { Step(true); }
    void StepDown() { Step(false); }

signals:
    void Changed(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(bool up);
    int m_lower = 0, m_upper = 100;
    QLineEdit* m_buddy = nullptr;
};

}  // namespace orvex
