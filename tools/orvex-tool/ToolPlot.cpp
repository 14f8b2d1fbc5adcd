/*
 * Draws a picture file without a display, either from a chart already computed (WriteChartPicture)
 * or from the data of an input file (ToolPlot). Both check the extension of the output first, then
 * set up Qt offscreen, a document, a window and a view, and leave the drawing to ExportFigure,
 * whose returned text is empty on success. The view draws what the document or the analysis handed
 * to it holds, so that must be filled in before the export.
 */
#include "ToolPlot.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "FitOptions.h"
#include "ToolCommands.h"
#include "document/COrvexDoc.h"
#include "picture/FigureExport.h"
#include "picture/PictureWindow.h"
#include "platform/BatchUi.h"
#include "view/COrvexView.h"

namespace orvex {

namespace {

// Qt's own messages on standard error, but the notice that a desktop's
// runtime folder is missing, which says nothing to a batch run.
void QtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths:"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Qt's application object on the offscreen platform: drawn without a
// display, whatever the environment says.
class COffscreenQt {
public:
    // The platform is chosen when QGuiApplication is constructed, so the variable is set before
    // that, and overwritten (the 1) if the environment has another. The message handler also goes
    // in first, to catch messages from the start-up.
    COffscreenQt() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(QtMessages);
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

private:
    // QGuiApplication takes argc by reference and goes on using argv, so both live beside it as
    // members; m_app stands last to be destroyed first. The name needs 11 characters: ten and the
    // closing zero.
    int m_argc = 1;
    char m_name[11] = "orvex-tool";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace

bool WriteChartPicture(const CChart& chart, const std::string& path, const char* command, std::FILE* err) {
    if (PictureFormatOf(path) == PictureFormat::None) {
        std::fprintf(err, "orvex-tool %s: %s: the extension must be .png, .svg or .pdf\n", command, path.c_str());
        return false;
    }
    COffscreenQt qt;
    CBatchUi ui(err);
    auto doc = std::make_unique<COrvexDoc>(ui);
    CPictureWindow window;
    COrvexView view(*doc, window);
    CAnalysisOutcome shown;
    shown.chart = chart;
    shown.table = "-";  // a plot to show
    view.ShowAnalysis(shown);
    const std::string problem = ExportFigure(view, FigureOptionsOf(*doc), CPictureSize{}, path);
    if (!problem.empty()) std::fprintf(err, "orvex-tool %s: %s: %s\n", command, path.c_str(), problem.c_str());
    return problem.empty();
}

int ToolPlot(const std::vector<std::string>& args, std::FILE* err) {
    CFigureOptions o;
    o.fit = false;
    o.contourToData = true;
    CPictureSize size;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        double v = 0;
        // Puts the following argument into v and steps over it only when it is accepted. The range
        // test is a negated "within", so that NaN is refused too.
        auto value = [&](double lo, double hi) {
            if (i + 1 >= args.size() || !ToDouble(args[i + 1], v) || !(v >= lo && v <= hi)) {
                std::fprintf(err, "orvex-tool plot: %s needs a number from %g to %g\n", a.c_str(), lo, hi);
                return false;
            }
            ++i;
            return true;
        };
        if (a == "--fit") {
            o.fit = true;
        } else if (a == "--residuals") {
            o.fit = o.residuals = true;
        } else if (a == "--contour") {
            o.contour = true;
        } else if (a == "--heating") {
            o.heating = true;
        } else if (a == "--width" || a == "--height") {
            if (!value(10, 2000)) return 2;
            (a == "--width" ? size.widthMm : size.heightMm) = v;
        } else if (a == "--dpi") {
            // Whole numbers only: 300 passes, 300.5 gives status 2. The range is checked first,
            // which keeps the cast to int defined.
            if (!value(72, 1200) || v != static_cast<int>(v)) return 2;
            size.dpi = static_cast<int>(v);
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            std::fprintf(err, "orvex-tool plot: unknown option %s\n", a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::fprintf(err, "orvex-tool plot: needs IN and OUT\n");
        return 2;
    }
    // Checked before anything is opened, so a wrong extension counts as bad arguments (2) and not
    // as a failed output (1).
    if (PictureFormatOf(files[1]) == PictureFormat::None) {
        std::fprintf(err, "orvex-tool plot: %s: the extension must be .png, .svg or .pdf\n", files[1].c_str());
        return 2;
    }
    // Declared ahead of the window and the view, so that the application exists before them and is
    // destroyed after them.
    COffscreenQt qt;
    CBatchUi ui(err);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!OpenInput(*doc, ui, files[0], err)) return 1;
    if (o.contour && doc->m_b3D == 0) {
        std::fprintf(err, "orvex-tool plot: %s: --contour needs a spectrum\n", files[0].c_str());
        return 1;
    }
    // A spectrum passes this test even with --fit; only a curve must have fitted peaks.
    if (o.fit && doc->m_b3D == 0 && doc->m_fitpeaknum <= 0) {
        std::fprintf(err, "orvex-tool plot: %s: the curve has no fitted peaks to draw\n", files[0].c_str());
        return 1;
    }
    CPictureWindow window;
    COrvexView view(*doc, window);
    const std::string problem = ExportFigure(view, o, size, files[1]);
    if (!problem.empty()) {
        std::fprintf(err, "orvex-tool plot: %s: %s\n", files[1].c_str(), problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace orvex
