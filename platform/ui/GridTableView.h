#pragma once

#include "platform/ui/CellStyle.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"

#include <QFrame>
#include <QHash>
#include <QList>

class QTableView;
class QVBoxLayout;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::ui {

class DataSetModel;
class GridFooter;

// A table view over a DataSource's data set, in the manner of the screens' grid views:
// declared columns (GridColumn, each with its object name), centred or aligned headers, a
// focused column, a footer row under the rows with per-column summaries (count or sum with a
// display format), check-box columns that write into the data set, per-cell colours, and the
// data set's cursor as the focused row (both ways). A cell whose text its column cuts shows
// the whole text as its tool tip (GridCellDelegate).
//
// A header click is published as headerClicked(view, column) and then marks that column
// sorted (ascending, then alternating; the other columns unsorted): the view shows the marks,
// the order of the rows is the data set's own. Receivers of its signals run their handlers
// through Application::dispatch (connectHandler).
//
// Enter inside the view is no "next column" key: a form that moves on with Enter moves to the
// next control.
class GridTableView : public QFrame {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    void setDataSource(platform::data::DataSource* source);
    platform::data::DataSource* dataSource() const;
    platform::data::DataSet* dataSet() const;

    // Adds a column at the end; the view owns it.
    GridColumn* addColumn(const QString& objectName, const QString& fieldName,
                          const QString& caption, int width = -1);
    QList<GridColumn*> columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    GridColumn* column(int index) const;
    GridColumn* columnByFieldName(const QString& fieldName) const;

    GridColumn* focusedColumn() const;
    void setFocusedColumn(GridColumn* column);
    // The focused row of the data set; -1 when none.
    int focusedRow() const;

    void setFooterVisible(bool visible);
    bool footerVisible() const;
    // Text of a column's footer summary (computed now if the rows changed since).
    QString footerText(const GridColumn* column);

    // Columns share the view's width in proportion to their widths.
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return m_autoWidth; }
    // Header clicks mark the column sorted (the default) or leave the marks alone.
    void setSortOnHeaderClick(bool on) { m_sortOnHeaderClick = on; }

    // Lays the rows out and paints them now, without waiting for the event loop: a handler that
    // goes on with slow work after filling the view shows what it has first. Does nothing while
    // the view is not shown.
    void paintNow();

    void setCellStyleHook(CellStyleHook hook);
    void setStyles(const GridStyles& styles);
    const GridStyles& styles() const { return m_styles; }

    QTableView* tableView() const { return m_table; }
    DataSetModel* dataSetModel() const { return m_model; }
    GridFooter* footer() const { return m_footer; }

signals:
    void headerClicked(platform::ui::GridTableView* view, platform::ui::GridColumn* column);
    void cellDoubleClicked(platform::ui::GridTableView* view, int row,
                           platform::ui::GridColumn* column);
    void focusedRecordChanged(platform::ui::GridTableView* view, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVBoxLayout* mainLayout() const { return m_layout; }
    // Keeps other parts aligned with the columns (the banded view's band row).
    virtual void columnsMoved() {}

private:
    friend class GridColumn;
    enum class Change { Model, Geometry, Sort, Footer };
    void columnChanged(GridColumn* column, Change change);
    void applyModelColumns();
    void applyGeometry();
    void applySortMarks();
    int defaultWidth(int column) const;
    void onHeaderClicked(int section);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void followCursor(int row);
    void markFooterDirty();
    void computeFooters();

    QVBoxLayout* m_layout;
    QTableView* m_table;
    DataSetModel* m_model;
    GridFooter* m_footer;
    QList<GridColumn*> m_columns;
    GridStyles m_styles;
    QHash<const GridColumn*, QString> m_footerTexts;
    int m_focusedColumn = 0;
    int m_lastRow = -1;
    bool m_autoWidth = false;
    bool m_sortOnHeaderClick = true;
    bool m_following = false;
    bool m_footerDirty = true;
    bool m_footerScheduled = false;
    bool m_computingFooter = false;
    bool m_applying = false;
};

} // namespace platform::ui
