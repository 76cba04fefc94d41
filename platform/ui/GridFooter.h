#pragma once

#include <QWidget>

namespace platform::ui {

class GridTableView;

// The footer row of a table view: one cell under each visible column, aligned with the
// column as it scrolls and resizes, showing the column's footer summary.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(GridTableView* view);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridTableView* m_view;
};

} // namespace platform::ui
