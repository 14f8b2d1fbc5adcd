// The Open command and opening a named file: .orx records, tab-separated
// .prn text data, and names recorded for other three-letter extensions.
#include <strings.h>

#include <algorithm>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

enum class FileKind { Skip, Record, Text, Other };

// The extension must be exactly three characters after the last '.'
// (position 0 when there is none); orx and prn are compared ignoring case.
FileKind KindOf(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    const std::size_t pos = dot == std::string::npos ? 0 : dot;
    if (path.size() != pos + 4) return FileKind::Skip;
    const char* ext = path.c_str() + pos + 1;
    if (strncasecmp(ext, "orx", 3) == 0) return FileKind::Record;
    if (strncasecmp(ext, "prn", 3) == 0) return FileKind::Text;
    return FileKind::Other;
}

std::string OpenFailedMessage(const std::string& path) { return "打开 " + path + " 失败!"; }

}  // namespace

const std::string& COrvexDoc::CurrentDataName() const {
    if (m_b3D != 0) return m_strTitle3D;
    return m_2DFileName[CurrentSlot()];
}

void COrvexDoc::HandleReadResult(int result, const std::string& path) {
    if (result == 1) {
        m_strTitle3D = path;
        BuildFileInfo(-1);
        m_b3D = 1;
        m_bXIsTemp = 0;
        m_3DRegionEnd = 0;
        m_3DRegionStart = 0;
    } else if (result == 2) {
        m_b3D = 0;
        m_2DFiles += 1;
        m_2DFileName[m_2DPrevCurve] = path;
        BuildFileInfo(m_2DPrevCurve);
        // The fitted curves and the ranges are computed once when the
        // command ends (also when it ends early), for the curve that is
        // current then: the same result as computing them here.
        CopyToWorkingCopy(m_2DPrevCurve);
    } else {
        m_strInfo = "No Data.";
        RefreshInfoPane(0);
    }
}

COrvexDoc::OpenOutcome COrvexDoc::OpenDataFile(const std::string& path, int position, bool othersAsRecords) {
    // A Risø BIN/BINX or lexsyg XSYG file, by its extension or its first bytes.
    const InstrumentKind instrument = InstrumentFileKind(path);
    if (instrument != InstrumentKind::None) {
        std::FILE* f = OpenForReading(path);
        if (f == nullptr) {
            m_ui.MessageBox(OpenFailedMessage(path));
            return OpenOutcome::Abort;
        }
        std::fclose(f);
        const int read = ReadInstrumentRecords(path, instrument);
        UpdateTitle();
        m_bChanged = 1;
        return read > 0 ? OpenOutcome::Read : OpenOutcome::NotRead;
    }
    FileKind kind = KindOf(path);
    if (othersAsRecords && (kind == FileKind::Skip || kind == FileKind::Other)) kind = FileKind::Record;
    if (kind == FileKind::Skip) return OpenOutcome::NotRead;

    int result = 0;
    if (kind == FileKind::Record) {
        std::FILE* f = OpenForReading(path);
        if (f == nullptr) {
            m_ui.MessageBox(OpenFailedMessage(path));
            return OpenOutcome::Abort;
        }
        CArchive ar(f, CArchive::Mode::Load);
        std::int32_t lead[3];
        ar.ReadInts(lead, 3);
        if (ar.Ok() && (lead[0] != 32 || lead[1] != 1831 || lead[2] != 105)) {
            m_ui.MessageBox(Format("文件格式错误！%d,%d,%d", lead[0], lead[1], lead[2]));
            std::fclose(f);
            return OpenOutcome::NotRead;
        }
        if (ar.Ok()) {
            m_2DPrevCurve = m_2DFiles;
            result = ReadRecord(ar);
        }
        const bool archiveOk = ar.Ok();
        std::fclose(f);
        if (!archiveOk) {
            // The file ends inside the data being read: the whole command ends,
            // as when a file cannot be opened.
            m_ui.MessageBox("读取 " + path + " 失败：文件不完整!");
            return OpenOutcome::Abort;
        }
        HandleReadResult(result, path);
    } else {
        // Text data, or a name only: the file must open in text mode.
        CTextFileReader file;
        if (!file.Open(path)) {
            m_ui.ErrorSound();
            m_ui.MessageBox(OpenFailedMessage(path));
            return OpenOutcome::Abort;
        }
        if (kind == FileKind::Text) {
            m_2DPrevCurve = m_2DFiles;
            result = ReadTextData(file);
            HandleReadResult(result, path);
        } else if (position >= 0 && position < kMaxCurves) {
            m_2DFileName[position] = path;
        }
    }
    UpdateTitle();
    m_bChanged = 1;
    return result != 0 ? OpenOutcome::Read : OpenOutcome::NotRead;
}

