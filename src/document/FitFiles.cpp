// The fit output files and their commands 32882 and 32886.
#include "document/FitFiles.h"

#include <algorithm>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "document/SaveFailure.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

namespace orvex {

std::string FitParameterText(const std::vector<CFitResultRow>& rows, int peaks, int params) {
    // The clamps keep the loops inside the fixed arrays of a row. With 2 peaks of 4 parameters a
    // line has 2 + 2 * (4 + 3) = 16 columns.
    peaks = std::clamp(peaks, 0, kMaxPeaks);
    params = std::clamp(params, 0, kMaxParams);
    std::string text = "文件名,X";
    for (int p = 0; p < peaks; ++p) {
        for (int k = 0; k < params; ++k) text += Format(",参数%d", k);
        text += ",峰位,峰高,峰面积";
    }
    for (std::size_t q = 0; q < rows.size(); ++q) {
        const CFitResultRow& r = rows[q];
        text += "\n" + r.name + Format(",%d", static_cast<int>(q));
        for (int p = 0; p < peaks; ++p) {
            for (int k = 0; k < params; ++k) text += Format(",%g", r.para[p][k]);
            text += Format(",%g,%g,%g", r.pos[p], r.height[p], r.area[p]);
        }
    }
    return text;
}

// Copies the whole fixed-size arrays of each curve, used peaks or not; FitParameterText decides
// how many of them are written.
std::vector<CFitResultRow> StoredFitResults(const COrvexDoc& doc) {
    std::vector<CFitResultRow> rows(static_cast<std::size_t>(doc.StoredCurves()));
    for (std::size_t q = 0; q < rows.size(); ++q) {
        CFitResultRow& r = rows[q];
        r.name = doc.m_2DFileName[q];
        // Copied as one block of kMaxPeaks * kMaxParams floats, so the row and the document must
        // keep the same array dimensions.
        std::copy(&doc.m_2DFitPara[q][0][0], &doc.m_2DFitPara[q][0][0] + kMaxPeaks * kMaxParams, &r.para[0][0]);
        std::copy(doc.m_2DPeakPos[q], doc.m_2DPeakPos[q] + kMaxPeaks, r.pos);
        std::copy(doc.m_2DPeakHeight[q], doc.m_2DPeakHeight[q] + kMaxPeaks, r.height);
        std::copy(doc.m_2DPeakArea[q], doc.m_2DPeakArea[q] + kMaxPeaks, r.area);
    }
    return rows;
}

std::string FitDataText(const COrvexDoc& doc) {
    const int peaks = std::clamp(doc.m_fitpeaknum, 0, kMaxPeaks);
    const int n = doc.Points();
    // Asked of FitModel() rather than m_fitBackground, because the model takes a background only
    // for a built-in function and a known kind.
    const bool background = doc.FitModel().background != kNoBackground;
    std::string text;
    // Runs over all points of the curve, not only the fit region. With 2 peaks and a background a
    // line has 6 columns.
    for (int i = 0; i < n; ++i) {
        text += Format("%g,%g", doc.m_x[i], doc.m_y[i]);
        for (int p = 0; p < peaks; ++p) text += Format(",%g", doc.m_fitPeakY[p][i]);
        text += Format(",%g", doc.m_fitY[i]);
        // The background term, when the fit has one, after the sum.
        if (background) text += Format(",%g", doc.m_fitBackgroundY[i]);
        text += "\n";
    }
    return text;
}

std::string FitFileName(const COrvexDoc& doc, const char* suffix) {
    // The cast would turn a negative curve number into a huge index, so callers must have a
    // current curve first; the two export commands check this with FitFilesAvailable.
    const std::string& name = doc.m_2DFileName[static_cast<std::size_t>(doc.m_2DPrevCurve)];
    // A name without a dot is kept whole, since find then returns npos; "a.b.txt" gives
    // "a_fitpara".
    return name.substr(0, name.find('.')) + suffix;
}

void WriteCsvExport(COrvexDoc& doc, const char* suffix, const std::string& text, bool utf8) {
    Ui& ui = doc.GetUi();
    FileDialogOptions options;
    options.filter = "Excel Text files(*.csv)|*.csv||";
    options.defaultExt = "csv";
    options.initialName = FitFileName(doc, suffix);
    options.overwritePrompt = true;
    const std::optional<std::string> chosen = ui.SaveFileDialog(options);
    if (!chosen) return;
    CSafeFileWriter out(*chosen);
    if (!out.Open()) {
        ui.MessageBox("Create file failed!");
        return;
    }
    const bool ok = utf8 ? std::fwrite(text.data(), 1, text.size(), out.File()) == text.size()
                         : WriteTextCrLf(out.File(), Utf8ToGbk(text));
    // Commit runs only after a complete write, so the writer's own error text is used just when
    // the commit is what failed.
    if (!ok || !out.Commit()) ReportSaveFailure(ui, *chosen, ok ? out.ErrorText() : "写入失败");
}

namespace {

void WriteFitFile(COrvexDoc& doc, const char* suffix, const std::string& text) {
    WriteCsvExport(doc, suffix, text, false);
}

// Both export commands return silently when this is false. The range check also keeps the index
// used by FitFileName valid.
bool FitFilesAvailable(const COrvexDoc& doc) {
    return doc.m_b3D == 0 && doc.m_2DPrevCurve >= 0 && doc.m_2DPrevCurve < kMaxCurves;
}

}  // namespace

void COrvexDoc::OnExportFitParameters() {  // 32882
    if (!FitFilesAvailable(*this)) return;
    // The working copy's results reach its row as they stand.
    std::vector<CFitResultRow> rows = StoredFitResults(*this);
    // The column counts come from the current fit, so all rows have the same columns whatever peak
    // count their own curve was stored with.
    WriteFitFile(*this, "_fitpara", FitParameterText(rows, m_fitpeaknum, m_fitparanum));
}

void COrvexDoc::OnExportFitData() {  // 32886
    if (!FitFilesAvailable(*this)) return;
    // Must come before FitDataText, which evaluates nothing itself and only prints the fitted
    // arrays as they stand.
    RefreshFitCurves();
    WriteFitFile(*this, "_fitdata", FitDataText(*this));
}

}  // namespace orvex
