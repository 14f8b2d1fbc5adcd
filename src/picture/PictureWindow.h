// The window of a view that only draws pictures (the tool's plot, tests,
// benchmarks): a fixed size and no controls; it never draws live.
#pragma once

#include <cstdlib>
#include <string>

#include "view/ViewWindow.h"

namespace orvex {

class CPictureWindow : public ViewWindow {
public:
    CTextSize WindowSize() const override { return {1920, 1080}; }
    CTextSize ScreenSize() const override { return {1920, 1080}; }
    Surface& BeginLiveDrawing() override { std::abort(); }
    void EndLiveDrawing() override {}
    void SetControlText(int, const std::string&) override {}
    std::string ControlText(int) const override { return {}; }
    void SetControlFocus(int) override {}
};

}  // namespace orvex
