// The record of the document's state that the undo tests and the fuzz
// harness compare with: a change in any kind of field shows, both when a
// state is compared with another and when the document is compared with a
// state in place, and the difference names the field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DocState.h"
#include "FakeUi.h"

namespace orvex {
namespace {

using test::CDocState;

class DocState : public ::testing::Test {
protected:
    // Two curves, a name in a slot past them, a small spectrum.
    std::unique_ptr<COrvexDoc> NewDocument() {
        auto x = std::make_unique<COrvexDoc>(ui);
        x->m_2DFiles = 2;
        x->m_2DFileName[0] = "first.orx";
        x->m_2DFileName[7] = "ab";
        x->m_points = 60;
        x->m_3DRows = 3;
        x->m_3DCols = 4;
        return x;
    }
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = NewDocument();
    COrvexDoc& d = *doc;
};

TEST_F(DocState, TheSameDocumentMatches) {
    const CDocState before(d);
    EXPECT_TRUE(before.Matches(d));
    EXPECT_EQ(CDocState(d), before);
    EXPECT_EQ(before.DifferenceFrom(d), "");
}

TEST_F(DocState, EveryKindOfChangeShowsAndIsNamed) {
    struct Case {
        const char* field;
        std::function<void(COrvexDoc&)> change;
    };
    const Case cases[] = {
        // Names past the slots in use: another text of the same length, a
        // name where there was none.
        {"m_2DFileName", [](COrvexDoc& x) { x.m_2DFileName[7] = "cd"; }},
        {"m_2DFileName", [](COrvexDoc& x) { x.m_2DFileName[101] = "x"; }},
        {"m_2DFileName", [](COrvexDoc& x) { x.m_2DFileName[1] = "second.orx"; }},
        // Small fields of one, two and four bytes, and one of five words.
        {"m_2DMeasurement.present", [](COrvexDoc& x) { x.m_2DMeasurement[1].present = true; }},
        {"m_2DMeasurement.position", [](COrvexDoc& x) { x.m_2DMeasurement[0].position = 3; }},
        {"m_b3D", [](COrvexDoc& x) { x.m_b3D = 1; }},
        {"m_formula.count", [](COrvexDoc& x) { x.m_formula.count = 2; }},
        {"m_2DPeakPos", [](COrvexDoc& x) { x.m_2DPeakPos[1][kMaxPeaks - 1] = 1.0f; }},
        // Whole arrays, at their last value.
        {"m_x", [](COrvexDoc& x) { x.m_x[kMaxPoints - 1] = 1.0f; }},
        {"m_2DBackground", [](COrvexDoc& x) { x.m_2DBackground[kMaxPoints - 1] = -0.0f; }},
        {"m_formula.bConst", [](COrvexDoc& x) { x.m_formula.bConst[kFormulaOps - 1] = 2.0; }},
        // The spectrum's cells in use.
        {"m_3DData", [](COrvexDoc& x) { x.m_3DData[2][3] = 5.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::unique_ptr<COrvexDoc> x = NewDocument();
        const CDocState before(*x);
        c.change(*x);
        EXPECT_FALSE(before.Matches(*x));
        EXPECT_NE(CDocState(*x), before);
        const std::string named = before.DifferenceFrom(*x);
        EXPECT_EQ(named.rfind(std::string(c.field) + " (byte ", 0), 0u) << named;
    }
}

TEST_F(DocState, CellsLeftOutAreNotCompared) {
    const CDocState before(d, test::SpectrumCells::Left);
    d.m_3DData[2][3] = 5.0f;
    EXPECT_TRUE(before.Matches(d));
    d.m_3DRows = 2;
    EXPECT_FALSE(before.Matches(d));
}

}  // namespace
}  // namespace orvex
