// Loading a formula file: the user formula of the fit model "从文件引入".
#include "document/COrvexDoc.h"

namespace orvex {

bool COrvexDoc::LoadFormulaFile(const std::string& path) {
    std::string chosen = path;
    if (chosen.empty()) {
        FileDialogOptions options;
        options.initialName = "*.txt";
        const std::vector<std::string> answer = m_ui.OpenFileDialog(options);
        if (answer.empty()) return false;
        chosen = answer.front();
    }
    CTextFileReader file;
    if (!file.Open(chosen)) {
        // The previous formula and parameter count stay.
        m_ui.MessageBox("没有找到文件!");
    } else {
        m_fitparanum = 0;
        // Compiled over the previous formula: an operand index that cannot
        // be read keeps what its slot held.
        CFormula formula = m_formula;
        formula.count = 0;
        CFormulaParameters parameters{m_fitparanum, m_paraMin, m_paraMax, m_a, m_step, m_fitpeaknum};
        CFormulaReader reader;
        std::string line;
        while (file.ReadLine(line))
            if (CompileFormulaLine(line, reader, formula, parameters)) break;
        m_formula = formula;
    }
    m_strInfo += "选定文件中的计算公式";
    return true;
}

}  // namespace orvex
