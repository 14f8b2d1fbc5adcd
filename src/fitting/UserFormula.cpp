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
    int code;
};
constexpr COperatorText kOperators[] = {
    {"+", 1},     {"*", 3},     {"/", 4},     {"pow", 5},   {"acos", 6},   {"asin", 7}, {"atan", 8},
    {"cosh", 10}, {"cos", 9},   {"exp", 11},  {"fabs", 12}, {"log10", 14}, {"log", 13}, {"sinh", 16},
    {"sin", 15},  {"sqrt", 17}, {"tanh", 19}, {"tan", 18},  {"-", 2},
};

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
void ReadOperand(const std::string& text, CFormulaReader& reader, int& kind, int& par, int& temp, double& constant) {
    const char first = text.empty() ? '\0' : text[0];
    if (first == 'A') {
        kind = 1;
        ReadIndex(text.substr(1), par);
    } else if (first == 'F') {
        kind = 2;
        ReadIndex(text.substr(1), temp);
    } else if (first == 'X') {
        kind = 3;
    } else {
        kind = 4;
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

void CompileOperation(const std::string& line, CFormulaReader& reader, CFormulaArrays& f) {
    if (f.count < 0 || f.count >= kFormulaOps) return;
    const int i = f.count;
    int code = 0;
    std::size_t s = std::string::npos;
    for (const COperatorText& o : kOperators) {
        s = line.find(o.text, 1);
        if (s != std::string::npos) {
            code = o.code;
            break;
        }
    }
    f.op[i] = code;
    // Without an operator the slot's operands are constants of no weight.
    f.aKind[i] = f.bKind[i] = 4;
    f.aConst[i] = f.bConst[i] = 0;
    if (code != 0) {
        const std::string a = After(line, line.find(code <= 4 ? '=' : '('));
        ReadOperand(a, reader, f.aKind[i], f.aPar[i], f.aTemp[i], f.aConst[i]);
        if (code <= 5) {
            if (code == 5) s = line.find(',');
            ReadOperand(After(line, s), reader, f.bKind[i], f.bPar[i], f.bTemp[i], f.bConst[i]);
        }
    }
    f.count = i + 1;
}

double Operation(int op, double a, double b) {
    switch (op) {
    case 1: return a + b;
    case 2: return a - b;
    case 3: return a * b;
    case 4: return a / b;
    case 5: return std::pow(a, b);
    case 6: return std::acos(a);
    case 7: return std::asin(a);
    case 8: return std::atan(a);
    case 9: return std::cos(a);
    case 10: return std::cosh(a);
    case 11: return std::exp(a);
    case 12: return std::fabs(a);
    case 13: return std::log(a);
    case 14: return std::log10(a);
    case 15: return std::sin(a);
    case 16: return std::sinh(a);
    case 17: return std::sqrt(a);
    case 18: return std::tan(a);
    case 19: return std::tanh(a);
    default: return 0.0;  // a line without a recognised operator
    }
}

}  // namespace

bool CompileFormulaLine(const std::string& line, CFormulaReader& reader, CFormulaArrays& f, CFormulaParameters& p) {
    if (line.empty()) return false;
    if (line[0] == 'A') {
        CompileParameter(line, reader, p);
        return false;
    }
    if (line[0] != 'F' && line[0] != 'Y') return false;
    CompileOperation(line, reader, f);
    return line[0] == 'Y';
}

double EvaluateFormula(const CFormulaArrays& f, const double* a, double x) {
    const int count = std::clamp(f.count, 0, kFormulaOps);
    if (count == 0) return 0.0;
    auto operand = [&](int kind, int par, int temp, double constant) -> double {
        switch (kind) {
        case 1: return par >= 0 && par < kFitParams ? a[par] : 0.0;
        case 2: return temp >= 0 && temp < kFormulaOps ? f.temp[temp] : 0.0;
        case 3: return x;
        default: return constant;
        }
    };
    for (int i = 0; i < count; ++i) {
        const double va = operand(f.aKind[i], f.aPar[i], f.aTemp[i], f.aConst[i]);
        const double vb = operand(f.bKind[i], f.bPar[i], f.bTemp[i], f.bConst[i]);
        f.temp[i] = Operation(f.op[i], va, vb);
    }
    return f.temp[count - 1];
}

}  // namespace orvex
