// What the processing benchmarks share: a Ui whose dialogs are confirmed
// with queued entries (none: with the values they show), the median time of
// repeated runs, and a full-size spectrum.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"

namespace orvex::bench {

class CEntryUi : public CBatchUi {
public:
    CEntryUi() : CBatchUi(nullptr) {}
    std::vector<FieldEntry> entries;
    bool RunDialog(DialogForm& form) override { return !ValidateForm(form, entries).has_value(); }
};

// Median of `runs` timings of `run` in ms, each after `prepare` (not timed).
inline double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto t0 = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
    return ms[static_cast<std::size_t>(runs / 2)];
}

inline double MedianMs(int runs, const std::function<void()>& run) {
    return MedianMs(
        runs, [] {}, run);
}

// A full-size spectrum (8192 x 2048) in file orientation: 0.5 nm channels
// from 200 nm, 0.05 K points from 300 K, a smooth glow with noise; the data
// region over every column.
inline void FullSpectrum(COrvexDoc& d) {
    d.m_b3D = 1;
    d.m_bXIsTemp = 0;
    d.m_bShowHeatCurve = 0;
    d.m_3DRows = kMaxRows;
    d.m_3DCols = kMaxCols;
    for (int c = 0; c < kMaxCols; ++c) d.m_3DXAxis[c] = 200.0f + 0.5f * static_cast<float>(c);
    for (int r = 0; r < kMaxRows; ++r) {
        d.m_3DYAxis[r] = 300.0f + 0.05f * static_cast<float>(r);
        float* row = d.m_3DData[r];
        for (int c = 0; c < kMaxCols; ++c)
            row[c] = static_cast<float>(20 + (r * 7 + c * 13) % 37 + ((r / 64 + c / 32) % 5 == 0 ? 400 : 0));
    }
    d.m_3DHeader[338] = kMaxRows & 0xFF;
    d.m_3DHeader[339] = kMaxRows >> 8;
    d.m_3DHeader[288] = kMaxCols & 0xFF;
    d.m_3DHeader[289] = kMaxCols >> 8;
    d.m_3DRegionStart = 0;
    d.m_3DRegionEnd = kMaxCols - 1;
    d.m_3DCurRow = d.m_3DCurCol = 0;
    d.m_strTitle3D = "/tmp/full-spectrum.orx";  // a spectrum read from a file (fusion refuses none)
    d.m_points = kMaxRows;
    d.m_2DFiles = 0;
    d.m_bContour = 0;
    d.UpdateRanges();
}

}  // namespace orvex::bench
