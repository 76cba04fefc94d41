/*
 * Presents the rows a DataSource's data set has fetched as a Qt table model, and keeps views in
 * step with that data set's signals. setDataSource() binds a source, and attach() connects to its
 * data set. Each row handler first passes accept(), then either reports an insert, removal or
 * change, or falls back to a full rebuild() when the data set's fetched count disagrees with
 * m_rows. rebuild() recomputes the columns, the layout signature and the row count inside one
 * model reset; onDataReset() skips that reset while the signature still matches. Cells are read
 * through data() and headerData(), and written through setData(), which moves the cursor and edits
 * the record inside runHandler.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/RunHandler.h"

#include <QFont>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent) {}

// detach() clears only the data set connections, so the source connection is cut separately here.
DataSetModel::~DataSetModel() {
    detach();
    disconnect(m_sourceConnection);
}

// Setting the same source again returns early, so it does not reset the model.
void DataSetModel::setDataSource(DataSource* source) {
    if (source == m_source)
        return;
    // The old source's connection is cut first; otherwise its dataChanged would still reach
    // onSourceChanged for a source no longer used.
    disconnect(m_sourceConnection);
    m_source = source;
    // A source may be pointed at another data set, and may be switched off and on; both show
    // up as a general change of the source.
    if (source)
        m_sourceConnection =
            connect(source, &DataSource::dataChanged, this, &DataSetModel::onSourceChanged);
    // attach() always ends in rebuild(), so a null source also resets the model to zero rows, and
    // auto columns to none.
    attach(source ? source->dataSet() : nullptr);
}

DataSet* DataSetModel::dataSet() const {
    return m_dataSet;
}

void DataSetModel::setColumns(const std::vector<Column>& columns) {
    m_declared = columns;
    rebuild();
}

// The bound field index is checked against the live field count as well, because the data set's
// fields can differ from those the columns were made from; -1 (unbound) and a closed data set both
// give nullptr.
Field* DataSetModel::field(int column) const {
    if (!m_dataSet || !m_dataSet->active() || column < 0 || column >= int(m_fieldIndex.size()))
        return nullptr;
    const int f = m_fieldIndex[column];
    return f < 0 || f >= m_dataSet->fieldCount() ? nullptr : &m_dataSet->field(f);
}

// Prefers the live field's own name and falls back to the declared name when the column is unbound
// or the data set is closed.
QString DataSetModel::fieldName(int column) const {
    if (column < 0 || column >= int(m_columns.size()))
        return QString();
    if (Field* f = field(column))
        return f->fieldName();
    return m_columns[column].fieldName;
}

// detach() runs first, so signals of a previously attached data set no longer reach the handlers.
void DataSetModel::attach(DataSet* dataSet) {
    detach();
    m_dataSet = dataSet;
    if (dataSet) {
        // Opening and closing end in dataReset as well, so that one rebuild serves all three.
        m_connections
            << connect(dataSet, &DataSet::dataReset, this, &DataSetModel::onDataReset)
            << connect(dataSet, &DataSet::rowsFetched, this, &DataSetModel::onRowsFetched)
            << connect(dataSet, &DataSet::rowInserted, this, &DataSetModel::onRowInserted)
            << connect(dataSet, &DataSet::rowRemoved, this, &DataSetModel::onRowRemoved)
            << connect(dataSet, &DataSet::rowChanged, this, &DataSetModel::onRowChanged)
            << connect(dataSet, &DataSet::fieldChanged, this, &DataSetModel::onFieldChanged)
            << connect(dataSet, &DataSet::stateChanged, this, &DataSetModel::onStateChanged)
            << connect(dataSet, &DataSet::currentRowChanged, this,
                       &DataSetModel::onCurrentRowChanged)
            << connect(dataSet, &QObject::destroyed, this, [this] {
                   // The sender is being destroyed, so its connections are only forgotten rather
                   // than disconnected, and rebuild() resets the model.
                   m_connections.clear();
                   rebuild();
               });
    }
    // Runs even for a null data set, so the model empties instead of keeping rows from the
    // previous one.
    rebuild();
}

void DataSetModel::detach() {
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = nullptr;
}

// With no source at all, an attached data set is enough; with a source, the source must also be
// enabled.
bool DataSetModel::passesOn() const {
    return m_dataSet && (!m_source || m_source->enabled());
}

// Same test as passesOn(), but a disabled source also clears m_sourceEnabled. onSourceChanged()
// and onDataReset() then see the mismatch and rebuild once the source is enabled again.
bool DataSetModel::accept() {
    if (!m_dataSet)
        return false;
    if (m_source && !m_source->enabled()) {
        // Switched off without a word: what is missed now is caught up when it comes back.
        m_sourceEnabled = false;
        return false;
    }
    return true;
}

void DataSetModel::onSourceChanged() {
    if (!m_source)
        return;
    // The data set's own signals keep the rows up to date; this catches only a switch to
    // another data set and a source switched back on.
    if (m_source->dataSet() != m_dataSet)
        attach(m_source->dataSet());
    else if (m_source->enabled() != m_sourceEnabled)
        rebuild();
}

// Without declared columns, there is one column per visible field, editable as m_autoEditable
// says, and none while the data set is closed. Declared columns are always kept as declared, and
// their field index is -1 when the name is empty, the data set is closed or the name is not found.
// For example, declared ID and NAME over a closed data set give indexes [-1, -1].
void DataSetModel::makeColumns(std::vector<Column>& columns, std::vector<int>& fieldIndex) const {
    columns.clear();
    fieldIndex.clear();
    const bool open = m_dataSet && m_dataSet->active();
    if (m_declared.empty()) {
        if (open) {
            for (int i = 0; i < m_dataSet->fieldCount(); ++i) {
                const Field& f = m_dataSet->field(i);
                if (!f.visible())
                    continue;
                Column c;
                c.fieldName = f.fieldName();
                c.editable = m_autoEditable;
                columns.push_back(c);
                fieldIndex.push_back(i);
            }
        }
        return;
    }
    columns = m_declared;
    for (const Column& c : m_declared) {
        Field* f = open && !c.fieldName.isEmpty() ? m_dataSet->findField(c.fieldName) : nullptr;
        fieldIndex.push_back(f ? f->index() : -1);
    }
}

// Gives one string per column: name, type, size and display label for a bound field, or "|" plus
// the declared name when unbound. The label is filled in only for columns without their own title,
// so a changed display label counts only where the header shows it.
QStringList DataSetModel::layoutOf(const std::vector<Column>& columns,
                                   const std::vector<int>& fieldIndex) const {
    QStringList layout;
    const bool open = m_dataSet && m_dataSet->active();
    for (size_t c = 0; c < columns.size(); ++c) {
        const int i = fieldIndex[c];
        const Field* f =
            open && i >= 0 && i < m_dataSet->fieldCount() ? &m_dataSet->field(i) : nullptr;
        layout << (f ? QStringLiteral("%1|%2|%3|%4")
                           .arg(f->fieldName())
                           .arg(int(f->type()))
                           .arg(f->size())
                           .arg(columns[c].title.isEmpty() ? f->displayLabel() : QString())
                     : QStringLiteral("|") + columns[c].fieldName);
    }
    return layout;
}

void DataSetModel::rebuildColumns() {
    makeColumns(m_columns, m_fieldIndex);
    m_layoutFor = layoutOf(m_columns, m_fieldIndex);
}

// m_sourceEnabled is refreshed before the reset, so later comparisons in onSourceChanged() and
// onDataReset() are against the state this reset saw.
void DataSetModel::rebuild() {
    m_sourceEnabled = !m_source || m_source->enabled();
    beginResetModel();
    rebuildColumns();
    m_rows = passesOn() && m_dataSet->active() ? m_dataSet->fetchedCount() : 0;
    endResetModel();
    // Emitted after the reset so views that follow the cursor can select the row again; it is -1
    // when the source is off or the data set is closed.
    emit currentRowChanged(passesOn() && m_dataSet->active() ? m_dataSet->recNo() : -1);
}

// The new columns are built beside the current ones, so the current ones can be compared with them
// before anything changes.
void DataSetModel::onDataReset() {
    std::vector<Column> columns;
    std::vector<int> fieldIndex;
    makeColumns(columns, fieldIndex);
    // A disabled source may have missed row signals, so it never takes the row-by-row path, and
    // neither does an empty column set.
    bool same =
        passesOn() && !columns.empty() && columns.size() == m_columns.size() && m_sourceEnabled;
    for (size_t c = 0; same && c < columns.size(); ++c)
        same = columns[c].fieldName == m_columns[c].fieldName;
    // Closed, declared columns keep the layout of the last open; open, they keep it for the
    // same fields shown the same way.
    if (same && m_dataSet->active())
        same = layoutOf(columns, fieldIndex) == m_layoutFor;
    // m_layoutFor is not updated on this path, so later comparisons are still against the last
    // full reset.
    if (!same) {
        rebuild();
        return;
    }
    // Removing all rows and inserting the new ones keeps the views' column layout, which a reset
    // would discard. For example, a detail query reopened from 3 rows to 5 removes rows 0..2, then
    // inserts 0..4.
    if (m_rows > 0) {
        beginRemoveRows(QModelIndex(), 0, m_rows - 1);
        m_rows = 0;
        endRemoveRows();
    }
    m_columns = std::move(columns);
    m_fieldIndex = std::move(fieldIndex);
    const int rows = m_dataSet->active() ? m_dataSet->fetchedCount() : 0;
    if (rows > 0) {
        beginInsertRows(QModelIndex(), 0, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // Headers are refreshed because a declared column shows its field name while closed and the
    // field's display label once open. The range is valid because this path requires at least one
    // column.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    emit currentRowChanged(m_dataSet->active() ? m_dataSet->recNo() : -1);
}

// The expected count is 0 whenever passesOn() fails or the data set is closed, matching what
// rebuild() would set.
bool DataSetModel::consistent() const {
    const int expected = passesOn() && m_dataSet->active() ? m_dataSet->fetchedCount() : 0;
    return expected == m_rows;
}

// Only a block appended right after the current rows and ending at the fetched count is applied in
// place. For example, with m_rows 200, rows 200..399 and a fetched count of 400 are inserted; any
// other shape rebuilds.
void DataSetModel::onRowsFetched(int first, int last) {
    if (!accept())
        return;
    if (first != m_rows || last < first || last + 1 != m_dataSet->fetchedCount()) {
        rebuild();
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_rows = last + 1;
    endInsertRows();
}

void DataSetModel::onRowInserted(int row) {
    if (!accept())
        return;
    // An insert is applied only at a position 0..m_rows and only when the fetched count grew by
    // exactly one.
    if (row < 0 || row > m_rows || m_rows + 1 != m_dataSet->fetchedCount()) {
        rebuild();
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

void DataSetModel::onRowRemoved(int row) {
    if (!accept())
        return;
    // A removal is applied only for an existing row and only when the fetched count shrank by
    // exactly one.
    if (row < 0 || row >= m_rows || m_rows - 1 != m_dataSet->fetchedCount()) {
        rebuild();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

void DataSetModel::onRowChanged(int row) {
    if (!accept())
        return;
    if (!consistent()) {
        rebuild();
        return;
    }
    // The whole row is repainted, across every column.
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::onStateChanged() {
    // A new record changes the state before its row is announced; the row signal that follows
    // brings the model up to date, so a count that differs here is no reason to reset.
    if (!accept() || !consistent())
        return;
    const int row = m_dataSet->recNo();
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// Only the current record's row is repainted. Every column bound to the changed field gets its
// cell signal, so two declared columns on one field both update.
void DataSetModel::onFieldChanged(Field* changed) {
    if (!accept() || !changed)
        return;
    const int row = m_dataSet->recNo();
    if (row < 0 || row >= m_rows)
        return;
    for (int c = 0; c < int(m_fieldIndex.size()); ++c)
        if (m_fieldIndex[c] == changed->index())
            emit dataChanged(index(row, c), index(row, c));
}

void DataSetModel::onCurrentRowChanged(int row) {
    if (!accept())
        return;
    // When counts disagree, rebuild() emits currentRowChanged itself, so the signal is not sent
    // twice.
    if (!consistent())
        rebuild(); // publishes the row itself
    else
        emit currentRowChanged(row);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// A null value reads as unchecked. Otherwise the value's text is compared case-insensitively with
// checkedValue, so with checkedValue "S", a stored "s" is checked, and any other text is
// unchecked.
bool DataSetModel::isChecked(int row, int column) const {
    Field* f = field(column);
    if (!f || row < 0 || row >= m_rows)
        return false;
    const QVariant v = m_dataSet->valueAt(row, f->index());
    if (v.isNull())
        return false;
    const Column& c = m_columns[column];
    return v.toString().compare(c.checkedValue.toString(), Qt::CaseInsensitive) == 0;
}

// A default CellStyle is used when no hook is set. data() calls this once per style role, so the
// hook can run several times for one painted cell.
CellStyle DataSetModel::styleOf(int row, int column) const {
    CellStyle style;
    if (m_styleHook)
        runHandler([&] { m_styleHook(row, column, style); });
    return style;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !passesOn() || index.row() >= m_rows)
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    const Column& c = m_columns[column];
    Field* f = field(column);
    switch (role) {
    // A check-box column shows no text, only its check state.
    case Qt::DisplayRole:
        if (!f || c.checkBox)
            return QVariant();
        return m_dataSet->displayTextAt(row, f->index());
    case Qt::EditRole:
        if (!f)
            return QVariant();
        if (c.checkBox)
            return isChecked(row, column);
        return m_dataSet->displayTextAt(row, f->index());
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return QVariant();
        return isChecked(row, column) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (c.checkBox)
            return QVariant(Qt::AlignCenter);
        if (f && f->isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // Returning no font lets the view's own font apply. When a style asks for bold, the column's
    // font, or else m_font, is the base made bold.
    case Qt::FontRole: {
        const CellStyle s = styleOf(row, column);
        if (!c.font && !s.bold)
            return QVariant();
        QFont font = c.font.value_or(m_font);
        if (s.bold)
            font.setBold(true);
        return font;
    }
    case Qt::ForegroundRole: {
        const CellStyle s = styleOf(row, column);
        return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
    }
    case Qt::BackgroundRole: {
        const CellStyle s = styleOf(row, column);
        return s.background.isValid() ? QVariant(s.background) : QVariant();
    }
    default:
        return QVariant();
    }
}

// Header text falls back from the column title, to the live field's display label, to the declared
// field name when unbound or closed.
QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& c = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        if (!c.title.isEmpty())
            return c.title;
        if (Field* f = field(section))
            return f->displayLabel();
        return c.fieldName;
    case Qt::TextAlignmentRole:
        return QVariant(c.titleAlignment);
    default:
        return QVariant();
    }
}

// Edit bits are granted only to an editable column bound to a field that is not read-only. A
// check-box column becomes checkable rather than text-editable.
Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column& c = m_columns[index.column()];
    Field* f = field(index.column());
    if (c.editable && f && !f->readOnly())
        flags |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !passesOn() || index.row() >= m_rows)
        return false;
    // flags() grants an edit bit only to a bound field, so field(index.column()) below is not
    // null.
    if (!(flags(index) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)))
        return false;
    const Column& c = m_columns[index.column()];
    // The role must match the column kind: CheckStateRole for a check-box column, EditRole for any
    // other.
    if (c.checkBox != (role == Qt::CheckStateRole))
        return false;
    if (!c.checkBox && role != Qt::EditRole)
        return false;
    Field* f = field(index.column());
    const int fieldIndex = f->index();
    DataSet* ds = m_dataSet;
    bool written = false;
    // written is set only at the end of the body, so any early return leaves setData() reporting
    // false.
    runHandler([&] {
        // Field values belong to the current record, so the cursor moves to the edited row first.
        if (ds->recNo() != index.row())
            ds->moveTo(index.row());
        if (ds->state() == DataSet::State::Browse) {
            // A record still in Browse enters Edit only when there is no source or the source
            // allows auto-edit; otherwise nothing is written.
            if (m_source && !m_source->autoEdit())
                return;
            ds->edit();
        }
        Field& target = ds->field(fieldIndex);
        if (c.checkBox) {
            // A check state arrives as a number, and only Qt::Checked stores checkedValue.
            const bool checked = value.toInt() == Qt::Checked;
            target.setValue(checked ? c.checkedValue : c.uncheckedValue);
            // A tick is a whole change of its own: the record is posted at once.
            ds->post();
        } else {
            target.setValue(value);
        }
        written = true;
    });
    return written;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && passesOn() && m_dataSet->active() && m_dataSet->canFetchMore();
}

// The rowsFetched signal normally grows the model during the fetch; the consistency check
// afterwards catches a fetch whose rows did not arrive that way.
void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !passesOn())
        return;
    DataSet* ds = m_dataSet;
    runHandler([&] { ds->fetchMore(m_fetchBatch); });
    if (!consistent())
        rebuild();
}

} // namespace platform::ui
