#include "Printing.h"

#include <QDate>
#include <QPrintDialog>
#include <algorithm>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "picture/QtSurface.h"
#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex {

void PrintView(COrvexView& view, QPaintDevice& page) {
    // The figure for publication on white paper, the page's size at the
    // page's resolution, under a line with the file's name and the date.
    const COrvexDoc& d = view.Doc();
    CFigureOptions o = FigureOptionsOf(d);
    o.width = page.width();
    o.height = page.height();
    o.dpi = std::max(page.logicalDpiX(), 72);
    const std::string& name = d.m_b3D != 0 ? d.m_strTitle3D : d.m_2DFileName[static_cast<std::size_t>(d.CurrentSlot())];
    o.header = name + "    " + QDate::currentDate().toString(Qt::ISODate).toStdString();
    CQtSurface s(page, 1.0, true);
    view.DrawFigure(s, o);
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
