// The dialogs of the fit model (Cfunction), of the point weights (CWeight)
// and of the automatic peaks (CAutoPeaks), as descriptors bound to their
// values.
#pragma once

#include <string>
#include <vector>

#include "platform/DialogForm.h"

namespace orvex {

// The model dialog's choices, in the order of the model numbers 0..4.
const std::vector<std::string>& FitModelNames();
// Radio group 1064 bound to choice.
DialogForm FitFunctionForm(int& choice);

struct CWeight {
    int m_weightVar;    // 0: A is X, 1: A is Y
    float m_weightExp;  // n, -3..3
};
DialogForm WeightForm(CWeight& w);

struct CAutoPeaks {
    int m_peakCount;  // 1..10
};
DialogForm AutoPeaksForm(CAutoPeaks& d);

}  // namespace orvex
