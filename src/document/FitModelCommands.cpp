// Choosing the fit model (32885) and the point weights (32887).
#include <algorithm>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"
#include "document/FitDialogs.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// The message must hold exactly one %d, which takes the model number. Rows with three parameters
// leave the fourth entries at 0, and paraNum keeps the loops from reading them.
struct CBuiltInModel {
    const char* message;
    int paraNum;
    double start[4], min[4], max[4], step[4];
};

// Models 0..3: setup message, parameters per peak, defaults, limits, steps.
const CBuiltInModel kModels[4] = {
    {"Fit Function num:%d(TL一般级动力学方程)\r\n",
     4,
     {1, 12, 1000, 1.5},
     {0.6, 7, 10, 1.001},
     {3, 30, 1e8, 2},
     {1.05, 1.05, 1.05, 1.05}},
    {"Fit Function num:%d(TL一级动力学方程)\r\n", 3, {1, 12, 1000}, {0.6, 7, 10}, {3, 30, 1e10}, {1.05, 1.05, 1.05}},
    {"Fit Function num:%d(复合作用剂量响应)\r\n",
     3,
     {1000, 200, 0.5},
     {0.1, 1, 0.01},
     {1e10, 1e4, 1},
     {1.05, 1.05, 1.05}},
    {"Fit Function num:%d(高斯函数)\r\n",
     4,
     {0, 100, 0, 10},
     {-1e6, 0, -1000, 0.001},
     {1e6, 1e7, 1000, 1e5},
     {1.5, 1.5, 1.5, 1.5}},
};

}  // namespace

// The radio index is stored directly as m_fitFunc and indexes kModels, so the order here must
// match that table; index 4 is the formula.
const std::vector<std::string>& FitModelNames() {
    static const std::vector<std::string> names = {"TL一般级动力学", "TL一级动力学", "复合作用剂量响应", "高斯",
                                                   "从文件引入"};
    return names;
}

// Entries from paraNum up keep their earlier limits, and a formula model changes none.
void COrvexDoc::SetModelLimits() {
    if (!IsBuiltInModel(m_fitFunc)) return;
    const CBuiltInModel& m = kModels[m_fitFunc];
    for (int k = 0; k < m.paraNum; ++k) {
        m_paraMin[k] = m.min[k];
        m_paraMax[k] = m.max[k];
    }
    if (m_fitBackground != kNoBackground) SetBackgroundLimits();
}

// Reads m_fitFunc, so the caller sets that first.
void COrvexDoc::SetupFitModel(const std::string& formulaPath) {
    if (IsBuiltInModel(m_fitFunc)) {
        const CBuiltInModel& m = kModels[m_fitFunc];
        m_strInfo += Format(m.message, m_fitFunc);
        // Slots of existing peaks are skipped: with 2 peaks, only slots 2..9 take the defaults.
        // The count still drops to 0 below, and OnAddFitPeak then runs this again with no peaks,
        // which fills all ten slots.
        for (int p = std::clamp(m_fitpeaknum, 0, kMaxPeaks); p < kMaxPeaks; ++p)
            for (int k = 0; k < m.paraNum; ++k) {
                m_a[ParamIndex(p, k)] = m.start[k];
                m_step[ParamIndex(p, k)] = m.step[k];
            }
        SetModelLimits();
        m_fitparanum = m.paraNum;
    } else {
        // A formula may use the background's entries: it has none.
        m_fitBackground = kNoBackground;
        // A failed load skips the resets below, but the background is already off by then.
        if (!LoadFormulaFile(formulaPath)) return;
    }
    RefreshInfoPane(0);
    // This reaches every stored curve, which is why callers that set the model up take their undo
    // snapshot with StoreScope.
    for (int i = 0; i < StoredCurves(); ++i) m_2DFitParaNum[i] = m_fitparanum;
    m_fitpeaknum = 0;
    m_fitCurPeak = 0;
    m_fitCurPara = 0;
}

DialogForm FitFunctionForm(int& choice, int& background) {
    return {157,
            "选择拟合函数",
            {RadioField(1064, "", FitModelNames(), choice),
             RadioField(1065, "背景(公式模型无背景):", {"无", "指数 a+b·exp(T/c)", "线性 a+b·T"}, background)}};
}

// WeightSigma turns A and n into a sigma of A^-n: A = 100 with n = -0.5 gives 10, and n = 0 gives
// 1 for every point.
DialogForm WeightForm(CWeight& w) {
    return {130,
            "拟合权重因子",
            {LabelField("拟合权重:  W=Aⁿ"), RadioField(1064, "A:", {"X", "Y"}, w.m_weightVar),
             FloatFieldIn(1024, "n:", w.m_weightExp, -3, 3),
             RadioField(1025, "拟合方式:", {"最小二乘（按权重）", "最小绝对偏差", "泊松最大似然"}, w.m_loss)}};
}

void COrvexDoc::OnFitFunction() {  // 32885
    // Preselected: the model stored for the current curve.
    const int stored = m_2DFitFunc[CurrentSlot()];
    int choice = stored >= 0 && stored <= 4 ? stored : 4;  // other numbers evaluate as the formula
    int background = BackgroundParams(m_fitBackground) > 0 ? m_fitBackground : kNoBackground;
    DialogForm form = FitFunctionForm(choice, background);
    // The form edits local copies, so cancelling leaves the document as it was and records no undo
    // step.
    if (!m_ui.RunDialog(form)) return;
    TakeUndoSnapshot(32885, StoreScope(false));
    // A change of the background alone keeps the peaks; any other answer
    // sets the model up afresh.
    const bool backgroundOnly = choice == m_fitFunc && background != m_fitBackground && IsBuiltInModel(choice);
    m_fitFunc = choice;
    if (!backgroundOnly) SetupFitModel();
    // Has to follow the model change, because SetFitBackground checks m_fitFunc and falls back to
    // no background for a formula.
    SetFitBackground(background);
    RefreshFitCurves();
}

void COrvexDoc::OnFitWeight() {  // 32887
    // The Poisson loss keeps A and n for when it is switched off again.
    CWeight w{m_weightVar != 0 ? 1 : 0, m_weightExp, static_cast<int>(CurveLoss())};
    DialogForm form = WeightForm(w);
    if (!m_ui.RunDialog(form)) return;
    TakeUndoSnapshot(32887, CurveScope());
    // Only the settings change here; PrepareFit computes the sigma of each point from them when it
    // next runs.
    m_weightVar = w.m_weightVar;
    m_weightExp = w.m_weightExp;
    m_fitLoss = std::clamp(w.m_loss, 0, 2);
}

}  // namespace orvex
