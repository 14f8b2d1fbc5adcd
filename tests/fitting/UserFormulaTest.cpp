// The user formula's compiler and interpreter on their own arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "fitting/UserFormula.h"

namespace orvex {
namespace {

// A formula and parameter set of its own, compiled from lines.
struct CCompiled {
    CFormula formula;
    int paraNum = 0;
    double min[kFitParams] = {}, max[kFitParams] = {};
    double a[kFitPeaks * kParamStride] = {}, step[kFitPeaks * kParamStride] = {};

    // Compiles the lines as the loader reads them; the number of lines read.
    int Compile(const std::vector<std::string>& lines, int firstPeak = 0) {
        CFormulaParameters p{paraNum, min, max, a, step, firstPeak};
        CFormulaReader reader;
        int read = 0;
        for (const auto& l : lines) {
            ++read;
            if (CompileFormulaLine(l, reader, formula, p)) break;
        }
        return read;
    }
    double Value(int peak, double x) const { return EvaluateFormula(formula, a + peak * kParamStride, x); }
};

TEST(UserFormula, CompilesTheGaussianExample) {
    CCompiled f;
    const int read = f.Compile({"A0,0,100,1e7", "A1,-1000,300,1000", "A2,0.001,10,1e5", "; a comment", "F0=X-A1",
                                "F1=F0/A2", "F2=F1*F1", "F3=F2*-0.5", "F4=exp(F3)", "Y=F4*A0", "F9=never read"});
    EXPECT_EQ(read, 10);  // reading stops after the Y line
    EXPECT_EQ(f.paraNum, 3);
    EXPECT_EQ(f.formula.count, 6);
    EXPECT_EQ(f.min[1], -1000);
    EXPECT_EQ(f.max[0], 1e7);
    EXPECT_EQ(f.a[2], 10);            // start value of peak 0
    EXPECT_EQ(f.a[9 * 10 + 1], 300);  // ... and of every slot from the first free one
    EXPECT_EQ(f.step[5 * 10 + 2], 1.05);
    using Op = FormulaOp;
    const Op ops[] = {Op::Subtract, Op::Divide, Op::Multiply, Op::Multiply, Op::Exp, Op::Multiply};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.formula.op[i], ops[i]) << i;
    EXPECT_EQ(f.formula.aKind[0], FormulaOperand::Abscissa);
    EXPECT_EQ(f.formula.bKind[0], FormulaOperand::Parameter);
    EXPECT_EQ(f.formula.aKind[1], FormulaOperand::Result);
    EXPECT_EQ(f.formula.bKind[3], FormulaOperand::Constant);
    EXPECT_EQ(f.formula.bConst[3], -0.5);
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
        {"a result not computed yet reads 0", {"Y=F5+X"}, 2, 2},
        {"a line's own result reads 0", {"F0=X+1", "Y=F1+X"}, 2, 2},
        {"a parameter beyond the ten reads 0", {"Y=A12+X"}, 2, 2},
    };
    for (const auto& c : cases) {
        CCompiled f;
        f.a[0] = 1.0;
        f.Compile(c.lines);
        EXPECT_DOUBLE_EQ(f.Value(0, c.x), c.expected) << c.name;
    }
}

TEST(UserFormula, ParameterLines) {
    CCompiled f;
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
    CCompiled g;
    std::vector<std::string> lines;
    for (int k = 0; k < 12; ++k) lines.push_back("A" + std::to_string(k) + ",0," + std::to_string(k) + ",9");
    for (int i = 0; i < 120; ++i) lines.push_back("F" + std::to_string(i) + "=X+1");
    lines.push_back("Y=X*2");
    g.Compile(lines);
    EXPECT_EQ(g.paraNum, kFitParams);
    EXPECT_EQ(g.formula.count, kFormulaOps);
    EXPECT_EQ(g.a[9], 9);
    EXPECT_DOUBLE_EQ(g.Value(0, 1), 2);  // the 100th operation: X+1
}

// Evaluation is a pure function of formula, parameters and x: a forward
// reference reads 0 on every evaluation, not the previous evaluation's
// result, and one formula evaluated from several threads at once gives
// what one thread gives.
TEST(UserFormula, EvaluationIsPure) {
    CCompiled f;
    f.Compile({"A0,0,1,2", "F0=F1+X", "F1=F0*A0", "Y=F1+F0"});
    EXPECT_DOUBLE_EQ(f.Value(0, 3), 6);  // F0 = 0 + 3, F1 = 3, Y = 6
    EXPECT_DOUBLE_EQ(f.Value(0, 3), 6);  // and again, not 9 from a kept F1

    CCompiled g;
    g.Compile({"A0,0,1,2", "F0=X-A0", "F1=F0*F0", "F2=F1*-0.5", "F3=exp(F2)", "Y=F3+A0"});
    std::vector<double> alone(4000);
    for (std::size_t i = 0; i < alone.size(); ++i) alone[i] = g.Value(0, 0.001 * static_cast<double>(i));
    std::vector<std::vector<double>> each(4, std::vector<double>(alone.size()));
    std::vector<std::thread> threads;
    for (auto& out : each)
        threads.emplace_back([&g, &out] {
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = g.Value(0, 0.001 * static_cast<double>(i));
        });
    for (auto& t : threads) t.join();
    for (const auto& out : each) EXPECT_EQ(out, alone);
}

// Codes outside the named ones (a formula set by hand, a damaged one) are
// a line of no operator and a constant operand.
TEST(UserFormula, UnnamedCodesReadAsNoOperationAndConstants) {
    CFormula f;
    f.count = 2;
    f.op[0] = static_cast<FormulaOp>(77);
    f.op[1] = FormulaOp::Add;
    f.aKind[1] = static_cast<FormulaOperand>(-3);
    f.aConst[1] = 4;
    f.bKind[1] = FormulaOperand::Result;
    f.bTemp[1] = 0;
    const double a[kFitParams] = {};
    EXPECT_EQ(EvaluateFormula(f, a, 1.0), 4.0);
}

}  // namespace
}  // namespace orvex
