// The drawing operations of the view.  Coordinates are logical: x grows to
// the right and y upward from an origin; the logical point (x, y) is the
// device pixel (ox + x, oy - y).  One logical unit is one pixel.
#pragma once

#include <string>
#include <vector>

#include "Colour.h"

namespace orvex {

struct CFontSpec {
    std::string face;         // empty with stockFixed
    int height = 0;           // character height in pixels
    int weight = 400;         // 700 bold
    bool stockFixed = false;  // the platform's fixed-pitch font
};

struct CTextSize {
    int cx = 0, cy = 0;
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual void SetOrigin(int ox, int oy) = 0;
    // Fills a rectangle given in device pixels.
    virtual void FillDeviceRect(int left, int top, int right, int bottom, COLORREF colour) = 0;
    // Fills the rectangle between two logical corners.
    virtual void FillRect(int x1, int y1, int x2, int y2, COLORREF colour) = 0;

    virtual void SelectPen(const CPen& pen) = 0;
    virtual CPen CurrentPen() const = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line from the pen position to (x, y), which becomes the position.
    virtual void LineTo(int x, int y) = 0;
    virtual void SetPixel(int x, int y, COLORREF colour) = 0;
    // Lines drawn while on invert the pixels they touch; drawing the same
    // line twice restores them exactly.
    virtual void SetInvert(bool on) = 0;

    // Text colour and the opaque background behind texts.
    virtual void SetTextColours(COLORREF text, COLORREF background) = 0;
    virtual void SelectFont(const CFontSpec& font) = 0;
    // Writes UTF-8 text with its top-left corner at the logical point.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual CTextSize TextExtent(const std::string& text) = 0;

    // Stretches a w x h image (row-major, row 0 first) onto the rectangle
    // between two logical corners; row 0 lands at y1, column 0 at x1.
    virtual void StretchImage(const std::vector<COLORREF>& pixels, int w, int h, int x1, int y1, int x2, int y2) = 0;
};

}  // namespace orvex
