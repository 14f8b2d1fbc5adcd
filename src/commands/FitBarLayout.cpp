/*
 * Holds the fit bar as one constant table with two frames: "Fit" from y 7 to 243 and "3D Contour"
 * from y 248 to 367. The ids come from the fitbar and contourbar namespaces, and 0 marks frames
 * and labels nobody addresses. Tab places run from 1 to 17 in table order, with 0 for the spins
 * and the colour bar, so a control inserted midway means renumbering those after it. Parameter row
 * i stands at y 50 + 17 * i, its spin on the same line, and the colour bar's labels run downwards
 * from kLabels[4] to kLabels[0].
 */
#include "FitBarLayout.h"

#include "view/FitBarControls.h"

namespace orvex {

namespace {

using K = BarKind;
using namespace fitbar;
using namespace contourbar;

// With low above high the up arrow reports a negative change, while the peak spin's 0 to 10 counts
// upwards. Swapping the two values would turn round all six spins that use them, the five rows'
// and the step's. These spins name no buddy, so their position, within 62144 steps centred on 0,
// is not tied to the number in an edit.
constexpr int kRowsDown = 31072, kRowsUp = -31072;  // the row and step spins' reversed range

// clang-format off
const std::vector<CBarItem> kItems = {
    // "Fit": peak number, five parameter rows, parameter number, step, lock
    // and limits of the current parameter.
    {0, K::Group, 7, 7, 114, 236, "Fit", nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 15, 23, 28, 10, "peak", nullptr, 0, 0, 0, 0, 0},
    {kPeak, K::NumberEdit, 45, 20, 30, 14, nullptr, "peak", 0, 0, 0, 0, 1},
    // Up to 10: one past the last of ten peaks is the background term.
    {kPeakSpin, K::Spin, 76, 20, 10, 14, nullptr, "peak spin", kPeak, 0, 10, 0, 0},
    {0, K::Group, 12, 38, 104, 100, "Paramaters", nullptr, 0, 0, 0, 0, 0},
    {kRows[0], K::Edit, 18, 50, 70, 14, nullptr, "row 0", 0, 0, 0, 0, 2},
    {kRowSpins[0], K::Spin, 90, 50, 10, 14, nullptr, "row 0 spin", 0, kRowsDown, kRowsUp, 0, 0},
    {kRows[1], K::Edit, 18, 67, 70, 14, nullptr, "row 1", 0, 0, 0, 0, 3},
    {kRowSpins[1], K::Spin, 90, 67, 10, 14, nullptr, "row 1 spin", 0, kRowsDown, kRowsUp, 0, 0},
    {kRows[2], K::Edit, 18, 84, 70, 14, nullptr, "row 2", 0, 0, 0, 0, 4},
    {kRowSpins[2], K::Spin, 90, 84, 10, 14, nullptr, "row 2 spin", 0, kRowsDown, kRowsUp, 0, 0},
    {kRows[3], K::Edit, 18, 101, 70, 14, nullptr, "row 3", 0, 0, 0, 0, 5},
    {kRowSpins[3], K::Spin, 90, 101, 10, 14, nullptr, "row 3 spin", 0, kRowsDown, kRowsUp, 0, 0},
    {kRows[4], K::Edit, 18, 118, 70, 14, nullptr, "row 4", 0, 0, 0, 0, 6},
    {kRowSpins[4], K::Spin, 90, 118, 10, 14, nullptr, "row 4 spin", 0, kRowsDown, kRowsUp, 0, 0},
    {kPara, K::Edit, 18, 144, 30, 14, nullptr, "parameter", 0, 0, 0, 0, 7},
    {kParaSpin, K::KeySpin, 49, 144, 10, 14, nullptr, "parameter spin", kPara, 0, 9, 0, 0},
    {kConfirm, K::Button, 64, 143, 52, 16, "Confirm", nullptr, 0, 0, 0, 0, 8},
    {0, K::Label, 15, 167, 24, 10, "step", nullptr, 0, 0, 0, 0, 0},
    {kStep, K::Edit, 40, 164, 50, 14, nullptr, "step", 0, 0, 0, 0, 9},
    {kStepSpin, K::Spin, 91, 164, 10, 14, nullptr, "step spin", 0, kRowsDown, kRowsUp, 0, 0},
    {kLock, K::Button, 15, 183, 50, 16, "Lock", nullptr, 0, 0, 0, 0, 10},
    {0, K::Label, 15, 206, 20, 10, "Min", nullptr, 0, 0, 0, 0, 0},
    {kMin, K::Edit, 36, 203, 80, 14, nullptr, "Min", 0, 0, 0, 0, 11},
    {0, K::Label, 15, 224, 20, 10, "Max", nullptr, 0, 0, 0, 0, 0},
    {kMax, K::Edit, 36, 221, 80, 14, nullptr, "Max", 0, 0, 0, 0, 12},
    // "3D Contour": data range, colour bar with its labels, limits.
    {0, K::Group, 7, 248, 114, 119, "3D Contour", nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 15, 263, 50, 10, "Data Range", nullptr, 0, 0, 0, 0, 0},
    {kDataRange, K::ReadOnlyEdit, 66, 260, 50, 14, nullptr, "Data Range", 0, 0, 0, 0, 13},
    {kColourBar, K::BitmapButton, 25, 288, 21, 51, nullptr, "colour bar", 0, 0, 0, 186, 0},
    {kBarImage, K::HiddenLabel, 10, 289, 20, 50, nullptr, nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 45, 284, 5, 10, "-", nullptr, 0, 0, 0, 0, 0},
    {kLabels[4], K::Label, 51, 284, 40, 10, "100", nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 45, 296, 5, 10, "-", nullptr, 0, 0, 0, 0, 0},
    {kLabels[3], K::Label, 51, 296, 40, 10, "75", nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 45, 308, 5, 10, "-", nullptr, 0, 0, 0, 0, 0},
    {kLabels[2], K::Label, 51, 308, 40, 10, "50", nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 45, 320, 5, 10, "-", nullptr, 0, 0, 0, 0, 0},
    {kLabels[1], K::Label, 51, 320, 40, 10, "25", nullptr, 0, 0, 0, 0, 0},
    {0, K::Label, 45, 332, 5, 10, "-", nullptr, 0, 0, 0, 0, 0},
    {kLabels[0], K::Label, 51, 332, 40, 10, "0", nullptr, 0, 0, 0, 0, 0},
    {kLower, K::Edit, 10, 348, 40, 14, nullptr, "contour lower", 0, 0, 0, 0, 14},
    {kUpper, K::Edit, 51, 348, 40, 14, nullptr, "contour upper", 0, 0, 0, 0, 15},
    {kApply, K::BitmapButton, 94, 344, 24, 21, nullptr, "apply contour limits", 0, 0, 0, 187, 16},
    {kFullRange, K::BitmapButton, 94, 278, 24, 21, nullptr, "full contour range", 0, 0, 0, 188, 17},
};
// clang-format on

}  // namespace

// Returns a reference to the single table, valid until the program ends. The table is filled
// during static initialisation, so the initialisers of globals in other source files must not rely
// on it.
const std::vector<CBarItem>& FitBarLayout() { return kItems; }

}  // namespace orvex
