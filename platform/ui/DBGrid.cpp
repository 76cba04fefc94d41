/*
 * Shows a data set in a QTableView through a DataSetModel. Two paths keep the view's current cell
 * and the data set's record in step. When the record moves, the model's currentRowChanged reaches
 * followCursor, which moves the view's current cell. When the user moves the current cell,
 * currentChanged moves the data set. m_following stops each path from starting the other.
 * m_declared holds the screen's column list: it is turned into model columns, and after every
 * model reset applyColumns takes widths and hidden flags from it again.
 */
#include "platform/ui/DBGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellDelegate.h"
#include "platform/ui/Look.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/TitleHeader.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new DataSetModel(this)) {
    // Column widths are given in pixels for a compact grid face: one point under the forms'.
    QFont gridFont = look::standardFont();
    // For example, a 9-point form font gives an 8-point grid.
    gridFont.setPointSize(gridFont.pointSize() - 1);
    setFont(gridFont);
    m_model->setFont(gridFont);
    setHorizontalHeader(new TitleHeader(this));
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on the platform edit key or on any typed key, never on a double-click.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab leaves the grid instead of going from cell to cell.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Each row is the font height plus 4 pixels: a 13-pixel font gives 17-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit titleClicked(section, columnFieldName(section)); });
    connect(m_model, &DataSetModel::currentRowChanged, this, &DBGrid::followCursor);
    // A reset can bring new columns, so widths and hidden flags must be set again or the view
    // would keep its defaults.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumns);
    // With no declared columns, the model builds its columns itself.
    setColumns({});
}

DBGrid::~DBGrid() {
    // The header and the model go down with QObject's part, after this one.
    horizontalHeader()->disconnect(this);
    m_model->disconnect(this);
}

void DBGrid::setDataSource(DataSource* source) {
    m_model->setDataSource(source);
}

DataSource* DBGrid::dataSource() const {
    return m_model->dataSource();
}

DataSet* DBGrid::dataSet() const {
    return m_model->dataSet();
}

void DBGrid::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The declared columns are rebuilt because each column's editable flag follows the grid's
    // read-only state.
    setColumns(m_declared);
}

void DBGrid::setColumns(const QList<DBGridColumn>& columns) {
    m_declared = columns;
    std::vector<DataSetModel::Column> modelColumns;
    for (const DBGridColumn& c : columns) {
        DataSetModel::Column mc;
        mc.fieldName = c.fieldName;
        mc.title = c.title;
        mc.titleAlignment = c.titleAlignment;
        mc.editable = !m_readOnly;
        mc.font = c.font;
        modelColumns.push_back(mc);
    }
    // Columns made from the fields are editable or not with the grid as a whole.
    m_model->setAutoColumnsEditable(!m_readOnly);
    m_model->setColumns(modelColumns);
}

QList<DBGridColumn> DBGrid::columns() const {
    QList<DBGridColumn> out;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        // Columns past the declared ones get default entries. The field name always comes from the
        // model, a blank title comes from the header, and width and visibility are read from the
        // view as it is now.
        DBGridColumn c = i < m_declared.size() ? m_declared.at(i) : DBGridColumn();
        c.fieldName = m_model->fieldName(i);
        if (c.title.isEmpty())
            c.title = m_model->headerData(i, Qt::Horizontal).toString();
        c.width = columnWidth(i);
        c.visible = !isColumnHidden(i);
        out << c;
    }
    return out;
}

int DBGrid::columnCount() const {
    return m_model->columnCount();
}

int DBGrid::widthForColumns() const {
    int width = 0;
    for (int i = 0; i < m_declared.size(); ++i) {
        const DBGridColumn& c = m_declared.at(i);
        // Only declared, visible columns are counted, and a negative width means the default one.
        // For example, declared widths 80 and -1 with a default of 100 give 180, before the
        // header, the scroll bar and both frame edges are added.
        if (c.visible)
            width += c.width >= 0 ? c.width : defaultWidth(i);
    }
    if (!verticalHeader()->isHidden())
        width += verticalHeader()->sizeHint().width();
    // The scroll bar is kept room for whether or not the rows need it now.
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return width + 2 * frameWidth();
}

