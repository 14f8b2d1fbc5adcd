#include "fitting/UserFormula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Format.h"

namespace orvex {

namespace {

// Operators in the order they are looked for: a longer name before a
// shorter one that begins it ("cosh" before "cos"), "-" last.
struct COperatorText {
    const char* text;
    FormulaOp op;
};
using Op = FormulaOp;
constexpr COperatorText kOperators[] = {
    {"+", Op::Add},     {"*", Op::Multiply},  {"/", Op::Divide},  {"pow", Op::Pow},    {"acos", Op::Acos},
    {"asin", Op::Asin}, {"atan", Op::Atan},   {"cosh", Op::Cosh}, {"cos", Op::Cos},    {"exp", Op::Exp},
    {"fabs", Op::Fabs}, {"log10", Op::Log10}, {"log", Op::Log},   {"sinh", Op::Sinh},  {"sin", Op::Sin},
    {"sqrt", Op::Sqrt}, {"tanh", Op::Tanh},   {"tan", Op::Tan},   {"-", Op::Subtract},
};

// The operators of two operands: the arithmetic ones written "=a?b", and
// pow written "pow(a,b)".
bool IsArithmetic(FormulaOp op) { return op >= Op::Add && op <= Op::Divide; }
bool IsBinary(FormulaOp op) { return op >= Op::Add && op <= Op::Pow; }

// C-locale "%f" into the reader's number; an unreadable text keeps it.
float ReadNumber(const std::string& text, CFormulaReader& reader) {
    ScanFloat(text, reader.number);
    return reader.number;
}

// "%d" into value; an unreadable text keeps the value the slot held.
void ReadIndex(const std::string& text, int& value) { ScanInt(text, value); }

std::string After(const std::string& line, std::size_t pos) {
    return pos == std::string::npos || pos + 1 > line.size() ? std::string() : line.substr(pos + 1);
}

// An operand: "A" parameter number, "F" result number, "X", or a number.
void ReadOperand(const std::string& text, CFormulaReader& reader, FormulaOperand& kind, int& par, int& temp,
                 double& constant) {
    const char first = text.empty() ? '\0' : text[0];
    if (first == 'A') {
        kind = FormulaOperand::Parameter;
        ReadIndex(text.substr(1), par);
    } else if (first == 'F') {
        kind = FormulaOperand::Result;
        ReadIndex(text.substr(1), temp);
    } else if (first == 'X') {
        kind = FormulaOperand::Abscissa;
    } else {
        kind = FormulaOperand::Constant;
        constant = ReadNumber(text, reader);
    }
}

void CompileParameter(const std::string& line, CFormulaReader& reader, CFormulaParameters& p) {
    if (p.count < 0 || p.count >= kFitParams) return;
    const int k = p.count;
    // Each number follows the next ","; where one is missing the same text
    // is read again.
    std::string rest = line;
    auto cut = [&rest] {
        const std::size_t comma = rest.find(',');
        if (comma != std::string::npos) rest = rest.substr(comma + 1);
    };
    cut();
    p.min[k] = ReadNumber(rest, reader);
    cut();
    const double start = ReadNumber(rest, reader);
    for (int peak = std::clamp(p.firstPeak, 0, kFitPeaks); peak < kFitPeaks; ++peak) {
        p.a[peak * kParamStride + k] = start;
        p.step[peak * kParamStride + k] = 1.05;
    }
    cut();
    p.max[k] = ReadNumber(rest, reader);
    p.count = k + 1;
}

void CompileOperation(const std::string& line, CFormulaReader& reader, CFormula& f) {
    if (f.count < 0 || f.count >= kFormulaOps) return;
    const int i = f.count;
    FormulaOp op = Op::None;
    std::size_t s = std::string::npos;
    for (const COperatorText& o : kOperators) {
        s = line.find(o.text, 1);
        if (s != std::string::npos) {
            op = o.op;
            break;
        }
    }
    f.op[i] = op;
    // Without an operator the slot's operands are constants of no weight.
    f.aKind[i] = f.bKind[i] = FormulaOperand::Constant;
    f.aConst[i] = f.bConst[i] = 0;
    if (op != Op::None) {
        const std::string a = After(line, line.find(IsArithmetic(op) ? '=' : '('));
        ReadOperand(a, reader, f.aKind[i], f.aPar[i], f.aTemp[i], f.aConst[i]);
        if (IsBinary(op)) {
            if (op == Op::Pow) s = line.find(',');
            ReadOperand(After(line, s), reader, f.bKind[i], f.bPar[i], f.bTemp[i], f.bConst[i]);
        }
    }
    f.count = i + 1;
}

double Operation(FormulaOp op, double a, double b) {
    switch (op) {
    case Op::Add: return a + b;
    case Op::Subtract: return a - b;
    case Op::Multiply: return a * b;
    case Op::Divide: return a / b;
    case Op::Pow: return std::pow(a, b);
    case Op::Acos: return std::acos(a);
    case Op::Asin: return std::asin(a);
    case Op::Atan: return std::atan(a);
    case Op::Cos: return std::cos(a);
    case Op::Cosh: return std::cosh(a);
    case Op::Exp: return std::exp(a);
    case Op::Fabs: return std::fabs(a);
    case Op::Log: return std::log(a);
    case Op::Log10: return std::log10(a);
    case Op::Sin: return std::sin(a);
    case Op::Sinh: return std::sinh(a);
    case Op::Sqrt: return std::sqrt(a);
    case Op::Tan: return std::tan(a);
    case Op::Tanh: return std::tanh(a);
    case Op::None: break;
    }
    return 0.0;  // a line without a recognised operator, or a damaged code
}

}  // namespace

bool CompileFormulaLine(const std::string& line, CFormulaReader& reader, CFormula& f, CFormulaParameters& p) {
    if (line.empty()) return false;
    if (line[0] == 'A') {
        CompileParameter(line, reader, p);
        return false;
    }
    if (line[0] != 'F' && line[0] != 'Y') return false;
    CompileOperation(line, reader, f);
    return line[0] == 'Y';
}

double EvaluateFormula(const CFormula& f, const double* a, double x) {
    const int count = std::clamp(f.count, 0, kFormulaOps);
    if (count == 0) return 0.0;
    double result[kFormulaOps];  // this evaluation's; only those before i are read
    int done = 0;
    auto operand = [&](FormulaOperand kind, int par, int temp, double constant) -> double {
        switch (kind) {
        case FormulaOperand::Parameter: return par >= 0 && par < kFitParams ? a[par] : 0.0;
        case FormulaOperand::Result: return temp >= 0 && temp < done ? result[temp] : 0.0;
        case FormulaOperand::Abscissa: return x;
        case FormulaOperand::Constant: break;
        }
        return constant;
    };
    for (int i = 0; i < count; ++i) {
        const double va = operand(f.aKind[i], f.aPar[i], f.aTemp[i], f.aConst[i]);
        const double vb = operand(f.bKind[i], f.bPar[i], f.bTemp[i], f.bConst[i]);
        result[i] = Operation(f.op[i], va, vb);
        done = i + 1;
    }
    return result[count - 1];
}

}  // namespace orvex
