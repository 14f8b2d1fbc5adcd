// Printing and print preview of the view: every page is the view's full
// redraw on the printer's surface.
#pragma once

class QPrinter;
class QWidget;

namespace orvex {

class COrvexView;

void PrintView(COrvexView& view, QPrinter& printer);
// 57607: the print dialog, then the page.
void PrintWithDialog(COrvexView& view, QPrinter& printer, QWidget* parent);
// 57609: the preview window.
void PrintPreview(COrvexView& view, QPrinter& printer, QWidget* parent);

}  // namespace orvex
