// The figure for publication as files: PNG at its size and resolution, SVG
// and PDF with their texts, the contour map as an image with vector axes,
// what cannot be drawn, and the window's export command.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cstdio>
#include <memory>

#include "FakeUi.h"
#include "SampleData.h"
#include "TempDir.h"
#include "document/COrvexDoc.h"
#include "picture/ExportCommand.h"
#include "picture/FigureExport.h"
#include "picture/PictureWindow.h"
#include "view/COrvexView.h"

namespace orvex {
namespace {

// The Qt application of the whole run, on Qt's offscreen platform (the
// test environment sets it), gone before the program ends so that the leak
// check sees what the font library keeps with it given back.
class CQtApplication : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "picture_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
::testing::Environment* const kQtApplication = ::testing::AddGlobalTestEnvironment(new CQtApplication);

// The sample files opened in a document with a view.
class Picture : public ::testing::Test {
protected:
    void Open(const char* sample) {
        WriteSampleFiles(dir.Path(), ui);
        ASSERT_NE(doc->OnOpenDocument(dir.File(sample)), 0);
    }
    // Every text of an SVG file, one after another.
    static std::string SvgText(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return {};
        std::string bytes;
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
        QXmlStreamReader xml(QByteArray::fromStdString(bytes));
        std::string text;
        // Qt writes a text in runs of one font each (the Chinese in its own):
        // the runs are joined, the white space between elements left out.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
                text += xml.text().toString().toStdString();
        return xml.hasError() ? "not XML: " + xml.errorString().toStdString() : text;
    }
    test::CTempDir dir;
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    CPictureWindow window;
    COrvexView view{*doc, window};
};

TEST_F(Picture, PngHasTheChosenSizeResolutionAndAWhitePage) {
    Open("glow-lif-fitted.orx");
    const std::string path = dir.File("a.png");
    ASSERT_EQ(ExportFigure(view, FigureOptionsOf(*doc), {160, 100, 300}, path), "");
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1890);  // 160 mm at 300 DPI
    EXPECT_EQ(image.height(), 1181);
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    // The first peak in the palette's orange, the sum in black.
    int orange = 0, black = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 130 && qGreen(p) < 180 && qBlue(p) < 40) ++orange;
            if (qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30) ++black;
        }
    EXPECT_GT(orange, 50);
    EXPECT_GT(black, 500);
}

TEST_F(Picture, SvgAndPdfHoldTheAxisTitlesAndTheLegendAsText) {
    Open("glow-lif-fitted.orx");
    CFigureOptions o = FigureOptionsOf(*doc);
    o.residuals = true;
    ASSERT_EQ(ExportFigure(view, o, {160, 100, 300}, dir.File("a.svg")), "");
    const std::string svg = SvgText(dir.File("a.svg"));
    for (const char* text :
         {"温度 (K)", "强度 (计数)", "峰 1: Tm = ", "峰 2: Tm = ", "拟合和", "glow-lif-fitted.orx", "残差", "400"})
        EXPECT_NE(svg.find(text), std::string::npos) << text << " in " << svg;

    ASSERT_EQ(ExportFigure(view, o, {120, 80, 150}, dir.File("a.pdf")), "");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF's text is not checked";
    const std::string command = "pdftotext '" + dir.File("a.pdf") + "' '" + dir.File("a.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::uint8_t> t = test::ReadAll(dir.File("a.txt"));
    const std::string pdf(t.begin(), t.end());
    for (const char* text : {"温度 (K)", "强度 (计数)", "拟合和"}) EXPECT_NE(pdf.find(text), std::string::npos) << text;
}

TEST_F(Picture, ContourMapIsAnImageUnderVectorAxesAndScale) {
    Open("spectrum-lif.orx");
    CFigureOptions o;
    o.contour = true;
    o.contourToData = true;
    ASSERT_EQ(ExportFigure(view, o, {160, 100, 100}, dir.File("m.svg")), "");
    const std::string svg = SvgText(dir.File("m.svg"));
    EXPECT_NE(svg.find("波长 (nm)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("强度 (计数)"), std::string::npos);
    const std::vector<std::uint8_t> b = test::ReadAll(dir.File("m.svg"));
    EXPECT_NE(std::string(b.begin(), b.end()).find("<image"), std::string::npos);
    EXPECT_GT(view.m_contourRangeMax, view.m_contourRangeMin + 10);  // scaled to the data
}

TEST_F(Picture, WhatCannotBeDrawnOrWrittenIsSaid) {
    Open("glow-lif-fitted.orx");
    const CFigureOptions o = FigureOptionsOf(*doc);
    EXPECT_EQ(ExportFigure(view, o, {160, 100, 300}, dir.File("a.gif")),
              "the file's extension is none of .png, .svg and .pdf");
    EXPECT_NE(ExportFigure(view, o, {160, 100, 1201}, dir.File("a.png")), "");
    EXPECT_NE(ExportFigure(view, o, {5, 100, 300}, dir.File("a.png")), "");
    EXPECT_EQ(ExportFigure(view, o, {160, 100, 300}, dir.File("no/folder/a.png")).rfind("not written", 0), 0u);
    doc->m_points = 0;
    EXPECT_EQ(ExportFigure(view, o, {160, 100, 300}, dir.File("e.png")), "the curve has no points");
    EXPECT_TRUE(test::ReadAll(dir.File("e.png")).empty());  // nothing written
}

TEST_F(Picture, TheExportCommandAsksForTheFileAndTheSize) {
    Open("glow-lif-fitted.orx");
    ui.saveAnswers.push_back(dir.File("w.png"));
    ui.dialogAnswers.push_back([](DialogForm& form) {
        EXPECT_EQ(form.caption, "导出图形");
        return !ValidateForm(form, {{1, "80", 0}, {2, "60", 0}, {3, "100", 0}}).has_value();
    });
    CPictureSize size;
    OnExportPicture(*doc, view, size);
    EXPECT_EQ(ui.calls.front().options.initialName, "glow-lif-fitted");
    EXPECT_EQ(size.dpi, 100);  // kept for the next export
    QImage image(QString::fromStdString(dir.File("w.png")));
    EXPECT_EQ(image.width(), 315);
    EXPECT_EQ(image.height(), 236);
    // A folder that does not exist: a message, nothing else.
    ui.saveAnswers.push_back(dir.File("no/w.svg"));
    ui.dialogAnswers.push_back([](DialogForm&) { return true; });
    OnExportPicture(*doc, view, size);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("导出图形失败", 0), 0u);
}

}  // namespace
}  // namespace orvex
