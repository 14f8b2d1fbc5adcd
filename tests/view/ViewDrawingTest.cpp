// Geometry, axes and labels, the 2D display, the 3D curves, the contour map
// and the heating curve, checked on a recording surface.
#include <gtest/gtest.h>

#include <cmath>

#include "ViewTestUtil.h"
#include "platform/Format.h"
#include "document/HeaderLayout.h"
#include "view/AxisTicks.h"
#include "view/ColourRamp.h"

namespace orvex {
namespace {

using test::CRecordingSurface;
using test::CViewFixture;

TEST(ViewGeometry, PlotAndOriginFollowTheWindow) {
    const CPlotGeometry g = ComputePlotGeometry(900, 600);
    EXPECT_EQ(g.plotW, 600);
    EXPECT_EQ(g.plotH, 480);
    EXPECT_EQ(g.ox, 150);
    EXPECT_EQ(g.oy, 520);
    CViewFixture f;
    f.AddCurve(100, [](int i) { return i; });
    f.Redraw();
    EXPECT_EQ(f.surface.ox, 150);
    EXPECT_EQ(f.surface.oy, 520);
    const auto& axis = f.surface.lines[1];
    EXPECT_EQ(axis.x1, 0);
    EXPECT_EQ(axis.y1, -1);
    EXPECT_EQ(axis.x2, 600);
    EXPECT_EQ(axis.y2, -1);
    EXPECT_EQ(f.surface.fills[0].colour, f.doc->m_bkColor);
    EXPECT_TRUE(f.surface.fills[0].device);
    // The labels are written in bold Times New Roman, 16 pixels high on a
    // 1080-pixel screen; the redraw ends with the view's fixed-pitch font.
    ASSERT_GE(f.surface.fonts.size(), 2u);
    const auto& label = f.surface.fonts[1];
    EXPECT_EQ(label.face, "Times New Roman");
    EXPECT_EQ(label.height, 16);
    EXPECT_EQ(label.weight, 700);
    EXPECT_TRUE(f.surface.fonts.back().stockFixed);
}

TEST(ViewAxes, LinearLimitsAndLabels) {
    CViewFixture f;
    f.AddCurve(3, [](int i) { return i == 0 ? -7 : 100; });
    f.doc->m_bXAsChannel = 0;
    // Stored temperatures 25 ... 397: the axis runs from 20 to 400.
    f.doc->m_2DX[0][0] = 25;
    f.doc->m_2DX[0][1] = 397;
    f.doc->m_2DX[0][2] = 200;
    f.doc->UpdateRanges();
    f.Redraw();
    EXPECT_EQ(f.view.m_xMin, 20.0f);
    EXPECT_EQ(f.view.m_xMax, 400.0f);
    EXPECT_EQ(f.view.m_yMin, 0.0f);  // -7 / 10 rounds toward zero
    EXPECT_EQ(f.view.m_yMax, 110.0f);
    // Labels at round values inside the limits, the X title after them.
    const auto labels = f.surface.TextsAtY(-10);
    EXPECT_EQ(labels, (std::vector<std::string>{"50", "100", "150", "200", "250", "300", "350", "400", "温度 (K)"}));
    // Y labels end 15 pixels left of the axis and are centred on their tick.
    const auto& y0 = f.surface.texts[8];
    EXPECT_EQ(y0.text, "0");
    EXPECT_EQ(y0.x, -15 - 8);
    EXPECT_EQ(y0.y, 8);
    EXPECT_EQ(f.surface.texts[13].text, "100");
    EXPECT_EQ(f.surface.texts[13].y, f.view.m_plotH * 100 / 110 + 8);
    EXPECT_EQ(f.surface.texts.back().text, "强度 (计数)");  // above the Y axis
}

// Values a reader accepts never overflow the limits: 3e9 counts or degrees
// saturate their integer range, and the limits are worked out in 64 bits.
// NaN and infinite values are drawn off the plot.
TEST(ViewAxes, HugeNanAndInfiniteValuesKeepTheLimitsFinite) {
    const struct {
        float x, y;
        float xMax, yMax;
    } cases[] = {
        {300, 3e9f, 310, 2147483650.0f},
        {3e9f, 7, 2147483650.0f, 10},
        {-3e9f, -3e9f, -2147483630.0f, -2147483630.0f},
    };
    for (const auto& c : cases) {
        CViewFixture f;
        f.AddCurve(1, [&](int) { return c.y; });
        f.doc->m_2DX[0][0] = c.x;
        f.doc->m_bXAsChannel = 0;
        f.doc->LoadCurve(0);
        f.Redraw();
        EXPECT_EQ(f.view.m_xMax, c.xMax) << c.x;
        EXPECT_EQ(f.view.m_yMax, c.yMax) << c.y;
    }
    CViewFixture f;
    const float odd[] = {std::nanf(""), INFINITY, -INFINITY, 5};
    f.AddCurve(4, [&](int i) { return odd[i]; });
    for (int i = 0; i < 4; ++i) f.doc->m_2DX[0][i] = odd[3 - i];
    f.doc->m_bXAsChannel = 0;
    f.doc->LoadCurve(0);
    for (int log : {0, 1}) {
        f.doc->m_bLogX = f.doc->m_bLogY = log;
        f.Redraw();
        for (float v : {f.view.m_xMin, f.view.m_xMax, f.view.m_yMin, f.view.m_yMax})
            EXPECT_TRUE(std::isfinite(v)) << "log " << log;
        EXPECT_LT(f.view.m_yMin, f.view.m_yMax) << "log " << log;
    }
}

TEST(ViewAxes, LogarithmicAxesAndTheirEdgeCases) {
    CViewFixture f;
    f.AddCurve(3, [](int i) { return i; });
    f.doc->m_bXAsChannel = 0;
    f.doc->m_bLogX = 1;
    f.doc->m_2DX[0][0] = 25;
    f.doc->m_2DX[0][1] = 397;
    f.doc->m_2DX[0][2] = 100;
    f.doc->UpdateRanges();
    f.Redraw();
    EXPECT_FLOAT_EQ(f.view.m_xMin, std::log10(25.0f));
    EXPECT_FLOAT_EQ(f.view.m_xMax, std::log10(397.0f) + 1);
    EXPECT_EQ(f.view.m_xDivisions, 2);
    // Labels at the whole decades inside the axis, then the title.
    EXPECT_EQ(f.surface.TextsAtY(-10), (std::vector<std::string>{"100", "1000", "温度 (K)"}));
    // After switching it off the linear axis keeps two divisions; its
    // labels are the round values of 20..400.
    f.doc->m_bLogX = 0;
    f.Redraw();
    EXPECT_EQ(f.view.m_xDivisions, 2);
    EXPECT_EQ(f.surface.TextsAtY(-10).size(), 9u);

    // A lower limit of 0 (counts often start there) and a maximum below the
    // minimum: the loops end and the axis spans at least one decade.
    struct Case {
        int lo, hi;
        float expectMin, expectMax;
    };
    const Case cases[] = {{0, 1000, 0, 4}, {-5, 0, std::log10(5.0f), std::log10(5.0f) + 1}, {-100, 10, 2, 3}};
    for (const auto& c : cases) {
        CViewFixture g;
        g.AddCurve(2, [&](int i) { return i == 0 ? c.lo : c.hi; });
        g.doc->m_bLogY = 1;
        g.Redraw();
        EXPECT_FLOAT_EQ(g.view.m_yMin, c.expectMin) << c.lo << " " << c.hi;
        EXPECT_FLOAT_EQ(g.view.m_yMax, c.expectMax) << c.lo << " " << c.hi;
        EXPECT_GE(g.view.m_yDivisions, 1);
        EXPECT_LE(g.surface.texts.size(), 40u);
    }
}

// Counts up to 93475 on channel numbers: one format, round values.
TEST(ViewAxes, RoundYLabelsInOneFormatAndChannelTitle) {
    CViewFixture f;
    f.AddCurve(256, [](int i) { return i * 93475.0 / 255; });
    f.Redraw();
    std::vector<std::string> left;
    for (const auto& t : f.surface.texts)
        if (t.x < 0 && t.y > -10 && t.text != "强度 (计数)") left.push_back(t.text);
    EXPECT_EQ(left, (std::vector<std::string>{"0", "10000", "20000", "30000", "40000", "50000", "60000", "70000",
                                              "80000", "90000"}));
    EXPECT_EQ(f.surface.TextsAtY(-10).back(), "道数");
}

TEST(View2D, EmptyRegionIsRepairedToTheWholeCurve) {
    CViewFixture f;
    f.AddCurve(40, [](int i) { return i; });
    f.doc->m_2DStartPoint = f.doc->m_2DEndPoint = 7;
    f.Redraw();
    EXPECT_EQ(f.doc->m_2DStartPoint, 0);
    EXPECT_EQ(f.doc->m_2DEndPoint, 39);
}

TEST(View2D, PointsShowTheRegion) {
    CViewFixture f;
    // No stored curve: nothing is drawn, whatever the working copy holds.
    f.doc->m_points = 30;
    for (int i = 0; i < 30; ++i) f.doc->m_y[i] = 5.0f;
    f.Redraw();
    EXPECT_TRUE(f.surface.pixels.empty());

    f.AddCurve(30, [](int i) { return i == 29 ? 0 : 50; });
    f.doc->m_2DStartPoint = 10;
    f.doc->m_2DEndPoint = 20;
    f.Redraw();
    const int y = 50 * 480 / 60;  // Y axis 0..60
    auto xOf = [](int g) { return g * 600 / 30; };
    EXPECT_EQ(f.surface.PixelAt(xOf(10) - 1, y)->colour, RGB(255, 255, 255));
    EXPECT_EQ(f.surface.PixelAt(xOf(20), y + 1)->colour, RGB(255, 255, 255));
    EXPECT_EQ(f.surface.PixelAt(xOf(21), y)->colour, RGB(180, 180, 180));
    EXPECT_EQ(f.surface.PixelAt(xOf(0), y), nullptr);  // channel 0 gets no marker
    // The region status while no peak exists: the curve index counts from 0.
    EXPECT_EQ(f.doc->m_strStatus1, "已打开1条曲线\t当前曲线：0\t选定区域面积550 ");
}

TEST(View2D, FittedPeaksAndTheirPens) {
    CViewFixture f;
    f.AddCurve(60, [](int i) { return i; });
    f.doc->m_fitFunc = 3;  // Gaussians
    f.doc->m_fitpeaknum = 2;
    const double a[2][4] = {{0, 50, 320, 5}, {0, 80, 340, 8}};
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 4; ++k) f.doc->m_a[ParamIndex(p, k)] = a[p][k];
    f.doc->m_fitCurPeak = 1;
    f.doc->m_strStatus1 = "old";
    f.Redraw();
    const int segments = 59;                                         // one line per channel step of the region
    EXPECT_EQ(f.surface.LinesWithPen(f.doc->m_penCurve), segments);  // peak 0
    EXPECT_EQ(f.surface.LinesWithPen(f.doc->m_penRed), segments);    // the selected peak 1
    EXPECT_GE(f.surface.LinesWithPen(f.doc->m_penAxis), segments);   // the sum, with the axes
    EXPECT_EQ(f.surface.LinesWithPen(CPen{1, 0xA0A0A0}), 0);         // no background term
    // A background term is drawn under the peaks in grey and is part of the sum.
    f.doc->m_fitBackground = kLinearBackground;
    f.doc->m_a[kBackgroundSlot] = 5;
    f.doc->m_a[kBackgroundSlot + 1] = 0.01;
    f.Redraw();
    EXPECT_EQ(f.surface.LinesWithPen(CPen{1, 0xA0A0A0}), segments);
    EXPECT_FLOAT_EQ(f.doc->m_fitY[10] - f.doc->m_fitPeakY[0][10] - f.doc->m_fitPeakY[1][10],
                    5 + 0.01f * f.doc->m_x[10]);
    // Chosen in the fit bar (one past the last peak), the background is red
    // and both peaks are drawn as peaks; the sum keeps its pen.
    f.doc->m_fitCurPeak = 2;
    f.Redraw();
    EXPECT_EQ(f.surface.LinesWithPen(f.doc->m_penRed), segments);
    EXPECT_EQ(f.surface.LinesWithPen(CPen{1, 0xA0A0A0}), 0);
    EXPECT_EQ(f.surface.LinesWithPen(f.doc->m_penCurve), 2 * segments);
    EXPECT_GE(f.surface.LinesWithPen(f.doc->m_penAxis), segments);
    f.doc->m_fitCurPeak = 1;
    // The chosen peak is drawn after the sum, above it.
    f.Redraw();
    std::size_t lastRed = 0, lastSum = 0;
    for (std::size_t i = 0; i < f.surface.lines.size(); ++i) {
        if (f.surface.lines[i].pen.colour == f.doc->m_penRed.colour) lastRed = i;
        if (f.surface.lines[i].pen.colour == f.doc->m_penAxis.colour && f.surface.lines[i].x1 > 0) lastSum = i;
    }
    EXPECT_GT(lastRed, lastSum);
    // The status line shows this fitted curve's region status.
    EXPECT_EQ(f.ui.statusLine,
              Format("已打开1条曲线\t当前曲线：0\t选定区域面积%g ", static_cast<double>(f.doc->RegionArea())));
}

// The residual strip: the glow curve's plot gives up its bottom quarter and
// a gap for its labels; the strip has its own scale and title.
TEST(View2D, ResidualStripUnderTheFittedCurve) {
    CViewFixture f;
    f.AddCurve(60, [](int i) { return 100 + i; });
    f.doc->m_fitFunc = 3;
    f.doc->m_fitpeaknum = 1;
    const double a[4] = {0, 50, 320, 5};
    for (int k = 0; k < 4; ++k) f.doc->m_a[ParamIndex(0, k)] = a[k];
    f.Redraw();
    const int fullHeight = f.view.m_plotH;
    f.doc->OnToggleDisplay(32923);
    f.Redraw();
    EXPECT_EQ(f.view.m_plotH, fullHeight - ResidualStripHeight(fullHeight) - kResidualStripGap);
    EXPECT_EQ(f.surface.oy, ComputePlotGeometry(900, 600).oy - ResidualStripHeight(fullHeight) - kResidualStripGap);
    bool title = false;
    for (const auto& t : f.surface.texts) title = title || t.text == "残差 y − f（σ = 1）";
    EXPECT_TRUE(title);
    // Without peaks there is no strip.
    f.doc->m_fitpeaknum = 0;
    f.Redraw();
    EXPECT_EQ(f.view.m_plotH, fullHeight);
}

TEST(View2D, ShowAllDrawsTheOtherCurvesInTheirColours) {
    CViewFixture f;
    f.AddCurve(10, [](int) { return 25; });
    f.AddCurve(10, [](int i) { return 20 + i; });
    f.doc->m_bShowAll2D = 1;
    f.Redraw();
    // Curve 0 (not current) in a colour none of the current curve's.
    const COLORREF c0 = OtherCurveColour(0);
    for (const COLORREF current : {RGB(255, 255, 255), RGB(180, 180, 180), RGB(0, 150, 0)}) EXPECT_NE(c0, current);
    int coloured = 0;
    for (const auto& p : f.surface.pixels) coloured += p.colour == c0;
    EXPECT_EQ(coloured, 10);
    EXPECT_NE(OtherCurveColour(1), c0);
}

TEST(View3D, VerticalScaleAndRegionPens) {
    struct Case {
        float max;
        int halvings;
        float yMax;
    };
    const Case cases[] = {{5, 0, 21}, {5, 1, 11}, {100, 0, 111}, {1000, 0, 1101}};
    for (const auto& c : cases) {
        CViewFixture f;
        f.doc->m_b3D = 1;
        f.doc->m_3DRows = 1;
        f.doc->m_3DCols = 300;
        f.doc->m_3DData[0][7] = c.max;
        f.view.m_3DHalvings = c.halvings;
        f.Redraw();
        EXPECT_EQ(f.view.m_yMax, c.yMax) << c.max;
    }
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 1;
    f.doc->m_3DCols = 300;
    f.doc->m_3DRegionStart = 100;
    f.doc->m_3DRegionEnd = 200;
    f.Redraw();
    int axisSegments = 0;
    for (const auto& l : f.surface.lines)
        if (l.pen.colour == f.doc->m_penAxis.colour && l.x2 - l.x1 == 2 && l.y1 == l.y2 && l.y1 == 0) ++axisSegments;
    EXPECT_EQ(axisSegments, 100);  // columns 100 ... 199 start a region segment
}

TEST(View3D, ContourColoursLimitsAndLabels) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_bContour = 1;
    f.doc->m_3DRows = 1;
    f.doc->m_3DCols = 5;
    const float values[5] = {49.9f, 100, 101, -1, -2};
    for (int c = 0; c < 5; ++c) f.doc->m_3DData[0][c] = values[c];
    f.Redraw();
    ASSERT_EQ(f.surface.images.size(), 1u);
    const auto& img = f.surface.images[0];
    ASSERT_EQ(img.w, 5);
    EXPECT_EQ(img.pixels[0], ContourRampColour(50));
    EXPECT_EQ(img.pixels[1], ContourRampColour(100));
    EXPECT_EQ(img.pixels[2], RGB(255, 255, 255));
    EXPECT_EQ(img.pixels[3], ContourRampColour(0));
    EXPECT_EQ(img.pixels[4], RGB(0, 0, 0));
    EXPECT_EQ(f.window.controls[1133], "-2-101");
    // A range narrower than 10 is widened.
    f.window.controls[1132] = "50";
    f.window.controls[1134] = "55";
    f.view.OnApplyContourLimits();
    f.Redraw();
    EXPECT_EQ(f.window.controls[1134], "60");
    EXPECT_EQ(f.window.controls[1132], "50");
    // The colour bar's labels for 0 ... 1000.
    f.window.controls[1132] = "0";
    f.window.controls[1134] = "1000";
    f.view.OnApplyContourLimits();
    f.Redraw();
    EXPECT_EQ(f.window.controls[1142], "0");
    EXPECT_EQ(f.window.controls[1143], "250");
    EXPECT_EQ(f.window.controls[1145], "500");
    EXPECT_EQ(f.window.controls[1144], "750");
    EXPECT_EQ(f.window.controls[1146], "1000");
    // A box without a number keeps its limit; full range takes the extremes.
    f.window.controls[1134] = "abc";
    f.view.OnApplyContourLimits();
    EXPECT_EQ(f.view.m_contourRangeMax, 1000);
    f.view.OnFullContourRange();
    EXPECT_EQ(f.view.m_contourRangeMax, 101);
    EXPECT_EQ(f.view.m_contourRangeMin, -2);
}

