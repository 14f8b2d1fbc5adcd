// The .orx record: writer and reader with their length checks.  A record is
// five int32 words (32, 1831, 105, kind, total length), the 1500-byte header
// and either the points and fit block of a glow curve or the axes and matrix
// of a spectrum.
#include <algorithm>
#include <cstring>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"
#include "fitting/FitBackground.h"
#include "fitting/FitLoss.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {

namespace {

constexpr std::int32_t kLeadingWords[3] = {32, 1831, 105};
constexpr std::uint32_t kMinRecordLength = 20 + kHeaderSize;  // preamble and header

std::int64_t Length2D(std::int64_t points) { return 8 * points + 2584; }
std::int64_t Length3D(std::int64_t cols, std::int64_t rows) { return 4 * (cols + rows + rows * cols) + 1520; }

// The fit block of a glow curve as the record holds it.
struct FitBlock {
    std::int32_t peakNum, paraNum, start, end;
    float r;
    std::int32_t weightVar;
    float weightExp;
    std::int32_t func;
    float pos[kMaxPeaks], height[kMaxPeaks], area[kMaxPeaks];
    float para[kMaxPeaks][kMaxParams];
    float heatRate;                      // the curve's own, in the trailer's spare bytes; 0: none
    spare::CBackgroundField background;  // the fit's background term, there too
    spare::CMeasurementField measurement;
    spare::CDoseEntryField doseEntry;
    std::int32_t loss = 0;  // FitLoss as an int, there too
};

// The weight flag an earlier version of the program wrote for the Poisson
// loss (now the loss's own field, the flag keeping its two values).
constexpr std::int32_t kLegacyPoissonFlag = 2;

// Matrix rows are kMaxCols wide in memory and cols wide in the record; a
// full-width matrix is one contiguous block and moves in one transfer.
void WriteMatrix(CArchive& ar, const float* data, int rows, int cols) {
    if (cols == kMaxCols) {
        ar.WriteFloats(data, static_cast<std::size_t>(rows) * kMaxCols);
        return;
    }
    for (int i = 0; i < rows && ar.Ok(); ++i)
        ar.WriteFloats(data + static_cast<std::size_t>(i) * kMaxCols, static_cast<std::size_t>(cols));
}

// Rows first .. end - 1 of a matrix of `cols` columns.
void ReadMatrixRows(CArchive& ar, float* data, int first, int end, int cols) {
    float* at = data + static_cast<std::size_t>(first) * kMaxCols;
    if (cols == kMaxCols) {
        ar.ReadFloats(at, static_cast<std::size_t>(end - first) * kMaxCols);
        return;
    }
    for (int i = first; i < end && ar.Ok(); ++i, at += kMaxCols) ar.ReadFloats(at, static_cast<std::size_t>(cols));
}

// Writes the preamble and the header.  The header goes out as held in
// memory, except that its count words always carry the counts of the data
// that follow, so that every record written can be read back.
void WriteHead(CArchive& ar, std::int32_t kind, std::int64_t length, const std::uint8_t* header, int pointsOrRows,
               int cols) {
    ar.WriteInts(kLeadingWords, 3);
    ar.WriteInt(kind);
    ar.WriteInt(static_cast<std::int32_t>(length));
    std::uint8_t h[kHeaderSize];
    std::memcpy(h, header, kHeaderSize);
    hdr::SetU16(h, hdr::kPoints, static_cast<unsigned>(pointsOrRows) & 0xFFFF);
    if (kind != 0) hdr::SetU16(h, hdr::kColumns, static_cast<unsigned>(cols) & 0xFFFF);
    ar.WriteBytes(h, kHeaderSize);
}

void WriteCurve(CArchive& ar, const std::uint8_t* header, const float* x, const float* y, int points,
                const FitBlock& fb) {
    WriteHead(ar, 0, Length2D(points), header, points, 0);
    std::vector<float> pairs(2 * static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        pairs[2 * static_cast<std::size_t>(i)] = x[i];
        pairs[2 * static_cast<std::size_t>(i) + 1] = y[i];
    }
    ar.WriteFloats(pairs.data(), pairs.size());
    const std::int32_t counts[4] = {fb.peakNum, fb.paraNum, fb.start, fb.end};
    ar.WriteInts(counts, 4);
    ar.WriteFloat(fb.r);
    ar.WriteInt(fb.weightVar);
    ar.WriteFloat(fb.weightExp);
    ar.WriteInt(fb.func);
    for (int p = 0; p < kMaxPeaks; ++p) {
        float peak[3 + kMaxParams] = {fb.pos[p], fb.height[p], fb.area[p]};
        std::copy(fb.para[p], fb.para[p] + kMaxParams, peak + 3);
        ar.WriteFloats(peak, 3 + kMaxParams);
    }
    std::uint8_t trailer[spare::kTrailerSize] = {};
    if (spare::IsHeatRate(fb.heatRate)) spare::WriteFloat(trailer, spare::kHeatRate, fb.heatRate);
    spare::WriteBackground(trailer, fb.background);
    spare::WriteMeasurement(trailer, fb.measurement);
    spare::WriteDoseEntry(trailer, fb.doseEntry);
    spare::WriteLoss(trailer, fb.loss);
    ar.WriteBytes(trailer, sizeof trailer);
}

// Reads what WriteCurve writes after the points; a heating rate that is
// not one reads as none.
void ReadFitBlock(CArchive& ar, FitBlock& fb) {
    std::int32_t counts[4];
    ar.ReadInts(counts, 4);
    fb.peakNum = counts[0];
    fb.paraNum = counts[1];
    fb.start = counts[2];
    fb.end = counts[3];
    fb.r = ar.ReadFloat();
    fb.weightVar = ar.ReadInt();
    fb.weightExp = ar.ReadFloat();
    fb.func = ar.ReadInt();
    for (int p = 0; p < kMaxPeaks; ++p) {
        float peak[3 + kMaxParams];
        ar.ReadFloats(peak, 3 + kMaxParams);
        fb.pos[p] = peak[0];
        fb.height[p] = peak[1];
        fb.area[p] = peak[2];
        std::copy(peak + 3, peak + 3 + kMaxParams, fb.para[p]);
    }
    std::uint8_t trailer[spare::kTrailerSize];
    ar.ReadBytes(trailer, sizeof trailer);
    fb.heatRate = spare::ReadFloat(trailer, spare::kHeatRate, 0);
    if (!spare::IsHeatRate(fb.heatRate)) fb.heatRate = 0;
    fb.background = spare::ReadBackground(trailer);
    fb.measurement = spare::ReadMeasurement(trailer);
    fb.doseEntry = spare::ReadDoseEntry(trailer);
    fb.loss = spare::ReadLoss(trailer);
    if (fb.loss == 0 && fb.weightVar == kLegacyPoissonFlag) {
        fb.loss = static_cast<std::int32_t>(FitLoss::Poisson);
        fb.weightVar = 1;  // the counts, as that version's weight dialog showed them
    }
}

}  // namespace

