// The fit dialog bar's layout as data: every control with its id, kind,
// place in the template (dialog units), text, accessible name, spin range
// and place in the Tab order.  The shell builds the bar from this table;
// the view addresses the controls by the same ids (view/FitBarControls.h).
#pragma once

#include <vector>

namespace orvex {

enum class BarKind {
    Group,         // a titled frame
    Label,         // text; with an id the view writes it
    Edit,          // an edit box
    NumberEdit,    // an edit box for a whole number 0..999
    ReadOnlyEdit,  // an edit box that only shows
    Spin,          // up and down arrows
    KeySpin,       // ... whose edit's Up and Down keys step it too
    Button,        // a push button with its text
    BitmapButton,  // a push button showing an image of the program's
    HiddenLabel,   // a label kept for its id, not shown
};

struct CBarItem {
    int id;  // 0: a frame or label that nothing addresses
    BarKind kind;
    int x, y, cx, cy;  // dialog units of the template
    const char* text;  // title, label or button text (nullptr: none)
    const char* name;  // accessible name where the control shows none (nullptr: its text)
    int buddy;         // a spin: the edit whose number it steps (0: none)
    int low, high;     // a spin's range; low > high: the up arrow reports a negative change
    int image;         // a bitmap button's image
    int tab;           // place in the Tab order, 1, 2, ...; 0: not in it
};

// The template's size in dialog units.
inline constexpr int kFitBarWidth = 128, kFitBarHeight = 391;

const std::vector<CBarItem>& FitBarLayout();

}  // namespace orvex
