// Saving: Save as (binary record or text export), the framework's Save
// (F2), saving every stored curve, and the record write they share.
#include <algorithm>
#include <cctype>
#include <functional>
#include <strings.h>
#include <sys/stat.h>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "document/SaveAllNames.h"
#include "document/TextExport.h"
#include "platform/Format.h"
#include "platform/PathNames.h"
#include "document/SaveFailure.h"
#include "platform/SafeFile.h"

namespace orvex {

void ReportSaveFailure(Ui& ui, const std::string& path, const std::string& reason) {
    ui.MessageBox("保存文件 " + path + " 失败：" + reason);
}

namespace {

// Writes one record to path through a temporary file; a failure is
// reported and the previous file stays as it was.
bool SaveRecord(Ui& ui, const std::string& path, const std::function<void(CArchive&)>& write) {
    CSafeFileWriter out(path);
    if (!out.Open()) {
        ReportSaveFailure(ui, path, out.ErrorText());
        return false;
    }
    bool ok;
    {
        CArchive ar(out.File(), CArchive::Mode::Store);
        write(ar);
        ok = ar.Flush();
    }
    if (!ok || !out.Commit()) {
        ReportSaveFailure(ui, path, ok ? out.ErrorText() : "写入失败");
        return false;
    }
    return true;
}

}  // namespace

int COrvexDoc::OnSaveDocument(const std::string& path) {
    m_bChanged = 0;
    // The record of a glow curve takes its points from the store: the
    // working copy goes there first, so that what is saved is what is shown.
    if (m_b3D == 0) StoreWorkingCopy();
    return SaveRecord(m_ui, path, [this](CArchive& ar) { Serialize(ar); }) ? 1 : 0;
}

void COrvexDoc::OnFileSaveAs() {
    std::string name;
    if (m_b3D != 0) {
        name = m_strTitle3D;
    } else {
        if (m_2DPrevCurve < 0 || m_2DPrevCurve >= kMaxCurves) return;
        name = m_2DFileName[m_2DPrevCurve];
    }
    FileDialogOptions options;
    options.filter = "Orvex 记录 (*.orx)|*.orx|Excel Text files(*.csv)|*.csv|Text files(*.txt)|*.txt||";
    options.defaultExt = "orx";
    options.initialName = ExtensionDot(name) == std::string::npos ? std::string() : WithoutExtension(name);
    options.overwritePrompt = true;
    const std::optional<std::string> chosen = m_ui.SaveFileDialog(options);
    if (!chosen) return;
    const std::string& path = *chosen;

    CSafeFileWriter out(path);
    if (!out.Open()) {
        m_ui.MessageBox("Create " + path + "failed!");
        return;
    }
    if (m_b3D != 0) {
        m_strTitle3D = path;
        hdr::SetU16(m_3DHeader, hdr::kColumns, static_cast<unsigned>(m_3DCols) & 0xFFFF);
        hdr::SetU16(m_3DHeader, hdr::kPoints, static_cast<unsigned>(m_3DRows) & 0xFFFF);
    } else {
        m_2DFileName[m_2DPrevCurve] = path;
    }
    UpdateTitle();

    std::string ext = Extension(path);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (ext == "ORX") {
        out.Discard();
        OnSaveDocument(path);
        return;
    }
    bool ok;
    if (m_b3D != 0)
        ok = ext == "CSV" ? WriteTable3D(*this, out.File()) : WriteList3D(*this, out.File());
    else
        ok = WriteText2D(*this, out.File());
    if (!ok || !out.Commit()) ReportSaveFailure(m_ui, path, ok ? out.ErrorText() : "写入失败");
}

void COrvexDoc::OnFileSave() {  // 57603, F2
    // The current data's own record: the spectrum's file, or the current
    // curve's.  Data without an .orx of their own (never saved, read from
    // text or from another instrument's file) are saved under a name the
    // user chooses, their own with the extension .orx proposed.
    if (m_b3D == 0 && (m_2DPrevCurve < 0 || m_2DPrevCurve >= kMaxCurves)) return;
    const std::string own = CurrentDataName();
    std::string path = own;
    if (IsUntitledName(own) || strcasecmp(Extension(own).c_str(), "orx") != 0) {
        FileDialogOptions options;
        options.filter = "Orvex 记录 (*.orx)|*.orx||";
        options.defaultExt = "orx";
        options.initialName = IsUntitledName(own) ? "无标题.orx" : WithoutExtension(own) + ".orx";
        options.overwritePrompt = true;
        const std::optional<std::string> chosen = m_ui.SaveFileDialog(options);
        if (!chosen) return;
        path = *chosen;
    }
    if (OnSaveDocument(path) == 0) return;
    if (m_b3D != 0)
        m_strTitle3D = path;
    else
        m_2DFileName[m_2DPrevCurve] = path;
    m_strPathName = path;
    UpdateTitle();
    m_ui.AddToRecentFiles(path);
}

void COrvexDoc::OnFileSaveAll2D() {
    if (m_b3D != 0) return;  // the command serves glow curves only
    const int current = m_2DPrevCurve;
    const int files = StoredCurves();
    const std::vector<std::string> names(m_2DFileName.begin(), m_2DFileName.begin() + files);
    // Curves that were never saved have no folder: the user chooses where
    // they go and under which name.
    std::string untitledTarget;
    if (std::any_of(names.begin(), names.end(), IsUntitledName)) {
        FileDialogOptions options;
        options.filter = "Orvex 记录 (*.orx)|*.orx||";
        options.defaultExt = "orx";
        options.initialName = "无标题.orx";
        if (const std::optional<std::string> chosen = m_ui.SaveFileDialog(options)) untitledTarget = *chosen;
    }
    const auto exists = [](const std::string& p) {
        struct stat st {};
        return lstat(p.c_str(), &st) == 0;
    };
    const std::vector<std::string> paths = SaveAllPaths(names, untitledTarget, exists);
    // The curves' own files that are there already: one question for all.
    const int existing = static_cast<int>(
        std::count_if(paths.begin(), paths.end(), [&](const std::string& p) { return !p.empty() && exists(p); }));
    if (existing > 0 && m_ui.MessageBox(Format("有%d个二维曲线文件已经存在，要覆盖它们吗？", existing),
                                        MsgButtons::YesNo) != MsgResult::Yes)
        return;
    StoreWorkingCopy();
    std::vector<std::string> written;
    for (int j = 0; j < files; ++j) {
        const std::string& path = paths[static_cast<std::size_t>(j)];
        if (path.empty()) continue;
        m_2DFileName[j] = path;
        // The current curve is written as Save as would write it, from the
        // working copy; every other curve from its own stored fields.
        const bool ok = j == current ? SaveRecord(m_ui, path, [this](CArchive& ar) { Serialize(ar); })
                                     : SaveRecord(m_ui, path, [this, j](CArchive& ar) { WriteStoredCurve(ar, j); });
        if (ok) written.push_back(path);
    }
    m_2DPrevCurve = current;
    m_strInfo = Format("已将%d条二维曲线保存为ORX文件!", static_cast<int>(written.size()));
    for (const std::string& path : written) m_strInfo += "\r\n" + path;
    RefreshInfoPane(0);
}

}  // namespace orvex
