#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include "platform/ui/CellStyle.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

// Table model over the data set of a DataSource, for the grids.
//
// Rows are the rows the data set has fetched so far; a streaming query gives its remaining
// rows as the view scrolls (canFetchMore/fetchMore). Values are converted only for the cells
// a view paints. The model follows the data set's notifications row by row. When the data set
// opens, closes or resets, the model resets, unless its columns stay what the views laid out
// last (declared columns while the data set is closed, or the same fields again: a detail
// query that reopens for each master row): then the rows go and come as rows, and the views
// keep their column layout. The data set's cursor is published as currentRowChanged() so views
// can follow it.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One model column: the field it shows and how its title and cells look.
    struct Column {
        QString fieldName;
        QString title; // empty: the field's display label
        Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // A check-box column shows a tick for checkedValue and writes checkedValue or
        // uncheckedValue into the field when toggled.
        bool checkBox = false;
        QVariant checkedValue = QStringLiteral("1");
        QVariant uncheckedValue = QStringLiteral("0");
        bool editable = false;
        std::optional<QFont> font;
    };

    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(platform::data::DataSource* source);
    platform::data::DataSource* dataSource() const { return m_source; }
    // The data set behind the source, when there is one.
    platform::data::DataSet* dataSet() const;

    // With no declared columns the model shows every visible field of the data set, in order.
    void setColumns(const std::vector<Column>& columns);
    const std::vector<Column>& declaredColumns() const { return m_declared; }
    // Whether the columns made from the fields (no declared columns) take typed values.
    void setAutoColumnsEditable(bool editable) { m_autoEditable = editable; }
    // The columns as shown (declared ones, or one per visible field).
    const std::vector<Column>& columns() const { return m_columns; }
    // The field a column shows; nullptr when unbound or the data set is closed.
    platform::data::Field* field(int column) const;
    QString fieldName(int column) const;

    // Rows asked from the data set each time a view scrolls past the fetched ones.
    void setFetchBatch(int rows) { m_fetchBatch = rows > 0 ? rows : 1; }
    int fetchBatch() const { return m_fetchBatch; }

    void setCellStyleHook(CellStyleHook hook) { m_styleHook = std::move(hook); }
    // The view's font, the base of cells a style makes bold.
    void setFont(const QFont& font) { m_font = font; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes into the record: the cursor goes to the row, the data set into Edit (when the
    // source allows it), the value into the field. A check-box column posts at once.
    bool setData(const QModelIndex& index, const QVariant& value,
                 int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Whether the check-box column's value in the row reads as checked.
    bool isChecked(int row, int column) const;

signals:
    // The data set's cursor is on this row now (-1: no row).
    void currentRowChanged(int row);

private:
    void attach(platform::data::DataSet* dataSet);
    void detach();
    void rebuild();
    void rebuildColumns();
    // The data set opened, closed or reset: rows anew, the layout kept when it still holds.
    void onDataReset();
    void makeColumns(std::vector<Column>& columns, std::vector<int>& fieldIndex) const;
    // What a layout of these columns depends on: each column's field and how it is shown.
    QStringList layoutOf(const std::vector<Column>& columns,
                         const std::vector<int>& fieldIndex) const;
    bool consistent() const;
    void onRowsFetched(int first, int last);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void onStateChanged();
    void onFieldChanged(platform::data::Field* field);
    void onCurrentRowChanged(int row);
    void onSourceChanged();
    bool passesOn() const;
    bool accept();
    CellStyle styleOf(int row, int column) const;

    QPointer<platform::data::DataSource> m_source;
    QPointer<platform::data::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_sourceConnection;
    std::vector<Column> m_declared;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex; // per column, -1 unbound
    // The layoutOf() of the columns when the model last reset.
    QStringList m_layoutFor;
    int m_rows = 0;
    bool m_autoEditable = false;
    bool m_sourceEnabled = true;
    int m_fetchBatch = 200;
    CellStyleHook m_styleHook;
    QFont m_font;
};

} // namespace platform::ui
