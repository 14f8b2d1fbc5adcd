// Geometry rules of the main window that need no toolkit: which toolbar
// image set a screen gets, and where the information pane's boxes go.
#pragma once

namespace orvex {

struct CToolbarChoice {
    int buttonSize;                   // 48 or 24 pixels
    int layoutId;                     // toolbar layout with its 16-colour images: 177 or 179
    int normalId, hotId, disabledId;  // true-colour image sets
};

// Above 1080 pixels of screen height the large toolbar, otherwise the
// medium one.
CToolbarChoice ChooseToolbar(int screenHeightPixels);

struct CPaneRect {
    int x, y, w, h;
};
struct CInfoPaneLayout {
    CPaneRect summary, log, status;
};

// The information pane's three boxes for a pane of w x h pixels.
CInfoPaneLayout ComputeInfoPaneLayout(int w, int h);

}  // namespace orvex
