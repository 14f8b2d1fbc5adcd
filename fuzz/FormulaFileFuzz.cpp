// A formula file loaded by the user (the fit model "从文件引入"): the loader
// through a Ui that never asks anyone, then the compiled formula evaluated
// for every peak slot and as fitted curves, with the peaks in use the input
// asks for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FreshDocument.h"
#include "document/COrvexDoc.h"
#include "WorkFolder.h"
#include "platform/BatchUi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    const std::string path = fuzz::WriteInputFile("formula.txt", data, size);

    CBatchUi ui(nullptr);
    fuzz::CFreshDocument doc(ui);
    doc->m_fitpeaknum = size > 0 ? data[0] % 11 : 0;
    ui.QueueOpenPaths({path});
    if (!doc->LoadFormulaFile()) std::abort();  // a file was chosen
    if (doc->m_fitparanum < 0 || doc->m_fitparanum > kMaxParams || doc->m_formula.count < 0 ||
        doc->m_formula.count > kMaxExpr)
        std::abort();
    doc->m_fitFunc = 4;
    for (int p = 0; p < kMaxPeaks; ++p) static_cast<void>(doc->EvaluatePeak(300.0 + p, p));
    doc->m_points = 64;
    for (int i = 0; i < 64; ++i) doc->m_x[i] = 250.0f + 5.0f * static_cast<float>(i);
    doc->RefreshFitCurves();
    return 0;
}
