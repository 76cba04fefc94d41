#pragma once

#include "platform/ui/CellStyle.h"
#include "platform/ui/DBGridColumn.h"
#include "platform/ui/EnterKeyTarget.h"

#include <QList>
#include <QTableView>

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

class DataSetModel;

// The plain data grid: the rows of a DataSource's data set, one column per declared column
// (or per visible field), bold titles, the data set's cursor as the grid's current row. A title
// wider than its column is cut at its end with an ellipsis, so its first letters always show;
// a cell whose text its column cuts shows the whole text as its tool tip (GridCellDelegate).
//
// Moving in the grid moves the data set's cursor and the other way round. Enter in a form that
// moves on with Enter selects the next column, wrapping from the last to the first
// (EnterKeyTarget). A title click is published as titleClicked() with the column's field name;
// receivers run their handler through Application::dispatch.
class DBGrid : public QTableView, public EnterKeyTarget {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(platform::data::DataSource* source);
    platform::data::DataSource* dataSource() const;
    platform::data::DataSet* dataSet() const;

    // A read-only grid never edits; an editable one writes typed cells into the record.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Declared columns; an empty list shows every visible field.
    void setColumns(const QList<DBGridColumn>& columns);
    // The columns as shown, in order, with their current widths and the bound field names.
    QList<DBGridColumn> columns() const;
    int columnCount() const;
    // The grid's width that shows every declared visible column at its width beside the
    // vertical scroll bar, within the frame: a grid this wide needs no sideways scrolling.
    int widthForColumns() const;
    // Field of a column; nullptr when unbound or closed.
    platform::data::Field* columnField(int column) const;
    QString columnFieldName(int column) const;

    // The selected column (kept while the grid has no rows).
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int column);
    void moveToNextColumn() override;

    void setCellStyleHook(CellStyleHook hook);
    DataSetModel* dataSetModel() const { return m_model; }

signals:
    void titleClicked(int column, const QString& fieldName);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumns();
    void followCursor(int row);
    int defaultWidth(int column) const;

    DataSetModel* m_model;
    QList<DBGridColumn> m_declared;
    bool m_readOnly = false;
    bool m_following = false;
    int m_selectedIndex = 0;
};

} // namespace platform::ui