Field* DBGrid::columnField(int column) const {
    return m_model->field(column);
}

QString DBGrid::columnFieldName(int column) const {
    return m_model->fieldName(column);
}

int DBGrid::defaultWidth(int column) const {
    const QFontMetrics body = fontMetrics();
    const QFontMetrics title(horizontalHeader()->font());
    const int titleWidth =
        title.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + 12;
    int chars = 10;
    if (Field* f = m_model->field(column)) {
        switch (f->type()) {
        case platform::data::FieldType::String:
        case platform::data::FieldType::Unknown:
            // A string's size is capped at 30 characters. A size of 50 gives 30 characters, and an
            // unknown size gives 20.
            chars = f->size() > 0 ? qMin(f->size(), 30) : 20;
            break;
        case platform::data::FieldType::Memo:
            chars = 30;
            break;
        case platform::data::FieldType::DateTime:
            chars = 18;
            break;
        case platform::data::FieldType::Boolean:
            chars = 5;
            break;
        default:
            chars = 10;
        }
    }
    // The wider of title and body wins. Ten characters at an average of 7 pixels give 78 pixels,
    // unless the title needs more.
    return qMax(titleWidth, chars * body.averageCharWidth() + 8);
}

void DBGrid::applyColumns() {
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const bool declared = i < m_declared.size();
        const int width =
            declared && m_declared.at(i).width >= 0 ? m_declared.at(i).width : defaultWidth(i);
        setColumnWidth(i, width);
        // Columns that were not declared are always shown.
        setColumnHidden(i, declared && !m_declared.at(i).visible);
    }
}

void DBGrid::setSelectedIndex(int column) {
    if (column < 0 || column >= columnCount())
        return;
    m_selectedIndex = column;
    const QModelIndex current = currentIndex();
    // Without a current cell, the column is only remembered, and followCursor uses it later.
    if (current.isValid() && current.column() != column)
        setCurrentIndex(m_model->index(current.row(), column));
}

void DBGrid::moveToNextColumn() {
    const int count = columnCount();
    if (count == 0)
        return;
    int next = m_selectedIndex;
    // The loop takes at most `count` steps. With 4 columns, the current one 3 and column 0 hidden,
    // the result is 1. When every column is hidden, it comes back to the start.
    for (int step = 0; step < count; ++step) {
        next = (next + 1) % count;
        if (!isColumnHidden(next))
            break;
    }
    setSelectedIndex(next);
}

void DBGrid::setCellStyleHook(CellStyleHook hook) {
    m_model->setCellStyleHook(std::move(hook));
    viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The column is remembered so that followCursor keeps it when the record changes.
    if (current.isValid())
        m_selectedIndex = current.column();
    // A change made by followCursor already matches the data set, so it must not move the data set
    // again.
    if (m_following || !current.isValid())
        return;
    DataSet* ds = m_model->dataSet();
    if (!ds || !ds->active() || ds->recNo() == current.row())
        return;
    const int row = current.row();
    // runHandler reports the failure. The call back to the data set's record is queued so it runs
    // after this currentChanged has returned.
    if (!runHandler([&] { ds->moveTo(row); })) {
        // The data set stayed where it was (a record that could not be left): show that row.
        QMetaObject::invokeMethod(
            this, [this] { followCursor(m_model->dataSet() ? m_model->dataSet()->recNo() : -1); },
            Qt::QueuedConnection);
    }
}

void DBGrid::followCursor(int row) {
    if (m_following)
        return;
    // Setting the current index below calls currentChanged, which returns early while this flag is
    // set.
    m_following = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // The column is kept inside the existing columns, and qMax keeps the bound at 0 when there
        // are none.
        int column = qBound(0, m_selectedIndex, qMax(0, columnCount() - 1));
        const QModelIndex target = m_model->index(row, column);
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    } else if (currentIndex().isValid()) {
        selectionModel()->clearCurrentIndex();
    }
    m_following = false;
}

} // namespace platform::ui
