// The dialogs of the fit model (Cfunction), of the point weights (CWeight),
// of the automatic peaks (CAutoPeaks), of the automatic fit (CAutoFit) and
// of the many-curves fit (CFitMany), as descriptors bound to their values.
#pragma once

#include <string>
#include <vector>

#include "platform/DialogForm.h"

namespace orvex {

// A kinetics model on a curve without a heating rate: what the refusal says.
inline constexpr char kNoHeatRateMessage[] =
    "当前曲线没有升温速率，无法使用动力学模型。请在“二维计算”菜单的“数据设置选项”中输入升温速率（K/s）后再试。";

// The model dialog's choices, in the order of the model numbers 0..4.
const std::vector<std::string>& FitModelNames();
// Radio group 1064 bound to choice, and radio group 1065 to the background
// term's kind (FitBackground.h: none, exp, linear).
DialogForm FitFunctionForm(int& choice, int& background);

// The fit's weighting and loss: W = A^n of A = X (0) or Y (1) (the
// document's m_weightVar and m_weightExp), and what the fit lowers (its
// m_fitLoss: least squares with those weights, least absolute deviations,
// or the Poisson maximum likelihood, whose variances are the model's values,
// PoissonLoss.h).
struct CWeight {
    int m_weightVar;    // 0: A is X, 1: A is Y
    float m_weightExp;  // n, -3..3
    int m_loss;         // FitLoss as an int: 0 least squares, 1 least absolute deviations, 2 Poisson
};
DialogForm WeightForm(CWeight& w);

struct CAutoPeaks {
    int m_peakCount;  // 1..10
};
DialogForm AutoPeaksForm(CAutoPeaks& d);

// The automatic fit (32929): the search over the current curve's model,
// heating rate and data region, with these settings.
struct CAutoFit {
    int m_countChoice = 0;  // 0: the count by the information criterion, 1: m_peaks
    int m_peaks = 3;        // 1..10
    int m_background = 0;   // FitBackground.h: none, exp, linear
    int m_loss = 0;         // as CWeight::m_loss
    int m_starts = 1;       // 1..64
};
DialogForm AutoFitForm(CAutoFit& d);

// "拟合多条曲线": the walk to and fro with the current peaks (0), or the
// automatic fit of curves m_first..m_last (1).
struct CFitMany {
    int m_mode = 0;
    int m_first = 0, m_last = 0;
};
DialogForm FitManyForm(CFitMany& d, int curves);

}  // namespace orvex
