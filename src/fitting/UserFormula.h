// The user formula: a peak of any shape written as a sequence of single
// operations on parameters, the abscissa X, constants and earlier results
// (the fit model "从文件引入").  The compiler turns the statements of a
// formula file into a compiled formula, the interpreter evaluates it for
// one peak at one abscissa, as a pure function (any thread may evaluate one
// formula at the same time as another).
#pragma once

#include <string>

#include "fitting/FitLayout.h"

namespace orvex {

inline constexpr int kFormulaOps = 100;  // operations of one formula

// What an operand names.  Any other value (a damaged or hand-set formula)
// reads as the constant.
enum class FormulaOperand : int { Parameter = 1, Result = 2, Abscissa = 3, Constant = 4 };

// An operation; None is a line without a recognised operator (its value
// is 0), and so is any value outside the list.
enum class FormulaOp : int {
    None = 0,
    Add,
    Subtract,
    Multiply,
    Divide,
    Pow,
    Acos,
    Asin,
    Atan,
    Cos,
    Cosh,
    Exp,
    Fabs,
    Log,
    Log10,
    Sin,
    Sinh,
    Sqrt,
    Tan,
    Tanh,
};

// The compiled formula, a value that owns its operations: operation i is
// op[i] on operand a (aKind, with the parameter number aPar, the result
// number aTemp or the constant aConst) and, for the binary ones, operand
// b.  Results are not kept here: evaluation has its own.
struct CFormula {
    int count = 0;
    FormulaOp op[kFormulaOps] = {};
    FormulaOperand aKind[kFormulaOps] = {}, bKind[kFormulaOps] = {};
    int aPar[kFormulaOps] = {}, bPar[kFormulaOps] = {};
    int aTemp[kFormulaOps] = {}, bTemp[kFormulaOps] = {};
    double aConst[kFormulaOps] = {}, bConst[kFormulaOps] = {};
};

// What the parameter lines set: the parameter count, each parameter's
// limits, and its start value (with the spin step 1.05) in the peak slots
// from `firstPeak` to the last.
struct CFormulaParameters {
    int& count;
    double *min, *max;
    double *a, *step;
    int firstPeak;
};

// State of one file's compilation: the number last read, which an
// unreadable number keeps.
struct CFormulaReader {
    float number = 0;
};

// Compiles one line of a formula file.  "A..." defines the next parameter
// ("A" text "," lower "," start "," upper), "F...=..." compiles the next
// operation, "Y...=..." the last one; any other line is skipped.  Lines
// beyond 10 parameters or 100 operations are not compiled.  Returns true
// after the Y line: reading stops there.
bool CompileFormulaLine(const std::string& line, CFormulaReader& reader, CFormula& f, CFormulaParameters& p);

// The formula's value for one peak at abscissa x; `a` holds that peak's 10
// parameters.  No domain check: NaN flows on, as in the C functions.  An
// empty formula is the zero peak; a reference to a result not yet computed
// in this evaluation (its own, a later one, one outside the formula), or to
// a parameter outside the peak's ten, reads 0.
double EvaluateFormula(const CFormula& f, const double* a, double x);

}  // namespace orvex
