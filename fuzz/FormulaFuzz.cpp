// The peak models and the user formula's interpreter on any compiled
// program and any parameters: operands may name any parameter or earlier
// result, in range or not, and any value may be NaN or infinite.
#include <cstdint>
#include <cstring>

#include "FreshDocument.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"

namespace {

// Takes bytes from the input in order; zeros once it is used up.
class CBytes {
public:
    CBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int Small() { return static_cast<std::int8_t>(Byte()); }
    float Float() {
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(Byte()) << (8 * k);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size, m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    CBytes in(data, size);
    CBatchUi ui(nullptr);
    fuzz::CFreshDocument doc(ui);
    doc->m_fitFunc = in.Byte() % 6;  // the four models, the formula, and an unknown number
    // Codes outside the named ones too: a damaged formula must evaluate.
    CFormula& f = doc->m_formula;
    f.count = in.Small();
    for (int i = 0; i < kMaxExpr; ++i) {
        f.op[i] = static_cast<FormulaOp>(in.Small());
        f.aKind[i] = static_cast<FormulaOperand>(in.Small());
        f.bKind[i] = static_cast<FormulaOperand>(in.Small());
        f.aPar[i] = in.Small();
        f.bPar[i] = in.Small();
        f.aTemp[i] = in.Small();
        f.bTemp[i] = in.Small();
        f.aConst[i] = in.Float();
        f.bConst[i] = in.Float();
    }
    for (double& a : doc->m_a) a = in.Float();
    doc->m_heatRate = in.Float();
    doc->m_fitpeaknum = in.Small();
    // Point counts below zero, a few, and the whole capacity: the count
    // matters at its bounds, the interpreter's paths do not depend on it.
    const int points = in.Small();
    doc->m_points = points == 127 ? kMaxPoints : points % 5 * 64;
    for (int i = 0; i < 64; ++i) doc->m_x[i] = in.Float();
    for (int p = 0; p < kMaxPeaks; ++p) static_cast<void>(doc->EvaluatePeak(doc->m_x[p], p));
    doc->RefreshFitCurves();
    return 0;
}
