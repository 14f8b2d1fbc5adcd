// The 2D processing commands at full size, through the commands themselves
// (dialogs answered OK with the values they show, undo snapshot included):
// region arithmetic over 1,024 stored curves of 8,192 points, smoothing and
// noise removal of an 8,192-point curve, and the region clear of an 8192 x
// 2048 spectrum; beside each, one pass over the data it touches (a copy of
// the same bytes).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "document/COrvexDoc.h"
#include "ProcessingBench.h"
#include "processing2d/Commands2D.h"

namespace {

using namespace orvex;
using bench::MedianMs;

// One read and one write of `bytes` bytes.
double PassMs(std::size_t bytes) {
    std::vector<char> a(bytes, 1), b(bytes);
    return MedianMs(5, [&] { std::memcpy(b.data(), a.data(), bytes); });
}

}  // namespace

int main() {
    bench::CEntryUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
    for (int c = 0; c < kMaxCurves; ++c) {
        for (int i = 0; i < kMaxPoints; ++i) {
            d.m_2DX[c][i] = 300.0f + 0.05f * static_cast<float>(i);
            d.m_2DY[c][i] = static_cast<float>((i * 37 + c) % 1000);
        }
        d.m_2DPoints[c] = kMaxPoints;
        d.m_2DStartPoints[c] = 0;
        d.m_2DEndPoints[c] = kMaxPoints - 1;
    }
    d.m_2DFiles = kMaxCurves;
    d.m_2DPrevCurve = 0;
    d.LoadCurve(0);
    d.UpdateRanges();
    d.m_calcOp = 0;
    d.m_calcValue = 1;
    d.m_calcCurrentOnly = 0;
    const std::size_t store = sizeof(float) * kMaxCurves * kMaxPoints;
    std::printf("region arithmetic, 1024 curves x 8192 points: %.1f ms (one pass over the counts: %.1f ms)\n",
                MedianMs(5, [&] { OnRegionCalculation(d); }), PassMs(store));
    const std::size_t curve = sizeof(float) * kMaxPoints;
    std::printf("smoothing, 8192 points: %.3f ms (one pass: %.4f ms)\n", MedianMs(21, [&] { OnSmooth2D(d); }),
                PassMs(curve));
    std::printf("noise removal, 8192 points: %.3f ms\n", MedianMs(21, [&] { OnRemoveNoise(d); }));

    d.m_b3D = 1;
    d.m_3DRows = kMaxRows;
    d.m_3DCols = kMaxCols;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) d.m_3DData[r][c] = static_cast<float>((r + c) % 500);
    d.UpdateRanges();
    d.m_3DRegionStart = 0;
    d.m_3DRegionEnd = kMaxCols - 1;
    const std::size_t matrix = sizeof(float) * kMaxRows * kMaxCols;
    std::printf("region clear, 8192 x 2048 spectrum: %.1f ms (one pass over the matrix: %.1f ms)\n",
                MedianMs(5, [&] { OnClearInsideRegion(d); }), PassMs(matrix));
    std::printf("  of which the undo snapshot: %.1f ms\n", MedianMs(5, [&] { d.TakeUndoSnapshot(32822); }));
    return 0;
}
