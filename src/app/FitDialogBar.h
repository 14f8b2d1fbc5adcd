// The fit dialog bar: the controls of its "Fit" group and of its
// "3D Contour" group, built from the layout table of the core
// (commands/FitBarLayout.h) in dialog units of its template.  The controls
// are found by their ids; their handlers belong to the view.
#pragma once

#include <QWidget>
#include <map>

class QPushButton;

namespace orvex {

class CSpinArrows;
struct CBarItem;

class CFitDialogBar : public QWidget {
    Q_OBJECT
public:
    explicit CFitDialogBar(QWidget* parent = nullptr);
    QWidget* Control(int id) const;
    // The id of one of the bar's controls; 0 for any other widget.
    int IdOf(const QWidget* w) const;
    CSpinArrows* Spin(int id) const;
    QSize sizeHint() const override { return m_templateSize; }

private:
    QWidget* Create(const CBarItem& item);

    std::map<int, QWidget*> m_controls;
    QSize m_templateSize;
};

// Gives a push button a bitmap stretched to its client area; the button
// shows only the image.
void SetButtonBitmap(QPushButton* button, int bitmapId);

}  // namespace orvex
