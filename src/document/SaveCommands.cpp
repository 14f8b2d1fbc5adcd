// Save as (binary record or text export) and the framework's save of the
// current record.
#include <algorithm>
#include <cctype>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "document/TextExport.h"
#include "platform/SafeFile.h"

namespace orvex {

namespace {

void ReportSaveFailure(Ui& ui, const std::string& path, const std::string& reason) {
    ui.MessageBox("保存文件 " + path + " 失败：" + reason);
}

}  // namespace

int COrvexDoc::OnSaveDocument(const std::string& path) {
    m_bChanged = 0;
    CSafeFileWriter out(path);
    if (!out.Open()) {
        ReportSaveFailure(m_ui, path, out.ErrorText());
        return 0;
    }
    bool ok;
    {
        CArchive ar(out.File(), CArchive::Mode::Store);
        Serialize(ar);
        ok = ar.Flush();
    }
    if (!ok || !out.Commit()) {
        ReportSaveFailure(m_ui, path, ok ? out.ErrorText() : "写入失败");
        return 0;
    }
    return 1;
}

void COrvexDoc::OnFileSaveAs() {
    std::string name;
    if (m_b3D != 0) {
        name = m_strTitle3D;
    } else {
        if (m_2DPrevCurve < 0 || m_2DPrevCurve >= kMaxCurves) return;
        name = m_2DFileName[m_2DPrevCurve];
    }
    const std::size_t dot = name.rfind('.');
    FileDialogOptions options;
    options.filter = "Orx files(*.orx)|*.orx|Excel Text files(*.csv)|*.csv|Text files(*.txt)|*.txt||";
    options.defaultExt = "orx";
    options.initialName = dot == std::string::npos ? std::string() : name.substr(0, dot);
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

    std::string ext = path.substr(path.rfind('.') + 1);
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

}  // namespace orvex
