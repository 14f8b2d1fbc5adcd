// Control ids of the fit dialog bar's "Fit" group.
#pragma once

namespace orvex::fitbar {

inline constexpr int kPeak = 1120, kPeakSpin = 1004;  // current peak, 0-based
inline constexpr int kPara = 1121, kParaSpin = 1005;  // current parameter, 0-based
inline constexpr int kConfirm = 1119;
inline constexpr int kStep = 1123, kStepSpin = 1057;  // spin factor of the current parameter
inline constexpr int kLock = 1114;
inline constexpr int kMin = 1124, kMax = 1125;  // limits of the current parameter index
// The five parameter rows and their spins: row r shows parameter base + r.
inline constexpr int kRows[5] = {1122, 1126, 1127, 1130, 1131};
inline constexpr int kRowSpins[5] = {1056, 1058, 1059, 1060, 1061};

}  // namespace orvex::fitbar
