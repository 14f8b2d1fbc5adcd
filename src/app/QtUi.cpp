/*
 * Carries the core's requests to the user through Qt widgets and turns the answers back into plain
 * C++ values. Text crosses the border as UTF-8 in std::string and becomes QString only here.
 * Dialogs block until they are answered and report a cancel as an empty list, nullopt or false.
 * The setters pass texts on to the panes of the attached main window and do nothing while no
 * window is attached. Both file dialogs share the last folder used.
 */
#include "QtUi.h"

#include <QColorDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "FormDialog.h"
#include "InfoPanes.h"
#include "MainFrame.h"
#include "ProgressWait.h"
#include "ViewWidget.h"
#include "platform/FileFilter.h"

namespace orvex {

namespace {

// The length comes from the string itself, so a zero byte inside the text does not cut it short.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// Gives one name per filter in the same order; SaveFileDialog relies on this to get from a chosen
// name back to its filter by index.
QStringList NameFilters(const std::vector<CFileFilter>& filters) {
    QStringList out;
    for (const CFileFilter& f : filters) {
        QString label = Q(f.label);
        // The label already names its patterns in the framework's notation;
        // Qt reads the patterns from the parentheses.
        if (!label.contains(QLatin1Char('('))) label += QStringLiteral(" (%1)").arg(Q(f.patterns));
        // Qt lists patterns with spaces between them: the label "Data" with the patterns
        // "*.txt;*.dat" becomes "Data (*.txt *.dat)". The replacement covers the whole label, so a
        // semicolon outside the parentheses turns into a space too.
        out << label.replace(QLatin1Char(';'), QLatin1Char(' '));
    }
    return out;
}

}  // namespace

QString CaptionFor(const std::string& title) { return Q(title) + QString::fromUtf8(" - 释光数据分析软件"); }

MsgResult CQtUi::MessageBox(const std::string& text, MsgButtons buttons) {
    QMessageBox box(m_frame);
    box.setWindowTitle(QString::fromUtf8(kAppName));
    box.setText(Q(text));
    switch (buttons) {
    case MsgButtons::Ok:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QString::fromUtf8("确定"));
        break;
    case MsgButtons::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("取消"));
        break;
    }
    // button() gives null for a standard button the box does not have, so these two lines serve
    // all three button sets.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(QString::fromUtf8("是(&Y)"));
    if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(QString::fromUtf8("否(&N)"));
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default:
        // Cancel and any other result end here and become the answer that agrees to the least: No
        // for a yes/no question, Cancel where there is a Cancel button. A plain message has only
        // Ok to give.
        return buttons == MsgButtons::Ok      ? MsgResult::Ok
               : buttons == MsgButtons::YesNo ? MsgResult::No
                                              : MsgResult::Cancel;
    }
}

std::vector<std::string> CQtUi::OpenFileDialog(const FileDialogOptions& options) {
    QFileDialog dlg(m_frame, QString(), m_lastFolder);
    dlg.setFileMode(options.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dlg.setNameFilters(NameFilters(ParseFileFilter(options.filter)));
    // A wildcard as initial name only filters the list, as it does in the
    // instrument's dialogs.
    const QString initial = Q(options.initialName);
    if (!initial.isEmpty() && !initial.contains(QLatin1Char('*')) && !initial.contains(QLatin1Char('?')))
        dlg.selectFile(initial);
    if (dlg.exec() != QDialog::Accepted) return {};
    std::vector<std::string> paths;
    for (const QString& f : dlg.selectedFiles()) paths.push_back(S(QDir::cleanPath(f)));
    // Stored only after the dialog was accepted, so a cancelled one leaves the folder for the next
    // open or save as it was.
    m_lastFolder = dlg.directory().absolutePath();
    return paths;
}

std::optional<std::string> CQtUi::SaveFileDialog(const FileDialogOptions& options) {
    QFileDialog dlg(m_frame, QString(), m_lastFolder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    const std::vector<CFileFilter> filters = ParseFileFilter(options.filter);
    const QStringList names = NameFilters(filters);
    dlg.setNameFilters(names);
    dlg.setDefaultSuffix(Q(options.defaultExt));
    // A name typed without extension takes that of the chosen file type.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &filters, &names, &options](const QString& f) {
        // The handler holds references to locals of this method, which is sound because it fires
        // only while dlg exists. A name that is not in the list gives -1, and then, as with a
        // filter without an extension, the caller's default extension applies.
        const int i = static_cast<int>(names.indexOf(f));
        const std::string ext = i >= 0 ? FilterExtension(filters[static_cast<std::size_t>(i)]) : std::string();
        dlg.setDefaultSuffix(Q(ext.empty() ? options.defaultExt : ext));
    });
    if (!options.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!options.initialName.empty()) dlg.selectFile(Q(options.initialName));
    // The check for an empty list has to come before first(), which needs at least one element.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    m_lastFolder = dlg.directory().absolutePath();
    return S(QDir::cleanPath(dlg.selectedFiles().first()));
}

bool CQtUi::RunDialog(DialogForm& form) {
    CFormDialog dlg(form, m_frame);
    return dlg.exec() == QDialog::Accepted;
}

std::optional<COLORREF> CQtUi::ChooseColour(COLORREF initial) {
    const QColor c =
        QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), m_frame);
    // Qt reports a cancelled colour dialog as an invalid colour; without this test the cancel
    // would come back as a chosen colour.
    if (!c.isValid()) return std::nullopt;
    return RGB(c.red(), c.green(), c.blue());
}

void CQtUi::SetMessageLog(const std::string& text) {
    // Only the frame is tested, not the pane. The frame's pane pointers start as null, so the
    // panes have to be created before texts are sent to an attached frame.
    if (m_frame != nullptr) m_frame->InfoPane()->SetLog(text);
}

void CQtUi::SetStatusLine(const std::string& text) {
    if (m_frame != nullptr) m_frame->InfoPane()->SetStatusLine(PaneText(text));
}

void CQtUi::SetStatusBarText(const std::string& text) {
    if (m_frame != nullptr) m_frame->SetMessagePane(PaneText(text));
}

void CQtUi::SetDataSummary(const std::string& text) {
    if (m_frame != nullptr) m_frame->InfoPane()->SetSummary(PaneText(text));
}

void CQtUi::SetFileInfo(const std::string& text) {
    if (m_frame != nullptr) m_frame->FileInfoPane()->SetText(PaneText(text));
}

void CQtUi::SetTitle(const std::string& title) {
    if (m_frame != nullptr) m_frame->setWindowTitle(CaptionFor(title));
}

bool CQtUi::RunWithProgress(const std::string& text, const ProgressWork& work) {
    // Returns only after the worker has ended, also on a cancel, and throws again here whatever
    // the work threw.
    return RunWithProgressDialog(m_frame, Q(text), work);
}

void CQtUi::RedrawAllViews() {
    if (m_frame != nullptr) m_frame->View()->RequestRedraw();
}

void CQtUi::AddToRecentFiles(const std::string& path) {
    // Without a sink the path is dropped.
    if (m_recentSink) m_recentSink(path);
}

void CQtUi::ShowFileInfoPane(bool visible) {
    if (m_frame != nullptr) m_frame->FileInfoDock()->setVisible(visible);
}

void CQtUi::LayoutInfoPane() {
    if (m_frame != nullptr) m_frame->InfoPane()->Layout();
}

}  // namespace orvex
