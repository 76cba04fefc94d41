#pragma once

#include "framework/listing/TF_Relatorio_Default5.h"

namespace platform::data {
class Field;
}
namespace platform::ui {
class BandedGridTableView;
class DBGrid;
struct DBGridColumn;
class GridColumn;
class GridTableView;
} // namespace platform::ui

// A listing of a browse screen's grid: one column header and one data text per grid column,
// side by side as the grid shows them, over the grid's own data set. The page turns to
// landscape once, for the first column that does not fit a portrait page; a column that does
// not fit the landscape page either is left out and the next one tried in its place.
class TF_Listagem5 : public TF_Relatorio_Default5 {
    Q_OBJECT
public:
    explicit TF_Listagem5(QObject* owner);

    // Builds the columns, once, on a fresh listing. A grid without a data set gives a listing
    // without columns.
    void CriaRelatorio(platform::ui::DBGrid* Grid);
    void CriaRelatorio(platform::ui::GridTableView* cxGridTV);
    void CriaRelatorio(platform::ui::BandedGridTableView* cxGridBDTV);

    ReportBand* ColumnHeaderBand1;
    ReportBand* DetailBand1;

private:
    void CriaColuna(const platform::ui::DBGridColumn& column, platform::data::Field* field);
    void CriaColunaCx(platform::ui::GridColumn* column);
    void addColumn(const QString& caption, int width, const QString& fieldName,
                   Qt::Alignment alignment);
};

// The listing being previewed by a browse screen's print button; null otherwise.
extern TF_Listagem5* F_Listagem5;

// The print button of a browse screen: lists the first of the grid, the table view and the
// banded view that is set (nothing when none is), with `title` as the listing's title,
// previews it and frees it, also when a step fails. The listing is owned by the application
// object and held in F_Listagem5 while it lives.
void printListing(platform::ui::DBGrid* grid, platform::ui::GridTableView* tableView,
                  platform::ui::BandedGridTableView* bandedView, const QString& title);
