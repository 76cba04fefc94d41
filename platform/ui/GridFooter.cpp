/*
 * Paints the summary strip under a grid. A band in the view's footer colour (or the palette's
 * button colour) is drawn first. Then each shown column that has a summary gets a sunken panel
 * aligned with its header section, holding the view's footerText for that column. Scrolling is
 * followed through the header's viewport positions.
 */
#include "platform/ui/GridFooter.h"

#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace platform::ui {

GridFooter::GridFooter(GridTableView* view)
    : QWidget(view)
    , m_view(view) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const {
    // One line of text plus 10 pixels leaves room for the panel's 3-pixel inset top and bottom and
    // its border.
    return QSize(100, fontMetrics().height() + 10);
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An invalid style colour means no footer colour is set, so the band takes the palette's
    // button colour.
    const QColor band = m_view->styles().footer.isValid() ? m_view->styles().footer
                                                          : palette().color(QPalette::Button);
    p.fillRect(rect(), band);
    p.setPen(band.darker(130));
    p.drawLine(0, 0, width(), 0);

    const QTableView* table = m_view->tableView();
    const QHeaderView* header = table->horizontalHeader();
    // The footer starts where the table does; its cells start where the table's viewport does.
    const int origin = table->geometry().x() + table->viewport()->geometry().x() - geometry().x();
    p.setClipRect(QRect(origin, 0, table->viewport()->width(), height()));
    for (GridColumn* column : m_view->columns()) {
        const int section = column->index();
        // Hidden sections and columns without a summary get no panel, so their part of the band
        // stays plain.
        if (header->isSectionHidden(section) ||
            column->footerSummary() == GridColumn::Summary::None)
            continue;
        const int x = origin + header->sectionViewportPosition(section);
        // For example, a section at 100 with width 80 gives a panel from origin + 101 that is 77
        // pixels wide, so neighbouring panels keep a gap.
        const QRect cell(x + 1, 3, header->sectionSize(section) - 3, height() - 6);
        // A sunken panel per summary, as the footers of data grids are drawn.
        p.fillRect(cell, band.lighter(104));
        // Darker top and left edges with lighter bottom and right edges make the panel look
        // sunken.
        p.setPen(band.darker(150));
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(band.lighter(140));
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomRight());
        // Counts and sums are numbers: right-aligned unless the column says otherwise.
        const Qt::Alignment align = column->footerAlignment().value_or(Qt::AlignRight);
        p.setPen(palette().color(QPalette::WindowText));
        // Only the horizontal part of the alignment is kept, and vertical centring is always
        // added. The text is inset 3 pixels from the panel's sides.
        p.drawText(cell.adjusted(3, 0, -3, 0),
                   int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                   m_view->footerText(column));
    }
}

} // namespace platform::ui
