// Control ids of the fit dialog bar: its "Fit" group and its "3D Contour"
// group.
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

namespace orvex::contourbar {

inline constexpr int kLower = 1132, kUpper = 1134;  // the colour scale's limits, typed
inline constexpr int kDataRange = 1133;             // "min-max" of the data, shown
// The colour bar's labels from its bottom (0 %) to its top (100 %).
inline constexpr int kLabels[5] = {1142, 1143, 1145, 1144, 1146};
inline constexpr int kApply = 1147, kFullRange = 1148;  // buttons
inline constexpr int kBarImage = 1149, kColourBar = 1150;

}  // namespace orvex::contourbar
