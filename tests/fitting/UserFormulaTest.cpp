// The user formula's compiler and interpreter on their own arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fitting/UserFormula.h"

namespace orvex {
namespace {

// A formula and parameter set of its own, compiled from lines.
struct CFormula {
    int count = 0, op[kFormulaOps] = {}, aKind[kFormulaOps] = {}, bKind[kFormulaOps] = {};
    int aPar[kFormulaOps] = {}, bPar[kFormulaOps] = {}, aTemp[kFormulaOps] = {}, bTemp[kFormulaOps] = {};
    double aConst[kFormulaOps] = {}, bConst[kFormulaOps] = {}, temp[kFormulaOps] = {};
    int paraNum = 0;
    double min[kFitParams] = {}, max[kFitParams] = {};
    double a[kFitPeaks * kParamStride] = {}, step[kFitPeaks * kParamStride] = {};
    CFormulaArrays arrays{count, op, aKind, bKind, aPar, bPar, aTemp, bTemp, aConst, bConst, temp};

    // Compiles the lines as the loader reads them; the number of lines read.
    int Compile(const std::vector<std::string>& lines, int firstPeak = 0) {
        CFormulaParameters p{paraNum, min, max, a, step, firstPeak};
        CFormulaReader reader;
        int read = 0;
        for (const auto& l : lines) {
            ++read;
            if (CompileFormulaLine(l, reader, arrays, p)) break;
        }
        return read;
    }
    double Value(int peak, double x) { return EvaluateFormula(arrays, a + peak * kParamStride, x); }
};

TEST(UserFormula, CompilesTheGaussianExample) {
    CFormula f;
    const int read = f.Compile({"A0,0,100,1e7", "A1,-1000,300,1000", "A2,0.001,10,1e5", "; a comment", "F0=X-A1",
                                "F1=F0/A2", "F2=F1*F1", "F3=F2*-0.5", "F4=exp(F3)", "Y=F4*A0", "F9=never read"});
    EXPECT_EQ(read, 10);  // reading stops after the Y line
    EXPECT_EQ(f.paraNum, 3);
    EXPECT_EQ(f.count, 6);
    EXPECT_EQ(f.min[1], -1000);
    EXPECT_EQ(f.max[0], 1e7);
    EXPECT_EQ(f.a[2], 10);            // start value of peak 0
    EXPECT_EQ(f.a[9 * 10 + 1], 300);  // ... and of every slot from the first free one
    EXPECT_EQ(f.step[5 * 10 + 2], 1.05);
    const int ops[] = {2, 4, 3, 3, 11, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.op[i], ops[i]) << i;
    EXPECT_EQ(f.bKind[3], 4);
    EXPECT_EQ(f.bConst[3], -0.5);
    EXPECT_DOUBLE_EQ(f.Value(0, 310), 100 * std::exp(-0.5));
    EXPECT_DOUBLE_EQ(f.Value(0, 300), 100);
}

// The rules of the line language, each on the smallest formula that shows it.
TEST(UserFormula, LineRules) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        double x, expected;
    } cases[] = {
        {"Y as the first statement", {"Y=X*3"}, 2, 6},
        {"longer names first: cosh", {"A0,0,1,2", "Y=cosh(A0)"}, 0, std::cosh(1.0)},
        {"longer names first: log10", {"F0=X*1", "Y=log10(F0)"}, 1000, 3},
        {"sinh and tanh", {"F0=sinh(X)", "Y=tanh(F0)"}, 0.5, std::tanh(std::sinh(0.5))},
        {"pow takes its operands around the comma", {"Y=pow(X,3)"}, 2, 8},
        {"a minus at the start of a product's first operand", {"Y=-2*X"}, 4, -8},
        {"a + anywhere makes an addition (1e+5)", {"Y=X-1e+5"}, 1, 1 + 5},
        {"a - makes a subtraction only without another operator", {"Y=X-3"}, 10, 7},
        // "*" in the name part makes a product whose B ("=X-3") is unreadable: 0.
        {"an operator in the name part still counts", {"F*=X-3", "Y=F0+0"}, 10, 0},
        {"results are numbered by position, not by name", {"F7=X*2", "F3=F0*5", "Y=F1-1"}, 1, 9},
        {"a line without operator is 0", {"F0=X", "Y=F0+1"}, 5, 1},
        {"a result not computed yet reads its slot (zero at first)", {"Y=F5+X"}, 2, 2},
        {"a parameter beyond the ten reads 0", {"Y=A12+X"}, 2, 2},
    };
    for (const auto& c : cases) {
        CFormula f;
        f.a[0] = 1.0;
        f.Compile(c.lines);
        EXPECT_DOUBLE_EQ(f.Value(0, c.x), c.expected) << c.name;
    }
}

TEST(UserFormula, ParameterLines) {
    CFormula f;
    // A single number is lower limit, start value and upper limit; "A" lines
    // after operations still define parameters, numbered in their order.
    f.Compile({"A0,5", "F0=X+A1", "A1,1,2,3", "Ax,junk,7,x", "Y=F0+A0"}, 3);
    EXPECT_EQ(f.paraNum, 3);
    EXPECT_EQ(f.min[0], 5);
    EXPECT_EQ(f.max[0], 5);
    EXPECT_EQ(f.a[3 * 10], 5);
    EXPECT_EQ(f.a[0], 0);  // slots below the first free peak keep their values
    EXPECT_EQ(f.a[4 * 10 + 1], 2);
    // An unreadable number keeps the one read last: junk -> 3 (the upper
    // limit before it), then 7, then x -> 7.
    EXPECT_EQ(f.min[2], 3);
    EXPECT_EQ(f.a[3 * 10 + 2], 7);
    EXPECT_EQ(f.max[2], 7);
    EXPECT_DOUBLE_EQ(f.Value(3, 1), 1 + 2 + 5);

    // No more than 10 parameters and 100 operations are compiled.
    CFormula g;
    std::vector<std::string> lines;
    for (int k = 0; k < 12; ++k) lines.push_back("A" + std::to_string(k) + ",0," + std::to_string(k) + ",9");
    for (int i = 0; i < 120; ++i) lines.push_back("F" + std::to_string(i) + "=X+1");
    lines.push_back("Y=X*2");
    g.Compile(lines);
    EXPECT_EQ(g.paraNum, kFitParams);
    EXPECT_EQ(g.count, kFormulaOps);
    EXPECT_EQ(g.a[9], 9);
    EXPECT_DOUBLE_EQ(g.Value(0, 1), 2);  // the 100th operation: X+1
}

}  // namespace
}  // namespace orvex