// The contour map's redraw shows the cell at the cursor as the data are now
// (after a cropping pipeline, not the wavelength the cell had before), and
// a cursor past the columns shows the last one.
TEST(View3D, TheContourRedrawShowsTheCellAsItIsNow) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_bContour = 1;
    f.doc->m_3DRows = 2;
    f.doc->m_3DCols = 4;
    for (int c = 0; c < 4; ++c) f.doc->m_3DXAxis[c] = 300.0f + 100.0f * static_cast<float>(c);
    f.Redraw();
    EXPECT_NE(f.ui.statusLine.find("波长=300.00"), std::string::npos) << f.ui.statusLine;
    f.doc->m_3DXAxis[0] = 350;  // as the window 350..650 leaves it
    f.Redraw();
    EXPECT_NE(f.ui.statusLine.find("波长=350.00"), std::string::npos) << f.ui.statusLine;
    f.doc->m_3DCurCol = 9;
    f.Redraw();
    EXPECT_NE(f.ui.statusLine.find("波长=600.00"), std::string::npos) << f.ui.statusLine;
}

TEST(View3D, ContourOfAMatrixLargerThanThePlotKeepsNarrowPeaks) {
    CViewFixture f;
    f.window.size = {300, 250};  // plot 200 x 130
    f.doc->m_b3D = 1;
    f.doc->m_bContour = 1;
    f.doc->m_3DRows = 1000;
    f.doc->m_3DCols = 2000;
    f.doc->m_3DData[777][1333] = 90;  // one cell
    f.Redraw();
    const auto& img = f.surface.images.at(0);
    EXPECT_EQ(img.w, 200);
    EXPECT_EQ(img.h, 130);
    int hot = 0;
    for (COLORREF c : img.pixels) hot += c == ContourRampColour(90);
    EXPECT_EQ(hot, 1);
    EXPECT_EQ(img.pixels[static_cast<std::size_t>(777 * 130 / 1000) * 200 + 1333 * 200 / 2000], ContourRampColour(90));
    // The last labels name the last column and row.
    f.doc->m_3DXAxis[1999] = 798;
    f.Redraw();
    const auto bottom = f.surface.TextsAtY(-10);
    ASSERT_GE(bottom.size(), 2u);
    EXPECT_EQ(bottom[bottom.size() - 2], "798.0 ");
    EXPECT_EQ(bottom.back(), "波长 (nm)");  // the axis title after the labels
}