std::int64_t COrvexDoc::RecordLength() const {
    if (m_b3D != 0) return Length3D(m_3DCols, m_3DRows);
    return Length2D(m_points);
}

void COrvexDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteRecord(ar);
        return;
    }
    std::int32_t lead[3];
    ar.ReadInts(lead, 3);
    if (ar.Ok()) ReadRecord(ar);
}

void COrvexDoc::WriteRecord(CArchive& ar) {
    if (m_b3D != 0) {
        const int rows = Rows3D();
        const int cols = Cols3D();
        WriteHead(ar, m_b3D, Length3D(cols, rows), m_3DHeader, rows, cols);
        ar.WriteFloats(m_3DYAxis, static_cast<std::size_t>(rows));
        ar.WriteFloats(m_3DXAxis, static_cast<std::size_t>(cols));
        WriteMatrix(ar, m_3DData[0], rows, cols);
        return;
    }
    // The current curve: points of its store row, count, region and fit
    // block of the working copy.
    FitBlock fb{};
    fb.peakNum = m_fitpeaknum;
    fb.paraNum = m_fitparanum;
    fb.start = m_2DStartPoint;
    fb.end = m_2DEndPoint;
    fb.r = static_cast<float>(m_fitR);
    fb.weightVar = m_weightVar;
    fb.weightExp = m_weightExp;
    fb.func = m_fitFunc;
    fb.loss = m_fitLoss;
    for (int p = 0; p < kMaxPeaks; ++p) {
        fb.pos[p] = static_cast<float>(m_peakPos[p]);
        fb.height[p] = static_cast<float>(m_peakHeight[p]);
        fb.area[p] = static_cast<float>(m_peakArea[p]);
        for (int k = 0; k < kMaxParams; ++k) fb.para[p][k] = static_cast<float>(m_a[ParamIndex(p, k)]);
    }
    const int s = CurrentSlot();
    fb.heatRate = OwnHeatRate();
    fb.background.kind = FitModel().background;
    for (int i = 0; i < 3; ++i) fb.background.para[i] = static_cast<float>(m_a[kBackgroundSlot + i]);
    fb.measurement = m_2DMeasurement[s];
    fb.doseEntry = m_2DDoseEntry[s];
    WriteCurve(ar, m_2DHeader[s], m_2DX[s], m_2DY[s], Points(), fb);
}

