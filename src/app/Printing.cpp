#include "Printing.h"

#include <QPrintDialog>
#include <algorithm>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "QtSurface.h"
#include "view/COrvexView.h"

namespace orvex {

void PrintView(COrvexView& view, QPaintDevice& page) {
    // The screen's picture, scaled to the printable area with its own
    // proportions, so that the whole plot is on the page.
    const CTextSize picture = view.PictureSize();
    double scale = 1.0;
    if (picture.cx > 0 && picture.cy > 0)
        scale =
            std::min(static_cast<double>(page.width()) / picture.cx, static_cast<double>(page.height()) / picture.cy);
    CQtSurface s(page, scale);
    view.Redraw(s);
}

void PrintWithDialog(COrvexView& view, QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted) PrintView(view, printer);
}

void PrintPreview(COrvexView& view, QPrinter& printer, QWidget* parent) {
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&view](QPrinter* p) { PrintView(view, *p); });
    preview.exec();
}

}  // namespace orvex
