// The user formula: a peak of any shape written as a sequence of single
// operations on parameters, the abscissa X, constants and earlier results
// (the fit model "从文件引入").  The compiler turns the statements of a
// formula file into fixed arrays, the interpreter evaluates them for one
// peak at one abscissa.  Plain functions on the arrays they are given.
#pragma once

#include <string>

#include "fitting/FitLayout.h"

namespace orvex {

inline constexpr int kFormulaOps = 100;  // operations of one formula

// The compiled formula.  Operand kinds: 1 parameter, 2 earlier result,
// 3 the abscissa X, 4 a constant.  Operator codes 1..19: + - * / pow acos
// asin atan cos cosh exp fabs log log10 sin sinh sqrt tan tanh; 0 is a line
// without a recognised operator (its value is 0).
struct CFormulaArrays {
    int& count;
    int* op;
    int *aKind, *bKind;
    int *aPar, *bPar;
    int *aTemp, *bTemp;
    double *aConst, *bConst;
    double* temp;  // result of each operation, kept between evaluations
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
bool CompileFormulaLine(const std::string& line, CFormulaReader& reader, CFormulaArrays& f, CFormulaParameters& p);

// The formula's value for one peak at abscissa x; `a` holds that peak's 10
// parameters.  No domain check: NaN flows on, as in the C functions.  An
// empty formula is the zero peak; a reference to a result outside the
// formula, or to a parameter outside the peak's ten, reads 0.
double EvaluateFormula(const CFormulaArrays& f, const double* a, double x);

}  // namespace orvex