// A spectrum's row on screen: ticks at round wavelengths placed between the
// columns around them, round intensities, and the titles; an axis that does
// not rise steadily keeps the labels at the divisions.
TEST(View3D, RowLabelsAtRoundValuesOfTheAxis) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 1;
    f.doc->m_3DCols = 300;
    for (int c = 0; c < 300; ++c) {
        f.doc->m_3DXAxis[c] = 301.0f + 1.5f * static_cast<float>(c);
        f.doc->m_3DData[0][c] = static_cast<float>(c);
    }
    f.Redraw();
    const auto bottom = f.surface.TextsAtY(-10);
    EXPECT_EQ(bottom, (std::vector<std::string>{"350", "400", "450", "500", "550", "600", "650", "700", "波长 (nm)"}));
    // 400 nm lies at column 66, pixel 66 * 600 / 300.
    const CPlacedTicks t = AxisValueTicks(f.doc->m_3DXAxis, 300, 600, 10);
    ASSERT_EQ(t.pixels.size(), 8u);
    EXPECT_EQ(t.pixels[1], 132);
    EXPECT_EQ(f.surface.texts.back().text, "强度 (计数)");
    const float falling[3] = {700, 650, 600}, bumpy[3] = {300, 310, 305};
    EXPECT_EQ(AxisValueTicks(falling, 3, 300, 2).labels, (std::vector<std::string>{"700", "650", "600"}));
    EXPECT_EQ(AxisValueTicks(falling, 3, 300, 2).pixels, (std::vector<int>{0, 100, 200}));
    EXPECT_TRUE(AxisValueTicks(bumpy, 3, 300, 5).pixels.empty());
    f.doc->m_3DXAxis[5] = f.doc->m_3DXAxis[4];
    f.Redraw();
    EXPECT_EQ(f.surface.TextsAtY(-10).size(), 12u);  // 11 divisions' labels and the title
}

