#pragma once

#include <QWidget>

namespace platform::ui {

class BandedGridTableView;

// The band captions of a banded view, drawn over the extent of each band's visible columns.
class GridBandHeader : public QWidget {
    Q_OBJECT
public:
    explicit GridBandHeader(BandedGridTableView* view);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BandedGridTableView* m_view;
};

} // namespace platform::ui
