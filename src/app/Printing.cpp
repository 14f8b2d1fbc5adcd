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
    // The figure for publication on white paper, the page's width at the
    // page's resolution, under a line with the file's name and the date.
    const COrvexDoc& d = view.Doc();
    CFigureOptions o = FigureOptionsOf(d);
    // A portrait page gets the picture in the proportions of an exported
    // one (16 : 10) at its top, not stretched over the whole height.
    o.width = page.width();
    o.height = std::min(page.height(), page.width() * 10 / 16 + page.height() / 20);
    o.dpi = std::max(page.logicalDpiX(), 72);
    const std::string& name = d.m_b3D != 0 ? d.m_strTitle3D : d.m_2DFileName[static_cast<std::size_t>(d.CurrentSlot())];
    o.header = name + "    " + QDate::currentDate().toString(Qt::ISODate).toStdString();
    CQtSurface s(page, 1.0, true);
    s.FillDeviceRect(0, 0, page.width(), page.height(), RGB(255, 255, 255));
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