// The reduced map against a cell-by-cell reference (each pixel the largest
// of the cells that map to it), and the data range against the scan that
// starts from the first cell, on matrices with negative, fractional and
// missing values.
TEST(View3D, ContourReductionAndDataRangeMatchACellByCellScan) {
    const float nan = std::nanf("");
    const struct {
        const char* name;
        int rows, cols;
        float first;   // cell 0, 0
        float offset;  // added to every other cell
    } cases[] = {
        {"wider and taller than the plot", 300, 517, 3.5f, 0},
        {"all below zero, a missing first cell", 140, 190, nan, -500.25f},
        {"all below zero", 131, 203, -700.5f, -800},
        {"one pixel per cell", 40, 60, 12, 0},
    };
    for (const auto& c : cases) {
        CViewFixture f;
        f.window.size = {300, 250};  // plot 200 x 130
        f.doc->m_b3D = 1;
        f.doc->m_bContour = 1;
        f.doc->m_3DRows = c.rows;
        f.doc->m_3DCols = c.cols;
        for (int r = 0; r < c.rows; ++r)
            for (int k = 0; k < c.cols; ++k)
                f.doc->m_3DData[r][k] =
                    c.offset + static_cast<float>((r * 37 + k * 11) % 97) * 0.75f + ((r + k) % 41 == 0 ? nan : 0.0f);
        f.doc->m_3DData[0][0] = c.first;
        f.view.m_contourRangeMin = -1000;
        f.view.m_contourRangeMax = 100;
        f.Redraw();
        const auto& img = f.surface.images.at(0);
        const int w = img.w, h = img.h;
        ASSERT_EQ(w, std::min(c.cols, 200)) << c.name;
        ASSERT_EQ(h, std::min(c.rows, 130)) << c.name;
        std::vector<float> top(static_cast<std::size_t>(w) * h, -3.4e38f);
        auto trunc = [](float v) { return v == v ? static_cast<int>(v) : 0; };
        int mx = trunc(c.first), mn = mx;
        for (int r = 0; r < c.rows; ++r)
            for (int k = 0; k < c.cols; ++k) {
                const float v = f.doc->m_3DData[r][k];
                float& cell = top[static_cast<std::size_t>(r * h / c.rows) * w + k * w / c.cols];
                if (v > cell) cell = v;
                if (v > mx) mx = trunc(v);
                if (v < mn) mn = trunc(v);
            }
        int differ = 0;
        for (std::size_t i = 0; i < top.size(); ++i) {
            const double t = (top[i] + 0.1 + 1000) / 1100 * 100;
            const int k = t > 1e6 ? 101 : !(t >= -1e6) ? -1 : static_cast<int>(t);
            differ += img.pixels[i] != (k > 100 ? RGB(255, 255, 255) : k < 0 ? RGB(0, 0, 0) : ContourRampColour(k));
        }
        EXPECT_EQ(differ, 0) << c.name;
        EXPECT_EQ(f.window.controls[1133], std::to_string(mn) + "-" + std::to_string(mx)) << c.name;
    }
}

