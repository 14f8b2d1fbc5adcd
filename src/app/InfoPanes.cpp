/*
 * Shows the core's texts in read-only boxes and keeps updates cheap while those texts change
 * often. CInfoPane remembers the last summary and log it was given and compares each new text with
 * them, so that only changed lines or an added tail reach the documents. Both panes take their
 * first geometry from dialog units of their font; Layout later fits the information pane to its
 * real size.
 */
#include "InfoPanes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "DialogUnits.h"
#include "ShellLayout.h"

namespace orvex {

QString PaneText(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    // Only CR LF pairs are changed; a CR standing alone stays in the text.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

namespace {
QPlainTextEdit* ReadOnlyBox(QWidget* parent, int id) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("ctl%1").arg(id));
    box->setReadOnly(true);
    // Texts are replaced and appended in place: no edit history grows.
    box->setUndoRedoEnabled(false);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}
}  // namespace

CInfoPane::CInfoPane(QWidget* parent) : QWidget(parent) {
    setFont(TemplateFont("System", 10));
    // The units are measured from the font, so the font has to be set before this line.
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

// A summary written again is laid out again only where its lines changed
// (a cursor key changes one or two of them): with as many lines as before,
// each changed line is replaced where it stands.
void CInfoPane::SetSummary(const QString& text) {
    if (text == m_summaryText) return;
    const QStringList before = m_summaryText.split(QLatin1Char('\n'));
    const QStringList after = text.split(QLatin1Char('\n'));
    m_summaryText = text;
    QTextDocument* doc = m_summary->document();
    // The box's own block count is checked too, because line i of the text must be block i of the
    // document for the replacement below.
    if (before.size() != after.size() || doc->blockCount() != after.size()) {
        m_summary->setPlainText(text);
        return;
    }
    for (int i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        QTextCursor line(doc->findBlockByNumber(i));
        // The selection stops before the block's end mark, so the block itself survives and the
        // numbers of the later lines stay valid.
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.insertText(after[i]);
    }
}

void CInfoPane::SetLog(const std::string& text) {
    // The comparison runs on the raw text, not on what PaneText made of it. After "ab\r" the text
    // "ab\r\n" would leave just "\n" to append, and PaneText could no longer see the pair; such a
    // log is set anew.
    const std::size_t old = m_logText.size();
    // Appending is safe unless it would split a CR LF pair.
    const bool grew = old > 0 && text.size() >= old && m_logText.back() != '\r' && text.compare(0, old, m_logText) == 0;
    if (grew) {
        // A cursor on the document can write although the box is read-only, which stops just the
        // user's typing.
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
    // The remembered size starts at 0 by 0, so the first call with a real size does lay the boxes
    // out.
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