void COrvexDoc::WriteStoredCurve(CArchive& ar, int slot) {
    FitBlock fb{};
    fb.peakNum = m_2DFitPeakNum[slot];
    fb.paraNum = m_2DFitParaNum[slot];
    fb.start = m_2DStartPoints[slot];
    fb.end = m_2DEndPoints[slot];
    fb.r = m_2DFitR[slot];
    fb.weightVar = m_2DWeightVar[slot];
    fb.weightExp = m_2DWeightExp[slot];
    fb.func = m_2DFitFunc[slot];
    fb.loss = m_2DFitLoss[slot];
    for (int p = 0; p < kMaxPeaks; ++p) {
        fb.pos[p] = m_2DPeakPos[slot][p];
        fb.height[p] = m_2DPeakHeight[slot][p];
        fb.area[p] = m_2DPeakArea[slot][p];
        std::copy(m_2DFitPara[slot][p], m_2DFitPara[slot][p] + kMaxParams, fb.para[p]);
    }
    fb.heatRate = m_2DHeatRate[slot];
    fb.background.kind = IsBuiltInModel(m_2DFitFunc[slot]) ? m_2DFitBackground[slot] : 0;
    std::copy(&m_2DFitPara[slot][0][0] + kBackgroundSlot, &m_2DFitPara[slot][0][0] + kBackgroundSlot + 3,
              fb.background.para);
    fb.measurement = m_2DMeasurement[slot];
    fb.doseEntry = m_2DDoseEntry[slot];
    WriteCurve(ar, m_2DHeader[slot], m_2DX[slot], m_2DY[slot], StoredPoints(slot), fb);
}

int COrvexDoc::ReadRecord(CArchive& ar) {
    const std::int32_t kind = ar.ReadInt();
    const std::int32_t L = ar.ReadInt();
    if (!ar.Ok()) return 0;
    const std::int64_t F = ar.Length();

    if (F != L) {
        m_ui.MessageBox(Format("文件长度=%lld,记录=%d!打开失败！", static_cast<long long>(F), L));
        return 0;
    }
    // A record must hold its preamble and header.  Below 1550 bytes only a
    // spectrum of one to three cells is whole, and it is known by its counts.
    const auto length = static_cast<std::uint32_t>(L);
    if (length < kMinRecordLength) {
        m_ui.MessageBox(Format("文件长度太短！filelength=%d ", L));
        return 0;
    }
    std::uint8_t header[kHeaderSize];
    ar.ReadBytes(header, kHeaderSize);
    if (!ar.Ok()) return 0;
    if (length < 1550 &&
        (kind == 0 || Length3D(hdr::U16(header, hdr::kColumns), hdr::U16(header, hdr::kPoints)) != F)) {
        m_ui.MessageBox(Format("文件长度太短！filelength=%d ", L));
        return 0;
    }
    if (kind != 0) return Read3DRecord(ar, kind, F, header);
    return Read2DRecord(ar, F, header);
}

int COrvexDoc::Read3DRecord(CArchive& ar, std::int32_t kind, std::int64_t F, const std::uint8_t* header) {
    const int c = hdr::U16(header, hdr::kColumns);
    const int r = hdr::U16(header, hdr::kPoints);
    const std::int64_t E = Length3D(c, r);
    if (E != F) {
        m_ui.MessageBox(
            Format("检查文件长度=%lld,length=%lld!打开失败！ ", static_cast<long long>(F), static_cast<long long>(E)));
        return 0;
    }
    if (r > kMaxRows || c > kMaxCols) {
        m_ui.MessageBox(Format("三维数据行数=%d,列数=%d,超过最大值%d×%d!打开失败！ ", r, c, kMaxRows, kMaxCols));
        return 0;
    }
    // The axes are read before anything changes; the matrix, whose length
    // the check above guarantees, goes straight into place.
    std::vector<float> yAxis(static_cast<std::size_t>(r)), xAxis(static_cast<std::size_t>(c));
    ar.ReadFloats(yAxis.data(), yAxis.size());
    ar.ReadFloats(xAxis.data(), xAxis.size());
    if (!ar.Ok()) return 0;

    BeforeSpectrumReplaced();
    std::memcpy(m_3DHeader, header, kHeaderSize);
    m_b3D = kind;
    m_3DCols = c;
    m_3DRows = r;
    m_heatRate = HeaderHeatRate(header);
    std::copy(yAxis.begin(), yAxis.end(), m_3DYAxis);
    std::copy(xAxis.begin(), xAxis.end(), m_3DXAxis);
    // The matrix in blocks that stay in the cache while their ranges are
    // taken.
    constexpr int kBlockRows = 64;
    CSpectrumScan scan;
    for (int first = 0; first < r && ar.Ok(); first += kBlockRows) {
        const int end = std::min(r, first + kBlockRows);
        ReadMatrixRows(ar, m_3DData[0], first, end, c);
        ScanSpectrumRows(first, end, scan);
    }
    MarkSpectrumChanged();
    if (ar.Ok() && r > 0) FinishSpectrumRanges(scan);
    m_3DCurRow = 0;
    m_3DCurCol = 0;
    BuildFileInfo(-1);
    return 1;
}