TEST(ViewHeating, LinearHeatingCurveAndItsFit) {
    CViewFixture f;
    f.AddCurve(36, [](int) { return 10; });
    for (int g = 0; g < 36; ++g) f.doc->m_x[g] = 150.0f + 10.0f * g;  // 150 ... 500
    f.doc->m_bShowHeatCurve = 1;
    f.Redraw();
    const auto& first = f.surface.lines.at(2);  // after the two axis lines
    EXPECT_EQ(first.pen.colour, f.doc->m_penRed.colour);
    EXPECT_EQ(first.x1, 0);
    EXPECT_EQ(first.y1, 480 * 50 / 700);
    int lastX = 0, lastY = 0;
    for (const auto& l : f.surface.lines)
        if (l.pen.colour == f.doc->m_penRed.colour) {
            lastX = l.x2;
            lastY = l.y2;
        }
    EXPECT_EQ(lastX, 600 * 35 / 36);
    EXPECT_EQ(lastY, static_cast<int>(480 * (500.0 - 100) / 700));

    // With the fit: a green line through all red points; accepting keeps
    // the channels outside the region.
    f.doc->m_bTempFit = 1;
    f.doc->m_x[5] = 210.0f;  // off the line
    f.doc->m_2DStartPoint = 2;
    f.doc->m_2DEndPoint = 30;
    f.Redraw();
    EXPECT_EQ(f.surface.LinesWithPen(CPen{1, RGB(100, 255, 0)}), 1);
    f.view.OnAcceptFittedTemperature();
    EXPECT_NEAR(f.doc->m_x[5], 200.0f, 1.5f);
    EXPECT_EQ(f.doc->m_x[0], 150.0f);
    EXPECT_EQ(f.doc->m_x[35], 500.0f);
    float intercept = 0, slope = 0;
    const float xs[3] = {0, 1, 2}, ys[3] = {5, 7, 9};
    COrvexView::FitLine(3, xs, ys, intercept, slope);
    EXPECT_FLOAT_EQ(intercept, 5);
    EXPECT_FLOAT_EQ(slope, 2);
    // A one-channel region: the level of that temperature.
    COrvexView::FitLine(1, xs + 1, ys + 1, intercept, slope);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(intercept, 7.0f);
    // With the fit display off, accepting only redraws.
    f.doc->m_bTempFit = 0;
    const float before = f.doc->m_x[3];
    f.view.OnAcceptFittedTemperature();
    EXPECT_EQ(f.doc->m_x[3], before);
}

