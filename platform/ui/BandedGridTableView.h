#pragma once

#include "platform/ui/GridTableView.h"

#include <QStringList>

namespace platform::ui {

class GridBandHeader;

// A table view whose columns are grouped under bands: a row of band captions above the
// column headers, each band spanning its visible columns (GridColumn::setBandIndex).
class BandedGridTableView : public GridTableView {
    Q_OBJECT
public:
    explicit BandedGridTableView(QWidget* parent = nullptr);

    // Adds a band and returns its index.
    int addBand(const QString& caption);
    int bandCount() const { return int(m_bands.size()); }
    QString bandCaption(int band) const { return m_bands.value(band); }
    void setBandCaption(int band, const QString& caption);
    // The visible columns of a band, in order.
    QList<GridColumn*> bandColumns(int band) const;

protected:
    void columnsMoved() override;

private:
    GridBandHeader* m_bandHeader = nullptr;
    QStringList m_bands;
};

} // namespace platform::ui
