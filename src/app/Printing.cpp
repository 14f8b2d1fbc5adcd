#include "Printing.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "QtSurface.h"
#include "view/COrvexView.h"

namespace orvex {

void PrintView(COrvexView& view, QPrinter& printer) {
    CQtSurface s(printer);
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