int COrvexDoc::Read2DRecord(CArchive& ar, std::int64_t F, const std::uint8_t* header) {
    const int n = hdr::U16(header, hdr::kPoints);
    const std::int64_t E = Length2D(n);
    if (E != F) {
        m_ui.MessageBox(Format("文件长度=%lld,length=%lld!打开失败！m_points=%d ", static_cast<long long>(F),
                               static_cast<long long>(E), n));
        return 0;
    }
    if (n > kMaxPoints) {
        m_ui.MessageBox(Format("数据点数=%d,超过最大值%d!打开失败！ ", n, kMaxPoints));
        return 0;
    }
    const int s = m_2DPrevCurve;
    if (s < 0 || s >= kMaxCurves) {
        m_ui.MessageBox(Format("二维数据区已满，请稍后再试！%d", m_2DFiles));
        return 0;
    }

    // Points and fit block are read into temporaries and checked, so that a
    // record whose fit block cannot be held changes nothing.
    std::vector<float> pairs(2 * static_cast<std::size_t>(n));
    ar.ReadFloats(pairs.data(), pairs.size());
    FitBlock fb{};
    ReadFitBlock(ar, fb);
    if (!ar.Ok()) return 0;
    // Peak and parameter counts index the fit arrays: counts that cannot be
    // held refuse the record.  The region is kept inside the curve's points
    // (0..-1 for a curve without points).
    if (fb.peakNum < 0 || fb.peakNum > kMaxPeaks || fb.paraNum < 0 || fb.paraNum > kMaxParams) {
        m_ui.MessageBox(
            Format("拟合数据错误！峰数=%d,参数=%d,数据区=%d-%d,打开失败！ ", fb.peakNum, fb.paraNum, fb.start, fb.end));
        return 0;
    }
    fb.start = RegionBoundIn(fb.start, n, true);
    fb.end = RegionBoundIn(fb.end, n, false);

    std::memcpy(m_2DHeader[s], header, kHeaderSize);
    m_b3D = 0;
    m_2DPoints[s] = n;
    m_2DHeatRate[s] = fb.heatRate;
    m_2DMeasurement[s] = fb.measurement;
    m_2DDoseEntry[s] = fb.doseEntry;
    m_heatRate = fb.heatRate > 0 ? fb.heatRate : HeaderHeatRate(header);
    ComputeHeatingAxis(header);
    // Temperatures from the heating program as far as it reaches; a point
    // it gives none (a curve read from text, a record of another program
    // without segments) keeps the temperature it was written with.
    const int program = hdr::ProgramPoints(header);
    for (int i = 0; i < n; ++i) {
        m_2DX[s][i] = i < program ? m_heatTemp[i] : pairs[2 * static_cast<std::size_t>(i)];
        m_2DY[s][i] = pairs[2 * static_cast<std::size_t>(i) + 1];
    }
    m_2DFitPeakNum[s] = fb.peakNum;
    m_2DFitParaNum[s] = fb.paraNum;
    m_2DStartPoints[s] = fb.start;
    m_2DEndPoints[s] = fb.end;
    m_2DFitR[s] = fb.r;
    m_2DWeightVar[s] = fb.weightVar;
    m_2DWeightExp[s] = fb.weightExp;
    m_2DFitFunc[s] = fb.func;
    m_2DFitLoss[s] = fb.loss;
    for (int p = 0; p < kMaxPeaks; ++p) {
        m_2DPeakPos[s][p] = fb.pos[p];
        m_2DPeakHeight[s][p] = fb.height[p];
        m_2DPeakArea[s][p] = fb.area[p];
        std::copy(fb.para[p], fb.para[p] + kMaxParams, m_2DFitPara[s][p]);
    }
    // The background's parameters take their entries of the parameter block.
    m_2DFitBackground[s] = fb.background.kind;
    if (fb.background.kind != 0)
        std::copy(fb.background.para, fb.background.para + 3, &m_2DFitPara[s][0][0] + kBackgroundSlot);
    UpdateCurveRanges(s);
    return 2;
}

}  // namespace orvex
