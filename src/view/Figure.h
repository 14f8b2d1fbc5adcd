// The figure for publication: what the view shows, drawn on white with
// black axes, axis titles with units, tick labels at round values, a
// legend, peaks in colours that colour-blind readers tell apart and in line
// styles that stay apart in greyscale, and no line thinner than 1 pt.  The
// same drawing goes to the printer and to PNG, SVG and PDF files.
#pragma once

#include <string>

#include "platform/DialogForm.h"

namespace orvex {

class COrvexDoc;

struct CFigureOptions {
    int width = 0, height = 0;  // the picture in device pixels
    double dpi = 300;           // pixels an inch: sets the sizes given in points
    bool fit = true;            // a glow curve's fitted peaks, background and sum
    bool residuals = false;     // ... and under it the residuals of its fit
    bool contour = false;       // a spectrum as its contour map (else its current row)
    bool heating = false;       // the heating curve of the data
    // A contour map scaled to the data's own range rather than to the
    // limits set on the contour bar.
    bool contourToData = false;
    std::string header;  // a line above the plot (printing: file name and date)
};

// What the document shows now, as a figure: the fit where the curve has
// peaks, the contour map or the heating curve where they are shown.
CFigureOptions FigureOptionsOf(const COrvexDoc& d);

// A picture file's size and resolution.
struct CPictureSize {
    float widthMm = 160, heightMm = 100;
    int dpi = 300;  // PNG, and images inside SVG and PDF
};
// Whether a size can be drawn: 10 to 2000 mm each way, 72 to 1200 DPI.
bool PictureSizeAllowed(const CPictureSize& size);
// The dialog of "导出图形...": width and height in mm and the DPI.
DialogForm PictureSizeForm(CPictureSize& size);

}  // namespace orvex
