// The view's window.  Each paint is a full redraw of the document: the
// information pane is laid out, the plot area is painted in the document's
// background colour and the data summary is refreshed.  (The curves, axes
// and cursor are drawn by the view of the core, which this widget will
// host.)  The first redraw hides the file-information pane once.
#pragma once

#include <QWidget>

namespace orvex {

class CCommandBinder;
class COrvexDoc;

class CViewWidget : public QWidget {
    Q_OBJECT
public:
    CViewWidget(COrvexDoc& doc, CCommandBinder& commands, QWidget* parent);
    int Redraws() const { return m_redraws; }

signals:
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COrvexDoc& m_doc;
    CCommandBinder& m_commands;
    int m_redraws = 0;
};

}  // namespace orvex
