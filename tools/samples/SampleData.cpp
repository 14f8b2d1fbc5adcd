#include "SampleData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "document/COrvexDoc.h"
#include "fitting/PeakModels.h"
#include "document/HeaderLayout.h"
#include "platform/TextEncoding.h"

namespace orvex {

namespace {

struct Peak {
    int model;      // 0 general order, 1 first order
    double energy;  // eV
    double log10s;  // log10 of the frequency factor
    double order;   // kinetic order b (general order only)
    double height;  // counts at the maximum
};

struct CurveSample {
    const char* file;
    const char* sample;
    const char* description;
    std::vector<Peak> peaks;
    bool withFit;   // store the peaks as a fit block (all of one model)
    bool withXray;  // excitation information of an X-ray tube
    unsigned seed;
};

void PutText(std::uint8_t* h, int off, int room, const std::string& utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    std::copy_n(gbk.begin(), std::min<std::size_t>(gbk.size(), static_cast<std::size_t>(room - 1)), h + off);
}

// A heating program: time per point, start temperature, and per segment the
// rate, the end temperature and the number of points (in K, s and K/s).
struct HeatingProgram {
    double period, start;
    double rate[3], end[3];
    int points[3];
};

void SetHeatingProgram(std::uint8_t* h, const HeatingProgram& p) {
    auto tenths = [](double v) { return static_cast<unsigned>(std::lround(v * 10)); };
    hdr::SetU16(h, hdr::kPeriod, tenths(p.period));
    hdr::SetU16(h, hdr::kInitialTemp, tenths(p.start));
    int total = 0;
    for (int k = 0; k < 3; ++k) {
        h[hdr::kRate1 + k] = static_cast<std::uint8_t>(tenths(p.rate[k]));
        hdr::SetU16(h, hdr::kEnd1 + 2 * k, tenths(p.end[k]));
        hdr::SetU16(h, hdr::kTemp1 + 2 * k, tenths(p.end[k]));
        hdr::SetU16(h, hdr::kSegPoints1 + 2 * k, static_cast<unsigned>(p.points[k]));
        total += p.points[k];
    }
    hdr::SetU16(h, hdr::kPoints, static_cast<unsigned>(total));
}

void FillTexts(std::uint8_t* h, const char* sample, const char* description) {
    PutText(h, hdr::kUserName, 30, "实验员");
    PutText(h, hdr::kSampleName, 30, sample);
    PutText(h, hdr::kDescription, 100, description);
    PutText(h, hdr::kSupplement, 100, "合成示例数据");
}

// A glow-curve reader's header: 0.5 s per point; pre-heat from 300 K at
// 2 K/s to 320 K (20 points), measurement at 4 K/s to 650 K (170 points),
// anneal at 10 K/s to 700 K (10 points).
void FillCurveHeader(std::uint8_t* h, const CurveSample& c) {
    FillTexts(h, c.sample, c.description);
    PutText(h, hdr::kInstrumentFile, kHeaderSize - hdr::kInstrumentFile, c.file);
    hdr::SetU16(h, hdr::kHighVoltage, 850);
    SetHeatingProgram(h, {0.5, 300, {2, 4, 10}, {320, 650, 700}, {20, 170, 10}});
    if (c.withXray) {
        h[hdr::kExciteSource] = 2;
        h[hdr::kExcitePower] = 1;
        h[hdr::kExciteMode] = 1;
        hdr::SetI32(h, hdr::kTubeVoltage, 40);
        hdr::SetI32(h, hdr::kTubeCurrent, 1);
        hdr::SetU16(h, hdr::kExciteFirst1, 0);
        hdr::SetU16(h, hdr::kExciteLast1, 10);
    }
}

// Sets the document's model and the parameters of peak slot p so that the
// peak reaches its height on the axis x[0..n-1].
void PlacePeak(COrvexDoc& doc, int p, const Peak& pk, const float* x, int n) {
    doc.m_fitFunc = pk.model;
    double* a = doc.m_a + p * 10;
    a[0] = pk.energy;
    a[1] = pk.log10s;
    a[2] = 1.0;
    a[3] = pk.model == kGeneralOrder ? pk.order : 0.0;
    double top = 0;
    for (int i = 0; i < n; ++i) top = std::max(top, doc.EvaluatePeak(x[i], p));
    a[2] = pk.height / top;
}

// Position, height and area of peak p over the curve, sampled as the fit's
// results are: 10000 steps from the smallest to the largest temperature.
void PeakProperties(COrvexDoc& doc, int p, const float* x, int n) {
    const float xmin = *std::min_element(x, x + n), xmax = *std::max_element(x, x + n);
    const double h = (static_cast<double>(xmax) - xmin) / 10000;
    double t = xmin, height = -1e9, area = 0, pos = xmin;
    for (int i = 0; i < 10000; ++i, t += h) {
        const double v = doc.EvaluatePeak(t, p);
        area += v * h;
        if (v > height) {
            height = v;
            pos = t;
        }
    }
    doc.m_peakPos[p] = pos;
    doc.m_peakHeight[p] = height;
    doc.m_peakArea[p] = area;
}

bool WriteCurve(COrvexDoc& doc, const CurveSample& c, const std::string& path) {
    std::uint8_t* h = doc.m_2DHeader[0];
    std::memset(h, 0, kHeaderSize);
    FillCurveHeader(h, c);
    doc.m_b3D = 0;
    doc.m_2DPrevCurve = 0;
    doc.m_heatRate = 4.0f;
    doc.ComputeHeatingAxis(h);
    const int n = 200;
    // The curve is made in the working copy, which saving stores first.
    float* x = doc.m_x;
    float* y = doc.m_y;
    std::copy(doc.m_heatTemp, doc.m_heatTemp + n, x);

    std::mt19937 rng(c.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> clean(n, 12.0);  // dark counts of the photomultiplier
    for (std::size_t p = 0; p < c.peaks.size(); ++p) {
        PlacePeak(doc, static_cast<int>(p), c.peaks[p], x, n);
        for (int i = 0; i < n; ++i) clean[static_cast<std::size_t>(i)] += doc.EvaluatePeak(x[i], static_cast<int>(p));
    }
    for (int i = 0; i < n; ++i) {
        const double v = clean[static_cast<std::size_t>(i)];
        y[i] = static_cast<float>(std::max(0.0, std::round(v + std::sqrt(v) * gauss(rng))));
    }

    doc.m_points = n;
    doc.m_2DStartPoint = 0;
    doc.m_2DEndPoint = n - 1;
    doc.m_weightVar = 1;
    doc.m_weightExp = 0;
    if (c.withFit) {
        doc.m_fitFunc = c.peaks[0].model;
        doc.m_fitpeaknum = static_cast<int>(c.peaks.size());
        doc.m_fitparanum = doc.m_fitFunc == kGeneralOrder ? 4 : 3;
        double ss = 0, sy = 0;
        for (int i = 0; i < n; ++i) {
            double f = 0;
            for (int p = 0; p < doc.m_fitpeaknum; ++p) f += doc.EvaluatePeak(x[i], p);
            ss += (y[i] - f) * (y[i] - f);
            sy += static_cast<double>(y[i]) * y[i];
        }
        doc.m_fitR = 1 - ss / sy;
        for (int p = 0; p < doc.m_fitpeaknum; ++p) PeakProperties(doc, p, x, n);
    } else {
        doc.InitFitDefaults();  // no fit block: the state of a fresh document
    }
    return doc.OnSaveDocument(path) != 0;
}

// A TL spectrum of 60 temperature rows (1 K/s pre-heat, 5 K/s measurement,
// 10 K/s anneal) by 200 wavelength channels of 2 nm from 300 nm: two glow
// peaks with their own emission bands, dark counts and thermal glow.
bool WriteSpectrum(COrvexDoc& doc, const std::string& path) {
    const int rows = 60, cols = 200;
    std::uint8_t* h = doc.m_3DHeader;
    std::memset(h, 0, kHeaderSize);
    FillTexts(h, "LiF:Mg,Ti 光谱", "β辐照 10 Gy，升温速率 5 K/s");
    hdr::SetF32(h, hdr::kWaveCoeff, 300.0f);
    hdr::SetF32(h, hdr::kWaveCoeff + 4, 2.0f);
    hdr::SetU16(h, hdr::kColumns, cols);
    hdr::SetF32(h, hdr::kIntegration, 1.0f);
    hdr::SetI32(h, hdr::kAveraging, 1);
    hdr::SetI32(h, hdr::kBackgroundTime, 10);
    h[hdr::kMeasureMode] = 1;
    hdr::SetI32(h, hdr::kDetectorTemp, -60);
    SetHeatingProgram(h, {1, 300, {2, 5, 10}, {310, 560, 600}, {5, 50, 5}});

    doc.m_b3D = 1;
    doc.m_3DRows = rows;
    doc.m_3DCols = cols;
    doc.m_heatRate = 5.0f;
    doc.ComputeHeatingAxis(h);
    for (int r = 0; r < rows; ++r) doc.m_3DYAxis[r] = doc.m_heatTemp[r];
    for (int c = 0; c < cols; ++c) doc.m_3DXAxis[c] = 300.0f + 2.0f * static_cast<float>(c);

    const Peak glow[2] = {{1, 1.0, 11, 0, 4000}, {1, 1.3, 12, 0, 2500}};
    const double band[2][2] = {{420, 30}, {600, 40}};  // emission centre and width, nm
    doc.m_fitFunc = kFirstOrder;
    for (int p = 0; p < 2; ++p) PlacePeak(doc, p, glow[p], doc.m_3DYAxis, rows);
    std::mt19937 rng(7);
    std::normal_distribution<double> gauss(0.0, 1.0);
    for (int r = 0; r < rows; ++r) {
        const double t = doc.m_3DYAxis[r];
        const double glowAt[2] = {doc.EvaluatePeak(t, 0), doc.EvaluatePeak(t, 1)};
        for (int c = 0; c < cols; ++c) {
            const double w = doc.m_3DXAxis[c];
            double v = 20.0 + 0.02 * std::exp((t - 500.0) / 25.0) * (w - 300.0) / 100.0;
            for (int p = 0; p < 2; ++p) {
                const double z = (w - band[p][0]) / band[p][1];
                v += glowAt[p] * std::exp(-z * z / 2);
            }
            doc.m_3DData[r][c] = static_cast<float>(std::max(0.0, v + std::sqrt(v) * gauss(rng)));
        }
    }
    return doc.OnSaveDocument(path) != 0;
}

}  // namespace

std::vector<std::string> WriteSampleFiles(const std::string& dir, Ui& ui) {
    // clang-format off
    const std::vector<CurveSample> curves = {
        {"glow-lif-fitted.orx", "LiF:Mg,Ti 标准片", "β辐照 1 Gy，升温速率 4 K/s，一级动力学双峰",
         {{1, 1.0, 11, 0, 5200}, {1, 1.3, 12, 0, 3100}}, true, true, 11},
        {"glow-caso4.orx", "CaSO4:Dy", "β辐照 0.5 Gy，升温速率 4 K/s，一般级动力学",
         {{0, 1.0, 11, 1.3, 1800}, {0, 1.1, 11, 1.5, 6400}, {0, 1.4, 12.5, 1.8, 2900}}, false, false, 12},
        {"glow-quartz.orx", "天然石英 QZ-3", "γ辐照 5 Gy，升温速率 4 K/s，四个重叠峰",
         {{1, 1.0, 11, 0, 2000}, {0, 1.2, 12, 1.6, 4500}, {1, 1.5, 13, 0, 3000}, {0, 1.8, 14, 1.4, 1200}},
         false, false, 13},
    };
    // clang-format on
    auto doc = std::make_unique<COrvexDoc>(ui);
    std::vector<std::string> written;
    for (const auto& c : curves) {
        const std::string path = dir + "/" + c.file;
        if (WriteCurve(*doc, c, path)) written.push_back(path);
    }
    const std::string spectrum = dir + "/spectrum-lif.orx";
    if (WriteSpectrum(*doc, spectrum)) written.push_back(spectrum);
    return written;
}

}  // namespace orvex