// The working copy goes back into the store; its slot's ranges follow it,
// as no later scan covers that slot.
void COrvexDoc::StoreWorkingCopy() {
    StoreCurve();
    if (CurrentSlot() < m_2DFiles) UpdateCurveRanges(CurrentSlot());
}

int COrvexDoc::OnFileOpen() {
    FileDialogOptions options;
    options.filter =
        "Zelbrin files(*.orx)|*.orx|Text data(*.prn)|*.prn|Risø BIN/BINX (*.bin *.binx)|*.bin;*.binx|"
        "lexsyg XSYG (*.xsyg)|*.xsyg|All files(*.*)|*.*||";
    options.initialName = "*.orx";
    options.multiSelect = true;
    const std::vector<std::string> paths = m_ui.OpenFileDialog(options);
    if (paths.empty()) return 0;
    TakeOpenSnapshot(57601, SlotsToOpen(paths));
    StoreWorkingCopy();
    OnNewDocument();
    int read = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const OpenOutcome outcome = OpenDataFile(paths[i], static_cast<int>(i));
        if (outcome == OpenOutcome::Abort) {
            EndOfOpen();  // no redraw: the command ends here
            return read;
        }
        if (outcome == OpenOutcome::Read) ++read;
    }
    EndOfOpen();
    m_ui.RedrawAllViews();
    return read;
}

// Undo of an Open takes away what it brought: the slots the files may fill,
// the names it may give, and the spectrum once a file turns out to hold one.
void COrvexDoc::TakeOpenSnapshot(int command, int files) {
    const int n = StoredCurves();
    CUndoScope scope = StoreScope(false, files, n + files);
    scope.push_back({UndoPart::HeatAxis});
    m_bSpectrumUndoPending = TakeUndoSnapshot(command, scope);
}

void COrvexDoc::BeforeSpectrumReplaced() {
    if (!m_bSpectrumUndoPending) return;
    m_bSpectrumUndoPending = false;
    ExtendUndoSnapshot({{UndoPart::SpectrumHead}, {UndoPart::SpectrumMatrix}, {UndoPart::SpectrumTitle}});
}

void COrvexDoc::EndOfOpen() {
    m_bSpectrumUndoPending = false;
    RefreshFitCurves();
    UpdateChangedRanges();  // each curve read has its ranges already
    // The first command on a large spectrum finds a block for its snapshot
    // ready (prepared meanwhile on a worker thread).
    if (m_b3D != 0) {
        const std::size_t bytes = UndoScopeBytes(SpectrumScope());
        m_undo.Reserve(bytes, bytes);
    }
}

// A named file joins the store as the Open command would add it, so that a
// file given on the command line or chosen from the recent-file list is
// shown with its name, file information and title.
int COrvexDoc::OnOpenDocument(const std::string& path) { return OpenNamedFiles({path}); }

int COrvexDoc::OpenNamedFiles(const std::vector<std::string>& paths) {
    int result = 1;
    for (const std::string& path : paths) {
        result = OpenNamedFile(path);
        if (result == 0) break;
    }
    EndOfOpen();
    return result;
}

int COrvexDoc::OpenNamedFile(const std::string& path) {
    if (m_bChanged != 0) {
        // The current data go to their own file, as F2 saves them (never to
        // the file of another curve); without one the user chooses a name.
        const MsgResult answer =
            m_ui.MessageBox(Format("本次操作可能导致数据丢失！\n要保存数据到 %s 吗？", CurrentDataName().c_str()),
                            MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel) return 0;
        if (answer == MsgResult::Yes) OnFileSave();
    }
    TakeOpenSnapshot(57601, SlotsToOpen({path}));
    StoreWorkingCopy();
    // A named file of any other extension is read as a record, as the
    // framework reads the files it opens; it is refused with the record's
    // messages when it is none.
    const OpenOutcome outcome = OpenDataFile(path, 0, true);
    m_bChanged = 0;
    if (outcome == OpenOutcome::Abort) return 0;
    m_ui.RedrawAllViews();
    if (outcome != OpenOutcome::Read) return 0;
    // Only a record becomes the document's path: F2 must never write a
    // binary record over a text data file.
    m_strPathName = KindOf(path) == FileKind::Record ? path : std::string();
    m_ui.AddToRecentFiles(path);
    return 1;
}

}  // namespace orvex
