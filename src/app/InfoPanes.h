// The information pane (summary box, message log, status line) and the
// file-information pane, laid out as their templates say.
#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace orvex {

class CInfoPane : public QWidget {
    Q_OBJECT
public:
    explicit CInfoPane(QWidget* parent = nullptr);
    void SetSummary(const QString& text);
    // The whole log (UTF-8, CR LF or LF line ends); the box then shows its
    // end.  A log that only grew gets just its new text appended, so that a
    // long fit's reports do not rebuild the whole box each time.
    void SetLog(const std::string& text);
    void SetStatusLine(const QString& text);
    // Fits the three boxes to the pane's size; nothing moves while the size
    // is the one of the last layout.
    void Layout();
    QSize sizeHint() const override { return m_templateSize; }

    QPlainTextEdit* Summary() const { return m_summary; }
    QPlainTextEdit* Log() const { return m_log; }

private:
    QPlainTextEdit* m_summary;
    QPlainTextEdit* m_log;
    QLabel* m_status;
    std::string m_logText;  // what the log box shows
    QString m_summaryText;  // what the summary box shows
    QSize m_templateSize;
    int m_lastPaneWidth = 0;
    int m_lastPaneHeight = 0;
};

class CFileInfoPane : public QWidget {
    Q_OBJECT
public:
    explicit CFileInfoPane(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QSize sizeHint() const override { return m_templateSize; }
    QPlainTextEdit* Box() const { return m_box; }

private:
    QPlainTextEdit* m_box;
    QSize m_templateSize;
};

// Texts of the core use CR LF line ends; the boxes want plain ones.
QString PaneText(const std::string& text);

}  // namespace orvex
