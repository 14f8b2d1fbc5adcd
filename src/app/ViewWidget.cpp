#include "ViewWidget.h"

#include <QPainter>
#include <QTimer>

#include "CommandBinder.h"
#include "document/COrvexDoc.h"

namespace orvex {

CViewWidget::CViewWidget(COrvexDoc& doc, CCommandBinder& commands, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_commands(commands) {
    setObjectName(QStringLiteral("View"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void CViewWidget::paintEvent(QPaintEvent*) {
    if (m_redraws++ == 0) {
        // Switching the pane changes the window's layout: done right after
        // this paint, not inside it.
        QTimer::singleShot(0, this, [this] { m_commands.Dispatch(32911); });
    }
    m_doc.LayoutInfoPane();
    const COLORREF bk = m_doc.m_bkColor;
    QPainter p(this);
    p.fillRect(rect(), QColor(GetRValue(bk), GetGValue(bk), GetBValue(bk)));
    p.end();
    m_doc.ShowDataSummary();
    emit Painted();
}

}  // namespace orvex
