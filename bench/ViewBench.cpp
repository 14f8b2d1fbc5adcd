// Drawing speed of the view on the desktop's own surface (a 1920 x 1080
// back buffer): a full 2D redraw at the largest sizes, the contour map of a
// 2048 x 2048 spectrum, and one cursor move as a held arrow key makes it.
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "picture/QtSurface.h"
#include "TenPeakFit.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "view/COrvexView.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

class CBenchWindow : public ViewWindow {
public:
    QImage buffer{1920, 1080, QImage::Format_RGB32};
    std::unique_ptr<CQtSurface> live;
    CTextSize WindowSize() const override { return {buffer.width(), buffer.height()}; }
    CTextSize ScreenSize() const override { return {1920, 1080}; }
    Surface& BeginLiveDrawing() override {
        live = std::make_unique<CQtSurface>(buffer);
        return *live;
    }
    void EndLiveDrawing() override { live.reset(); }
    void SetControlText(int, const std::string&) override {}
    std::string ControlText(int) const override { return {}; }
    void SetControlFocus(int) override {}
};

template <typename F>
double MeanMs(int runs, F f) {
    f();  // warm up
    const auto t0 = Clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CBatchUi ui(nullptr);
    auto doc = std::make_unique<COrvexDoc>(ui);
    CBenchWindow window;
    COrvexView view(*doc, window);
    view.m_bFirstRedraw = false;

    // 100 stored curves of 8192 points, the current one with 10 peaks.
    for (int c = 0; c < 100; ++c) {
        for (int i = 0; i < kMaxPoints; ++i) {
            doc->m_2DX[c][i] = 300.0f + i * 0.05f;
            doc->m_2DY[c][i] = 1000.0f * std::exp(-std::pow((i - 4000.0f - c * 10) / 900.0f, 2)) + c;
        }
        doc->m_2DPoints[c] = kMaxPoints;
        doc->m_2DEndPoints[c] = kMaxPoints - 1;
    }
    doc->m_2DFiles = 100;
    doc->m_2DPrevCurve = 0;
    doc->LoadCurve(0);
    bench::SetTenFirstOrderPeaks(*doc);
    doc->m_bShowAll2D = 1;
    const double redraw = MeanMs(10, [&] {
        CQtSurface s(window.buffer);
        view.Redraw(s);
    });
    std::printf("full redraw, 8192-point curve with 10 fitted peaks, show-all over 100 curves: %.1f ms\n", redraw);

    // One cursor move of a held arrow key (erase and draw the cursor, the
    // status texts and the data summary), with a full 8192 x 2048 spectrum
    // held beside the curves: in 2D, then in 3D.
    doc->m_3DRows = kMaxRows;
    doc->m_3DCols = kMaxCols;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) doc->m_3DData[r][c] = static_cast<float>((r * 13 + c * 7) % 120);
    doc->UpdateRanges();
    // Enter sets the cursor; each run puts it back and presses Right.
    auto cursorMoveMs = [&](int& position) {
        view.OnKeyDown(vk::kReturn);
        return MeanMs(200, [&] {
            view.OnKeyUp();
            position = 100;
            view.OnKeyDown(vk::kRight);
        });
    };
    std::printf("one cursor move in 2D, full spectrum held (no full redraw): %.3f ms\n",
                cursorMoveMs(doc->m_2DPrevPoint));
    doc->m_b3D = 1;
    {
        CQtSurface s(window.buffer);
        view.Redraw(s);
    }
    std::printf("one cursor move in 3D, full spectrum: %.3f ms\n", cursorMoveMs(doc->m_3DCurCol));

    // The contour map of a full-size square spectrum.
    doc->m_bContour = 1;
    doc->m_3DRows = doc->m_3DCols = 2048;
    doc->MarkSpectrumChanged();
    for (int r = 0; r < 2048; ++r)
        for (int c = 0; c < 2048; ++c) doc->m_3DData[r][c] = static_cast<float>((r * 13 + c * 7) % 120);
    const double contour = MeanMs(5, [&] {
        CQtSurface s(window.buffer);
        view.Redraw(s);
    });
    std::printf("contour display, 2048 x 2048 spectrum on a 1920 x 1080 window: %.1f ms\n", contour);
    return 0;
}
