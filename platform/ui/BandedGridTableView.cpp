/*
 * Adds band captions above a GridTableView's column headers. The band row is inserted at the top
 * of the base's layout, and captions are kept in a list indexed by band. Each caption change or
 * column move repaints the band row.
 */
#include "platform/ui/BandedGridTableView.h"

#include "platform/ui/GridBandHeader.h"

#include <QTableView>
#include <QVBoxLayout>

namespace platform::ui {

BandedGridTableView::BandedGridTableView(QWidget* parent)
    : GridTableView(parent)
    , m_bandHeader(new GridBandHeader(this)) {
    // Index 0 puts the band row above everything the base already placed in its layout.
    mainLayout()->insertWidget(0, m_bandHeader);
}

int BandedGridTableView::addBand(const QString& caption) {
    m_bands << caption;
    m_bandHeader->update();
    return int(m_bands.size()) - 1;
}

void BandedGridTableView::setBandCaption(int band, const QString& caption) {
    // An out-of-range band index is ignored.
    if (band < 0 || band >= m_bands.size())
        return;
    m_bands[band] = caption;
    m_bandHeader->update();
}

QList<GridColumn*> BandedGridTableView::bandColumns(int band) const {
    QList<GridColumn*> out;
    // Hidden columns are left out, so a band whose columns are all hidden yields an empty list.
    for (GridColumn* c : columns())
        if (c->bandIndex() == band && c->isVisible())
            out << c;
    return out;
}

void BandedGridTableView::columnsMoved() {
    // Called from the base's constructor as well, before the band row exists.
    if (m_bandHeader)
        m_bandHeader->update();
}

} // namespace platform::ui
