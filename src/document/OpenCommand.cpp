// The Open command and opening a named file: .orx records, tab-separated
// .prn text data, instrument files and text curves, each by its kind.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

enum class FileKind { Record, Text, Instrument, Unknown };

bool HasExtension(const std::string& path, const char* ext) {
    const std::size_t dot = ExtensionDot(path);
    return dot != std::string::npos && strcasecmp(path.c_str() + dot + 1, ext) == 0;
}

// The leading words of a record, 32, 1831 and 105, little-endian.
bool StartsAsRecord(const std::string& path) {
    static const std::uint8_t kLead[12] = {32, 0, 0, 0, 0x27, 0x07, 0, 0, 105, 0, 0, 0};
    std::uint8_t head[12] = {};
    std::FILE* f = OpenForReading(path);
    if (f == nullptr) return false;
    const bool record = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, kLead, 12) == 0;
    std::fclose(f);
    return record;
}

// .orx and .prn by their extension (in any case); instrument and text curve
// files by theirs or their first bytes; a record by its leading words.
FileKind KindOf(const std::string& path, InstrumentKind& instrument) {
    instrument = InstrumentFileKind(path);
    if (HasExtension(path, "orx")) return FileKind::Record;
    if (HasExtension(path, "prn")) return FileKind::Text;
    if (instrument != InstrumentKind::None) return FileKind::Instrument;
    return StartsAsRecord(path) ? FileKind::Record : FileKind::Unknown;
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

COrvexDoc::OpenOutcome COrvexDoc::OpenDataFile(const std::string& path) {
    std::FILE* f = OpenForReading(path);
    if (f == nullptr) {
        if (HasExtension(path, "prn")) m_ui.ErrorSound();
        m_ui.MessageBox(OpenFailedMessage(path));
        return OpenOutcome::Abort;
    }
    std::fclose(f);
    InstrumentKind instrument = InstrumentKind::None;
    const FileKind kind = KindOf(path, instrument);
    if (kind == FileKind::Unknown) {
        m_ui.MessageBox(
            Format("无法识别 %s 的文件类型：它不是 .orx 记录、.prn 文本数据、Risø BIN/BINX、lexsyg XSYG "
                   "或文本曲线（两列或热释光剂量计读出器导出的文本），未打开。",
                   path.c_str()));
        return OpenOutcome::NotRead;
    }
    int read = 0;
    if (kind == FileKind::Instrument) {
        read = ReadInstrumentRecords(path, instrument);
    } else if (kind == FileKind::Record) {
        const OpenOutcome outcome = OpenRecordFile(path);
        if (outcome != OpenOutcome::Read) return outcome;
        read = 1;
    } else {
        CTextFileReader file;
        if (!file.Open(path)) {
            m_ui.ErrorSound();
            m_ui.MessageBox(OpenFailedMessage(path));
            return OpenOutcome::Abort;
        }
        m_2DPrevCurve = m_2DFiles;
        read = ReadTextData(file);
        HandleReadResult(read, path);
    }
    UpdateTitle();
    m_bChanged = 1;
    return read != 0 ? OpenOutcome::Read : OpenOutcome::NotRead;
}

COrvexDoc::OpenOutcome COrvexDoc::OpenRecordFile(const std::string& path) {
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
    int result = 0;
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
        "Orvex 记录 (*.orx)|*.orx|Text data(*.prn)|*.prn|Risø BIN/BINX (*.bin *.binx)|*.bin;*.binx|"
        "lexsyg XSYG (*.xsyg)|*.xsyg|Text (*.csv *.txt *.asc)|*.csv;*.txt;*.asc|All files(*.*)|*.*||";
    options.initialName = "*.orx";
    options.multiSelect = true;
    const std::vector<std::string> paths = m_ui.OpenFileDialog(options);
    if (paths.empty()) return 0;
    TakeOpenSnapshot(57601, SlotsToOpen(paths));
    StoreWorkingCopy();
    OnNewDocument();
    int read = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const OpenOutcome outcome = OpenDataFile(paths[i]);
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
    m_openFiles.clear();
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
    const OpenOutcome outcome = OpenDataFile(path);
    m_bChanged = 0;
    if (outcome == OpenOutcome::Abort) return 0;
    m_ui.RedrawAllViews();
    if (outcome != OpenOutcome::Read) return 0;
    // Only a record becomes the document's path: F2 must never write a
    // binary record over a text data file.
    InstrumentKind instrument = InstrumentKind::None;
    m_strPathName = KindOf(path, instrument) == FileKind::Record ? path : std::string();
    m_ui.AddToRecentFiles(path);
    return 1;
}

}  // namespace orvex
