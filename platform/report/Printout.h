#pragma once

#include <functional>

#include <QImage>
#include <QString>

#include "platform/report/LaidOutDocument.h"

class QPainter;
class QPrinter;
class QWidget;

namespace platform::report {

class Report;
class RowSource;

// A laid-out report ready to paint: on any painter (printer, PDF writer, image), to a PDF
// file, to a printer, or in the preview.
class Printout {
public:
    explicit Printout(LaidOutDocument document);
    // Lays the report out over the rows (see layout()).
    static Printout fromReport(const Report& report, RowSource& rows);

    const LaidOutDocument& document() const& { return m_document; }
    // The pages of a temporary printout end with it: keep the printout in a variable first.
    const LaidOutDocument& document() const&& = delete;
    int pageCount() const { return int(m_document.pages.size()); }

    // Paints one page with the sheet's top-left corner at the painter's origin, scaled by the
    // resolution of the painter's device.
    void paintPage(QPainter& painter, int pageIndex) const;
    // One page on a white image at this resolution.
    QImage renderPage(int pageIndex, int dpi = 150) const;

    // Writes every page to a PDF file (A4 in the report's orientation, 300 dpi). Throws
    // ReportError when the file cannot be written.
    void exportPdf(const QString& path) const;
    // Gives the printer the report's sheet and prints the pages in the printer's page range
    // (all when it has none).
    void print(QPrinter& printer) const;
    // The sheet, orientation and whole-page mode a printer needs for this report.
    void preparePrinter(QPrinter& printer) const;
    // Shows the preview modally, maximized.
    void preview(QWidget* parent) const;

private:
    void paintPages(QPainter& painter, int from, int to,
                    const std::function<bool()>& newPage) const;

    LaidOutDocument m_document;
};

} // namespace platform::report
