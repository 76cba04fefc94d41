/*
 * Draws a strip of header sections above the table, one per band. Each section spans from the left
 * edge of the band's leftmost column to the right edge of its rightmost, as the table's horizontal
 * header places them now. It takes its height and font from the table, so the two strips line up.
 */
#include "platform/ui/GridBandHeader.h"

#include "platform/ui/BandedGridTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace platform::ui {

GridBandHeader::GridBandHeader(BandedGridTableView* view)
    : QWidget(view)
    , m_view(view) {
    // A fixed vertical policy makes the height from sizeHint final.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(view->tableView()->font());
}

QSize GridBandHeader::sizeHint() const {
    // The width is only nominal, since a layout stretches a Preferred widget. The height matches
    // the column header.
    return QSize(100, m_view->tableView()->horizontalHeader()->sizeHint().height());
}

void GridBandHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QTableView* table = m_view->tableView();
    const QHeaderView* header = table->horizontalHeader();
    // Maps viewport x to this widget's x. sectionViewportPosition is viewport-relative and already
    // includes horizontal scrolling.
    const int origin = table->geometry().x() + table->viewport()->geometry().x() - geometry().x();
    p.fillRect(rect(), palette().color(QPalette::Button));
    // The clip keeps bands that are scrolled partly out from spilling past the viewport's edges.
    p.setClipRect(QRect(origin, 0, table->viewport()->width(), height()));
    for (int band = 0; band < m_view->bandCount(); ++band) {
        const QList<GridColumn*> columns = m_view->bandColumns(band);
        if (columns.isEmpty())
            continue;
        // The span covers every column of the band. For example, columns at 0 (width 80) and at 80
        // (width 50) give one section from 0 to 130.
        int left = INT_MAX;
        int right = INT_MIN;
        for (const GridColumn* c : columns) {
            const int x = header->sectionViewportPosition(c->index());
            left = qMin(left, x);
            right = qMax(right, x + header->sectionSize(c->index()));
        }
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(origin + left, 0, right - left, height());
        option.text = m_view->bandCaption(band);
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &p, this);
    }
}

} // namespace platform::ui
