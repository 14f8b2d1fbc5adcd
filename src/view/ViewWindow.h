// What the view needs of its window: its size, the screen's size, a
// surface for drawing between full redraws (cursor, keys, playback), and
// the texts and focus of the fit dialog bar's controls.
#pragma once

#include <string>

#include "platform/Surface.h"

namespace orvex {

class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Outer size of the view window in pixels.
    virtual CTextSize WindowSize() const = 0;
    virtual CTextSize ScreenSize() const = 0;
    // The live window surface; what is drawn on it shows at once after
    // EndLiveDrawing.
    virtual Surface& BeginLiveDrawing() = 0;
    virtual void EndLiveDrawing() = 0;
    // The dialog bar's controls: a text written goes on through the
    // control's change handler, as if typed; a control given the focus
    // reports that it gained it (when it did not have it).
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string ControlText(int id) const = 0;
    virtual void SetControlFocus(int id) = 0;
};

}  // namespace orvex