TEST(ViewHeating, CurveStartsAtItsFirstPointOnTheScale) {
    CViewFixture f;
    f.AddCurve(10, [](int) { return 10; });
    for (int g = 0; g < 10; ++g) f.doc->m_x[g] = 50.0f + 30.0f * g;  // 50, 80 below the scale
    f.doc->m_bShowHeatCurve = 1;
    f.Redraw();
    std::vector<CRecordingSurface::Line> heat;
    for (const auto& l : f.surface.lines)
        if (l.pen.colour == f.doc->m_penRed.colour) heat.push_back(l);
    ASSERT_EQ(heat.size(), 7u);  // channels 2 ... 9 joined
    EXPECT_EQ(heat[0].x1, 600 * 2 / 10);
    EXPECT_EQ(heat[0].y1, 480 * 10 / 700);
}

TEST(ViewHeating, NoTemperatureAxisInTheWavelengthOrientation) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 2;
    f.doc->m_3DCols = 2;
    f.doc->m_bShowHeatCurve = 1;
    f.Redraw();
    f.Redraw();
    const std::string message = "\r\n无法在该模式下显示升温曲线。请将X轴切换为温度后再试。";
    EXPECT_EQ(f.doc->m_strInfo, message + message);
}

TEST(ViewDocumentCommands, TogglesColoursAndTransposition) {
    CViewFixture f;
    f.doc->OnToggleDisplay(32883);
    EXPECT_EQ(f.doc->m_bLogX, 1);
    f.doc->OnToggleDisplay(32900);
    EXPECT_EQ(f.doc->m_bXAsChannel, 0);
    f.doc->m_bCursorSet = 1;
    f.doc->OnViewRedraw();
    EXPECT_EQ(f.doc->m_bCursorSet, 0);
    f.ui.colourAnswers = {std::nullopt, RGB(1, 2, 3)};
    f.doc->OnChooseColour(32798);
    EXPECT_EQ(f.doc->m_axisColor, 0x00FF00u);  // cancelled
    f.doc->OnChooseColour(32798);
    EXPECT_EQ(f.doc->m_axisColor, RGB(1, 2, 3));
    EXPECT_EQ(f.doc->m_penAxis.colour, RGB(1, 2, 3));
    EXPECT_EQ(f.doc->m_penAxis.width, 2);

    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 3;
    f.doc->m_3DCols = 2;
    f.doc->m_3DData[2][1] = 7;
    f.doc->m_3DYAxis[2] = 320;
    f.doc->m_3DRegionEnd = 1;
    f.doc->Transpose3D();
    EXPECT_EQ(f.doc->m_3DData[1][2], 7.0f);
    EXPECT_EQ(f.doc->m_3DXAxis[2], 320.0f);
    EXPECT_EQ(f.doc->m_3DRows, 2);
    EXPECT_EQ(f.doc->m_3DCols, 3);
    EXPECT_EQ(f.doc->m_bXIsTemp, 1);
    EXPECT_EQ(f.doc->m_3DRegionEndY, 1);
    f.doc->Transpose3D();
    EXPECT_EQ(f.doc->m_3DData[2][1], 7.0f);
    EXPECT_EQ(f.doc->m_bXIsTemp, 0);
    // More than 2048 rows cannot become columns: refused, nothing changes.
    f.doc->m_3DRows = 3000;
    f.doc->m_3DData[2500][1] = 4;
    f.doc->Transpose3D();
    EXPECT_EQ(f.doc->m_bXIsTemp, 0);
    EXPECT_EQ(f.doc->m_3DRows, 3000);
    EXPECT_EQ(f.doc->m_3DData[2500][1], 4.0f);
    EXPECT_EQ(f.ui.errorSounds, 1);
}

TEST(ViewPlayback, TransposesOnlyWhenTheAxisMustChange) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 4;
    f.doc->m_3DCols = 3;
    f.view.PlayBack3D(false);  // X already wavelength
    EXPECT_EQ(f.doc->m_bXIsTemp, 0);
    EXPECT_EQ(f.view.m_bWholeMatrixScale, 0);
    // All rows drawn on the live surface; the status names the last row.
    EXPECT_NE(f.doc->m_strStatus1.find("曲线数: 4"), std::string::npos);
    f.view.PlayBack3D(true);
    EXPECT_EQ(f.doc->m_bXIsTemp, 1);
    EXPECT_EQ(f.doc->m_3DRows, 3);
}

}  // namespace
}  // namespace orvex
