// Printing and print preview of the view: every page is the view's full
// redraw on the printer's surface, scaled to fit the printable area.
#pragma once

class QPaintDevice;
class QPrinter;
class QWidget;

namespace orvex {

class COrvexView;

// 57608 and every page: the picture of the view's window, as large as the
// page's printable area holds it with the same proportions.
void PrintView(COrvexView& view, QPaintDevice& page);
// 57607: the print dialog, then the page.
void PrintWithDialog(COrvexView& view, QPrinter& printer, QWidget* parent);
// 57609: the preview window.
void PrintPreview(COrvexView& view, QPrinter& printer, QWidget* parent);

}  // namespace orvex
