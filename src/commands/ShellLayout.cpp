/*
 * Computes toolbar choice and pane boxes purely from their arguments.
 */
#include "ShellLayout.h"

namespace orvex {

CToolbarChoice ChooseToolbar(int screenHeightPixels) {
    if (screenHeightPixels > 1080) return {48, 177, 181, 178, 180};
    return {24, 179, 185, 182, 184};
}

// For 800 x 600: two boxes 370 x 540 at x 10 and 400, status at y 560.
CInfoPaneLayout ComputeInfoPaneLayout(int w, int h) {
    CInfoPaneLayout l{};
    l.summary = {10, 10, w / 2 - 30, h - 60};
    l.log = {w / 2, 10, w / 2 - 30, h - 60};
    l.status = {10, h - 40, w - 20, 30};
    return l;
}

}  // namespace orvex
