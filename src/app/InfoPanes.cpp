#include "InfoPanes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "DialogUnits.h"
#include "ShellLayout.h"

namespace orvex {

QString PaneText(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

namespace {
QPlainTextEdit* ReadOnlyBox(QWidget* parent, int id) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("ctl%1").arg(id));
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}
}  // namespace

CInfoPane::CInfoPane(QWidget* parent) : QWidget(parent) {
    setFont(TemplateFont("System", 10));
    const CDialogUnits du(font());
    m_templateSize = QSize(du.X(812), du.Y(97));
    m_summary = ReadOnlyBox(this, 1139);
    m_summary->setGeometry(du.Rect(7, 7, 402, 71));
    m_log = ReadOnlyBox(this, 1024);
    m_log->setGeometry(du.Rect(419, 7, 386, 72));
    m_status = new QLabel(QStringLiteral("Static"), this);
    m_status->setObjectName(QStringLiteral("ctl1118"));
    m_status->setFrameShape(QFrame::Box);
    m_status->setGeometry(du.Rect(7, 78, 611, 12));
    setMinimumSize(200, m_templateSize.height());
    resize(m_templateSize);
}

// A summary written again unchanged (as after every cursor key) is not laid
// out again.
void CInfoPane::SetSummary(const QString& text) {
    if (text == m_summaryText) return;
    m_summaryText = text;
    m_summary->setPlainText(text);
}

void CInfoPane::SetLog(const std::string& text) {
    const std::size_t old = m_logText.size();
    // Appending is safe unless it would split a CR LF pair.
    const bool grew = old > 0 && text.size() >= old && m_logText.back() != '\r' && text.compare(0, old, m_logText) == 0;
    if (grew) {
        QTextCursor end(m_log->document());
        end.movePosition(QTextCursor::End);
        end.insertText(PaneText(text.substr(old)));
    } else {
        m_log->setPlainText(PaneText(text));
    }
    m_logText = text;
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void CInfoPane::SetStatusLine(const QString& text) { m_status->setText(text); }

void CInfoPane::Layout() {
    const int w = width(), h = height();
    if (w == m_lastPaneWidth && h == m_lastPaneHeight) return;
    const CInfoPaneLayout l = ComputeInfoPaneLayout(w, h);
    m_summary->setGeometry(l.summary.x, l.summary.y, l.summary.w, l.summary.h);
    m_log->setGeometry(l.log.x, l.log.y, l.log.w, l.log.h);
    m_status->setGeometry(l.status.x, l.status.y, l.status.w, l.status.h);
    m_lastPaneWidth = w;
    m_lastPaneHeight = h;
}

CFileInfoPane::CFileInfoPane(QWidget* parent) : QWidget(parent) {
    setFont(TemplateFont("Microsoft Sans Serif", 10));
    const CDialogUnits du(font());
    m_templateSize = QSize(du.X(208), du.Y(313));
    auto* caption = new QLabel(QString::fromUtf8("打开文件信息"), this);
    caption->setGeometry(du.Rect(7, 7, 81, 12));
    m_box = ReadOnlyBox(this, 1140);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_box->setGeometry(du.Rect(7, 22, 194, 284));
    setMinimumSize(m_templateSize.width(), 100);
}

void CFileInfoPane::SetText(const QString& text) { m_box->setPlainText(text); }

}  // namespace orvex
