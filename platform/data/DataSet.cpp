/*
 * Implements the shared data-set behaviour: opening and closing through the subclass storage
 * hooks, a cursor over the fetched rows, an edit buffer, and a cache of pending changes. Rows stay
 * a plain count over the storage (m_storedTaken) until mapRows runs, before a post, an insert or a
 * delete changes a record or the set of rows; from then on m_rows holds one Row per record, naming
 * a storage row, a RowData, or both. Every cursor move first posts or cancels an open edit through
 * checkBrowseMode. edit, insert and remove first read the whole storage through settleRows. View
 * signals are skipped while controls are disabled, and events run through run(), which counts
 * nesting for inEvent().
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataError.h"
#include "platform/data/detail/CurrentText.h"
#include "platform/data/detail/ResultStore.h"

#include <algorithm>

namespace platform::data {

namespace {

// Counts nested event handlers, also when one throws.
struct Depth {
    // RAII guard: the destructor undoes the increment also during stack unwinding, so m_eventDepth
    // is right again after a handler throws.
    explicit Depth(int& d)
        : m_d(d) {
        ++m_d;
    }
    ~Depth() { --m_d; }
    int& m_d;
};

} // namespace

DataSet::DataSet(QObject* parent)
    : QObject(parent) {}

DataSet::~DataSet() = default;

// An unset std::function handler is skipped; a set one runs with the depth raised, so inEvent() is
// true inside it.
void DataSet::run(const Event& event) {
    if (!event)
        return;
    Depth depth(m_eventDepth);
    event(*this);
}

// No signal when the state does not change; while controls are disabled enableControls sends
// stateChanged later.
void DataSet::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged();
}

// Takes a pointer to any one-int signal (currentRowChanged, rowChanged, rowInserted, rowRemoved)
// so all share the disabled check.
void DataSet::emitRowSignal(void (DataSet::*signal)(int), int row) {
    if (!controlsDisabled())
        (this->*signal)(row);
}

void DataSet::checkActive() const {
    if (m_state == State::Inactive)
        throw DataError(QStringLiteral("Data set '%1' is not open").arg(objectName()));
}

// If post() throws, the edit stays open and the caller's move is never made.
void DataSet::checkBrowseMode() {
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_recordModified)
            post();
        else
            cancel();
    }
}

// --- open and close ------------------------------------------------------------------------

void DataSet::open() {
    if (active())
        return;
    run(beforeOpen);
    // m_state is still Inactive here, so a failed open leaves the set closed; the storage, the
    // rows and the fields not reclaimed are dropped before rethrowing.
    try {
        openData();
    } catch (...) {
        closeData();
        resetRows();
        m_retiredFields.clear();
        throw;
    }
    // Fields of the previous open that openData did not claim again through addField are
    // discarded.
    m_retiredFields.clear();
    resetRows();
    // With m_storedTaken reset to 0 this takes every row openData made available; the state is
    // still Inactive, so takeStoredRows emits nothing.
    takeStoredRows();
    m_state = State::Browse;
    m_current = fetchedCount() == 0 ? -1 : 0;
    m_bof = true;
    m_eof = fetchedCount() == 0;
    // Views hear of the open once afterOpen ran, so that the fields it hides or relabels are
    // laid out as it left them; the handler itself sees the data set open. What it does to
    // the rows reaches the views in the one reset that follows.
    const bool tell = !controlsDisabled();
    // Balances the increment below; the check covers a handler whose extra enableControls already
    // brought the count down.
    auto finish = [this, tell] {
        if (m_disableCount > 0) // a handler's unmatched enableControls took it already
            --m_disableCount;
        if (tell)
            announceOpen();
    };
    // Holds back per-row signals while afterOpen runs; tell was read before this, so only the
    // caller's own disabling silences the announcement.
    ++m_disableCount;
    try {
        run(afterOpen);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // afterScroll runs only when afterOpen did not throw.
    run(afterScroll);
}

void DataSet::announceOpen() {
    emit stateChanged();
    // afterOpen may have closed the set again; then views get only the state and reset signals.
    if (active())
        emit opened();
    emit dataReset();
    emit currentRowChanged(m_current);
}

// shrink_to_fit frees the memory of a large mapped list. m_replacements is kept, so bookmarks from
// before still compare against the same count.
void DataSet::resetRows() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_mapped = false;
    m_cache.clear();
    m_buffer.clear();
    m_bufferModified.clear();
    m_recordModified = false;
    m_storedTaken = 0;
    m_rowsReplaced = false;
    m_current = -1;
    m_bof = m_eof = true;
}

// The edit buffer and update cache are dropped by resetRows without posting; beforeClose still
// sees the set active.
void DataSet::close() {
    if (!active())
        return;
    run(beforeClose);
    closeData();
    resetRows();
    m_state = State::Inactive;
    if (!controlsDisabled()) {
        emit stateChanged();
        emit closed();
        emit dataReset();
    }
    run(afterClose);
}

// An open edit is posted or cancelled before the bookmark is taken. After the reopen the
// bookmark's RowData is gone, so it is found again by storage index; failing that, the old row
// number is used, clamped to the new last row: row 7 in a set that now has 5 rows goes to row 4.
// Row 0 needs no move since open put the cursor there.
void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    const Bookmark mark = bookmark();
    const int row = m_current;
    close();
    open();
    if (bookmarkValid(mark))
        gotoBookmark(mark);
    else if (row > 0 && !fetchedCount() == 0)
        moveTo(std::min(row, fetchedCount() - 1));
}

void DataSet::reopenIfActive() {
    if (!active())
        return;
    close();
    open();
}

// --- fields -------------------------------------------------------------------------------

Field& DataSet::field(int i) const {
    // Checked access; a bad index throws instead of reading past the vector.
    if (i < 0 || i >= fieldCount())
        throw DataError(QStringLiteral("Field index %1 out of range").arg(i));
    return *m_fields[size_t(i)];
}

// Linear and case-insensitive; the first field with a matching name wins.
Field* DataSet::findField(const QString& name) const {
    for (const auto& f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const {
    if (Field* f = findField(name))
        return *f;
    throw DataError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto& f : m_fields)
        out.append(f->fieldName());
    return out;
}

// A retired field of the same name (any case) and type is reused, so the Field object, its
// settings and pointers held to it survive a reopen; it takes the new spelling, position and
// sizes. A retired "Price" meets an open that reports "PRICE" of the same type: the same object
// comes back, now named "PRICE". A changed type makes a new Field.
Field& DataSet::addField(const QString& name, FieldType type, int size, int scale,
                         unsigned int serverType) {
    const int index = fieldCount();
    for (auto it = m_retiredFields.begin(); it != m_retiredFields.end(); ++it) {
        Field& f = **it;
        if (f.m_name.compare(name, Qt::CaseInsensitive) == 0 && f.m_type == type) {
            f.m_index = index;
            f.m_name = name;
            f.m_size = size;
            f.m_scale = scale;
            f.m_serverType = serverType;
            m_fields.push_back(std::move(*it));
            m_retiredFields.erase(it);
            return *m_fields.back();
        }
    }
    m_fields.push_back(std::make_unique<Field>(this, index, name, type, size, scale, serverType));
    return *m_fields.back();
}

// Fields are parked for addField to reclaim; open drops what is left unclaimed.
void DataSet::clearFields() {
    for (auto& f : m_fields)
        m_retiredFields.push_back(std::move(f));
    m_fields.clear();
}

// --- rows ---------------------------------------------------------------------------------

void DataSet::mapRows() {
    if (m_mapped)
        return;
    m_rows.reserve(size_t(m_storedTaken) + 16);
    for (int s = 0; s < m_storedTaken; ++s)
        m_rows.push_back(Row{s, nullptr});
    m_mapped = true;
}

// The hint is checked first in constant time, then every row is scanned; before mapping no RowData
// exists, so nothing is found.
int DataSet::findData(const RowData* data, int hint) const {
    if (!m_mapped || !data)
        return -1;
    if (hint >= 0 && hint < int(m_rows.size()) && m_rows[size_t(hint)].data.get() == data)
        return hint;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].data.get() == data)
            return int(i);
    return -1;
}

// Before mapping, row numbers equal storage indexes.
int DataSet::findSource(int source, int hint) const {
    if (!m_mapped)
        return source >= 0 && source < m_storedTaken ? source : -1;
    if (hint >= 0 && hint < int(m_rows.size()) && m_rows[size_t(hint)].source == source)
        return hint;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].source == source)
            return int(i);
    return -1;
}

// Bumping m_replacements makes every bookmark taken before invalid.
void DataSet::storeRowsReplaced(int from) {
    // Rows are settled before any change, so there is no row list to rebuild here.
    Q_ASSERT(!m_mapped);
    m_storedTaken = std::min(m_storedTaken, from);
    m_rowsReplaced = true;
    m_replacedFrom = from;
    ++m_replacements;
}

// Compares the replacement count around fetchAll: with the cursor on row 30, rows replaced from 20
// on throw, rows replaced from 50 on do not.
void DataSet::settleRows() {
    if (!active() || storeRowsSettled())
        return;
    const int replacements = m_replacements;
    const int current = m_current;
    fetchAll();
    // The row under the cursor is another record now: changing it would change the wrong one.
    if (m_replacements != replacements && current >= m_replacedFrom)
        throw DataError(QStringLiteral("The rows of '%1' changed on the server while they were "
                                       "being read: the record was left as it was")
                            .arg(objectName()));
}

// After a replacement the cursor is clamped to the new count and views are reset as a whole rather
// than told of appended rows.
void DataSet::takeStoredRows() {
    const int count = storeRowCount();
    if (m_rowsReplaced) {
        m_rowsReplaced = false;
        m_storedTaken = count;
        if (m_current >= count)
            m_current = count - 1;
        m_eof = count == 0;
        m_bof = m_current <= 0;
        if (active() && !controlsDisabled()) {
            emit dataReset();
            emit currentRowChanged(m_current);
        }
        return;
    }
    if (count <= m_storedTaken)
        return;
    // Taken before appending, so with 100 rows taken and 150 stored, views get rowsFetched(100,
    // 149); when mapped, the first index also counts inserted rows.
    const int first = fetchedCount();
    if (m_mapped)
        for (int s = m_storedTaken; s < count; ++s)
            m_rows.push_back(Row{s, nullptr});
    m_storedTaken = count;
    if (active() && !controlsDisabled())
        emit rowsFetched(first, fetchedCount() - 1);
}

bool DataSet::canFetchMore() const {
    return active() && storeCanFetchMore();
}

void DataSet::fetchMore(int n) {
    if (!canFetchMore() || n <= 0)
        return;
    storeFetchMore(n);
    takeStoredRows();
}

void DataSet::fetchAll() {
    if (!canFetchMore())
        return;
    storeFetchMore(-1);
    takeStoredRows();
}

// Fetches at least 100 rows a batch: to reach row 250 with 100 fetched it asks for 151. Stops when
// the storage has no more, so row may still be out of range afterwards.
void DataSet::ensureRow(int row) {
    while (row >= fetchedCount() && canFetchMore())
        fetchMore(std::max(row - fetchedCount() + 1, 100));
}

// Reads the whole streaming result to count it.
int DataSet::recordCount() {
    if (!active())
        return 0;
    fetchAll();
    return fetchedCount();
}

bool DataSet::isEmpty() {
    if (!active())
        return true;
    ensureRow(0);
    return fetchedCount() == 0;
}

// A RowData wins over the storage; a row inserted and not yet posted has neither, and reads as
// null.
QVariant DataSet::rowValue(int row, int column, bool old) const {
    if (row < 0 || row >= fetchedCount() || column < 0 || column >= fieldCount())
        return QVariant();
    if (const RowData* data = dataAt(row)) {
        const auto& v = old ? data->oldValues : data->values;
        return size_t(column) < v.size() ? v[size_t(column)] : QVariant();
    }
    const int source = sourceAt(row);
    if (source >= 0)
        return storeValue(source, column);
    return QVariant();
}

// Only the current row in Edit or Insert reads from the buffer; other rows read the record.
QVariant DataSet::valueAt(int row, int column) const {
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return size_t(column) < m_buffer.size() ? m_buffer[size_t(column)] : QVariant();
    return rowValue(row, column, false);
}

QString DataSet::displayTextAt(int row, int column) const {
    if (column < 0 || column >= fieldCount())
        return QString();
    const Field& field = *m_fields[size_t(column)];
    // A row as read is shown from the server's text, without making a value of it first.
    const bool editing = row == m_current && (m_state == State::Edit || m_state == State::Insert);
    // The text path serves only rows without RowData and not under edit; changed rows go through
    // their values.
    if (m_textStore && !editing && row >= 0 && row < fetchedCount() && !dataAt(row)) {
        const int source = sourceAt(row);
        if (source >= 0)
            return field.displayTextOfStored(m_textStore->text(source, column));
    }
    return field.displayText(valueAt(row, column));
}

QVariant DataSet::currentValue(int column) const {
    if (m_state == State::Edit || m_state == State::Insert)
        return size_t(column) < m_buffer.size() ? m_buffer[size_t(column)] : QVariant();
    return rowValue(m_current, column, false);
}

QVariant DataSet::currentOldValue(int column) const {
    if (m_state == State::Insert)
        return QVariant();
    return rowValue(m_current, column, true);
}

bool DataSet::currentIsNull(int column) const {
    // A null text pointer from the text store is a null value, decided without building a
    // QVariant.
    if (m_textStore && m_state == State::Browse && m_current >= 0 && !dataAt(m_current)) {
        const int source = sourceAt(m_current);
        if (source >= 0)
            return m_textStore->text(source, column) == nullptr;
    }
    return currentValue(column).isNull();
}

bool DataSet::fieldModified(int column) const {
    return size_t(column) < m_bufferModified.size() && m_bufferModified[size_t(column)];
}

// The column must lie within the buffer, which edit and startInsert size to fieldCount.
void DataSet::setFieldValue(int column, const QVariant& value) {
    m_buffer[size_t(column)] = value;
    m_bufferModified[size_t(column)] = true;
    m_recordModified = true;
    if (!controlsDisabled()) {
        emit fieldChanged(m_fields[size_t(column)].get());
        emit rowChanged(m_current);
    }
}

// --- cursor -------------------------------------------------------------------------------

void DataSet::setCurrent(int row, bool scrolled) {
    const bool moved = row != m_current;
    m_current = row;
    if (moved)
        emitRowSignal(&DataSet::currentRowChanged, row);
    if (scrolled)
        run(afterScroll);
}

void DataSet::first() {
    checkBrowseMode();
    ensureRow(0);
    // On an empty set the cursor goes to -1 and afterScroll does not run.
    if (fetchedCount() == 0) {
        setCurrent(-1, false);
    } else {
        setCurrent(0);
    }
    m_bof = true;
    m_eof = fetchedCount() == 0;
}

void DataSet::next() {
    checkBrowseMode();
    ensureRow(m_current + 1);
    // On the last row the cursor stays, only eof is set and afterScroll does not run.
    if (m_current + 1 < fetchedCount()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior() {
    checkBrowseMode();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void DataSet::last() {
    checkBrowseMode();
    fetchAll();
    // scrolled is false on an empty set, so afterScroll runs only when there is a row to land on.
    setCurrent(fetchedCount() - 1, !fetchedCount() == 0);
    m_eof = true;
    m_bof = fetchedCount() == 0;
}

void DataSet::moveTo(int row) {
    checkBrowseMode();
    ensureRow(row);
    if (fetchedCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    // Out-of-range rows are clamped: moveTo(500) on 120 rows lands on 119.
    row = std::clamp(row, 0, fetchedCount() - 1);
    setCurrent(row);
    m_bof = m_eof = false;
}

namespace {

// Invalid and null both count as null. Numbers compare as doubles, so a held 2 matches a wanted
// "2.0"; other values are converted to the held value's type first, and a failed conversion is no
// match.
bool sameValue(const Field& field, const QVariant& held, const QVariant& wanted) {
    const bool heldNull = held.isNull() || !held.isValid();
    const bool wantedNull = wanted.isNull() || !wanted.isValid();
    if (heldNull || wantedNull)
        return heldNull && wantedNull;
    if (field.isNumeric()) {
        bool ok = false;
        const double w = wanted.toDouble(&ok);
        return ok && held.toDouble() == w;
    }
    QVariant converted = wanted;
    if (converted.metaType() != held.metaType() && !converted.convert(held.metaType()))
        return false;
    return converted == held;
}

} // namespace

bool DataSet::locate(const QString& fieldNames, const QVariantList& values) {
    checkActive();
    // Field names and the value count are checked before any edit is posted, so a bad call throws
    // with the set as it was.
    QList<const Field*> fields;
    for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << &fieldByName(name.trimmed());
    if (fields.size() != values.size())
        throw DataError(QStringLiteral("Locate: %1 fields and %2 values")
                            .arg(fields.size())
                            .arg(values.size()));
    checkBrowseMode();
    // Rows are fetched one by one as the search reaches them, so a match stops further reading.
    for (int row = 0;; ++row) {
        ensureRow(row);
        if (row >= fetchedCount())
            return false;
        bool all = true;
        for (int i = 0; all && i < fields.size(); ++i)
            all = sameValue(*fields.at(i), valueAt(row, fields.at(i)->index()), values.at(i));
        if (all) {
            moveTo(row);
            return true;
        }
    }
}

// An empty bookmark has no owner and is never valid. It keeps the storage index, the row number as
// a search hint, the replacement count and, when mapped, a weak reference to the record's RowData.
Bookmark DataSet::bookmark() const {
    Bookmark b;
    if (!active() || m_current < 0 || m_current >= fetchedCount())
        return b;
    b.m_owner = this;
    b.m_source = sourceAt(m_current);
    b.m_hint = m_current;
    b.m_replacements = m_replacements;
    if (m_mapped)
        b.m_row = m_rows[size_t(m_current)].data;
    return b;
}

// A bookmark taken before the storage replaced rows is invalid. const_cast: reading further rows
// changes the set although the check is const.
bool DataSet::bookmarkValid(const Bookmark& b) const {
    if (b.m_owner != this || !active() || b.m_replacements != m_replacements)
        return false;
    // A row of a streaming result may not have been read yet.
    while (b.m_source >= m_storedTaken && canFetchMore())
        const_cast<DataSet*>(this)->fetchMore(std::max(b.m_source - m_storedTaken + 1, 100));
    // A live RowData is found by identity; otherwise the storage index is used. A row inserted and
    // never posted has neither, so its bookmark is invalid.
    if (auto data = b.m_row.lock())
        return findData(data.get(), b.m_hint) >= 0;
    if (b.m_source < 0)
        return false;
    return findSource(b.m_source, b.m_hint) >= 0;
}

// An invalid bookmark throws "Record not found" with the cursor unmoved.
void DataSet::gotoBookmark(const Bookmark& b) {
    checkBrowseMode();
    int row = -1;
    if (b.m_owner == this && bookmarkValid(b)) {
        if (auto data = b.m_row.lock())
            row = findData(data.get(), b.m_hint);
        else if (b.m_source >= 0)
            row = findSource(b.m_source, b.m_hint);
    }
    if (row < 0)
        throw DataError(QStringLiteral("Record not found"));
    setCurrent(row);
    m_bof = m_eof = false;
}

void DataSet::disableControls() {
    ++m_disableCount;
}

// Extra calls are ignored; the last one resends state, reset and current row whether or not
// anything changed meanwhile.
void DataSet::enableControls() {
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        emit stateChanged();
        emit dataReset();
        emit currentRowChanged(m_current);
    }
}

// --- editing ------------------------------------------------------------------------------

std::shared_ptr<RowData> DataSet::materialize(int row) {
    Row& r = m_rows[size_t(row)];
    if (!r.data) {
        auto data = std::make_shared<RowData>();
        data->source = r.source;
        const int n = fieldCount();
        data->values.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            data->values.push_back(r.source >= 0 ? storeValue(r.source, c) : QVariant());
        data->oldValues = data->values;
        r.data = std::move(data);
    }
    return r.data;
}

UpdateStatus DataSet::updateStatus() const {
    if (m_state == State::Insert)
        return UpdateStatus::Inserted;
    if (m_current < 0 || m_current >= fetchedCount())
        return UpdateStatus::Unmodified;
    const RowData* data = dataAt(m_current);
    return data ? data->status : UpdateStatus::Unmodified;
}

// No duplicates, so a record changed twice is written once, at the position of its first change.
void DataSet::addToCache(const std::shared_ptr<RowData>& row) {
    if (std::find(m_cache.begin(), m_cache.end(), row) == m_cache.end())
        m_cache.push_back(row);
}

void DataSet::dropFromCache(const RowData* row) {
    m_cache.erase(
        std::remove_if(m_cache.begin(), m_cache.end(),
                       [&](const std::shared_ptr<RowData>& p) { return p.get() == row; }),
        m_cache.end());
}

// With rows but no current one, the cursor moves to row 0 first (running afterScroll); the buffer
// is filled from the record's values, including earlier posted changes.
void DataSet::edit() {
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    settleRows();
    if (m_current < 0) {
        ensureRow(0);
        if (fetchedCount() == 0) {
            insert(); // editing an empty data set starts a new record
            return;
        }
        setCurrent(0);
    }
    run(beforeEdit);
    const int n = fieldCount();
    m_buffer.assign(size_t(n), QVariant());
    for (int c = 0; c < n; ++c)
        m_buffer[size_t(c)] = rowValue(m_current, c, false);
    m_bufferModified.assign(size_t(n), false);
    m_recordModified = false;
    setState(State::Edit);
    emitRowSignal(&DataSet::rowChanged, m_current);
    run(afterEdit);
}

void DataSet::append() {
    checkBrowseMode();
    // Reads every row so the new record goes after the true last one.
    fetchAll();
    startInsert(fetchedCount());
}

void DataSet::insert() {
    checkBrowseMode();
    settleRows();
    // ensureRow(0) fetches the first rows of a streaming result before the insert position is
    // chosen.
    ensureRow(0);
    startInsert(m_current < 0 ? fetchedCount() : m_current);
}

void DataSet::startInsert(int at) {
    run(beforeInsert);
    mapRows();
    // A placeholder with no source and no RowData; the existing row at `at` moves down one.
    m_rows.insert(m_rows.begin() + at, Row{-1, nullptr});
    const int n = fieldCount();
    m_buffer.assign(size_t(n), QVariant());
    m_bufferModified.assign(size_t(n), false);
    m_recordModified = false;
    // The cursor is set directly, so currentRowChanged is emitted explicitly below and afterScroll
    // runs once after onNewRecord and afterInsert.
    m_current = at;
    m_bof = m_eof = false;
    setState(State::Insert);
    emitRowSignal(&DataSet::rowInserted, at);
    emitRowSignal(&DataSet::currentRowChanged, at);
    run(onNewRecord);
    run(afterInsert);
    run(afterScroll);
}

void DataSet::post() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    run(beforePost);
    // An unchanged edit returns to Browse without writing and without rowChanged; an unchanged
    // insert is still posted as a new record.
    if (m_state == State::Edit && !m_recordModified) {
        // Nothing was changed: nothing to write.
        m_buffer.clear();
        m_bufferModified.clear();
        setState(State::Browse);
        run(afterPost);
        return;
    }
    const bool inserting = m_state == State::Insert;
    mapRows();
    Row& r = m_rows[size_t(m_current)];
    // Cached: an edit of a record inserted in the cache keeps status Inserted, so applyUpdates
    // writes one insert with the latest values.
    if (m_cached) {
        std::shared_ptr<RowData> data;
        if (inserting) {
            data = std::make_shared<RowData>();
            data->status = UpdateStatus::Inserted;
        } else {
            data = materialize(m_current);
            if (data->status == UpdateStatus::Unmodified)
                data->status = UpdateStatus::Modified;
        }
        data->values = m_buffer;
        r.data = data;
        addToCache(data);
    } else {
        // Immediate: a copy is written first; if writeRecord throws, the record, buffer and state
        // are untouched. Afterwards values the write gave back become both current and old values.
        RowData change;
        if (!inserting)
            change = *materialize(m_current);
        change.values = m_buffer;
        change.status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
        writeRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify, change);
        auto data = inserting ? std::make_shared<RowData>() : r.data;
        data->values = change.values;
        data->oldValues = change.values;
        data->status = UpdateStatus::Unmodified;
        r.data = data;
    }
    m_buffer.clear();
    m_bufferModified.clear();
    m_recordModified = false;
    setState(State::Browse);
    emitRowSignal(&DataSet::rowChanged, m_current);
    run(afterPost);
}

void DataSet::cancel() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    run(beforeCancel);
    const bool inserting = m_state == State::Insert;
    m_buffer.clear();
    m_bufferModified.clear();
    m_recordModified = false;
    // The placeholder goes; the cursor takes the row that moved into its place, or the last one:
    // inserted at 3 ahead of no rows (3 rows before) leaves the cursor on 2.
    if (inserting) {
        const int at = m_current;
        m_rows.erase(m_rows.begin() + at);
        m_state = State::Browse;
        emitRowSignal(&DataSet::rowRemoved, at);
        m_current = fetchedCount() == 0 ? -1 : std::min(at, fetchedCount() - 1);
        m_eof = fetchedCount() == 0;
        m_bof = m_current <= 0;
        if (!controlsDisabled()) {
            emit stateChanged();
            emit currentRowChanged(m_current);
        }
    } else {
        setState(State::Browse);
        emitRowSignal(&DataSet::rowChanged, m_current);
    }
    run(afterCancel);
    if (inserting)
        run(afterScroll);
}

void DataSet::remove() {
    checkActive();
    // Removing an unposted new record is a cancel.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    settleRows();
    if (m_current < 0 || m_current >= fetchedCount())
        throw DataError(QStringLiteral("Cannot perform this operation on an empty data set"));
    run(beforeDelete);
    const int at = m_current;
    mapRows();
    // A record inserted in the cache just leaves the cache; others are marked Deleted and keep
    // their row number for cancelUpdates.
    if (m_cached) {
        auto data = materialize(at);
        if (data->status == UpdateStatus::Inserted) {
            dropFromCache(data.get());
        } else {
            data->status = UpdateStatus::Deleted;
            data->deletedAt = at;
            addToCache(data);
        }
    } else {
        // Immediate: if the write throws, the row stays and the set is unchanged.
        RowData change = *materialize(at);
        change.status = UpdateStatus::Deleted;
        writeRecord(UpdateKind::Delete, change);
    }
    m_buffer.clear();
    m_bufferModified.clear();
    m_recordModified = false;
    mapRows();
    m_rows.erase(m_rows.begin() + at);
    setState(State::Browse);
    emitRowSignal(&DataSet::rowRemoved, at);
    // As in cancel, the cursor takes the next row or the last one, -1 when none remain.
    m_current = fetchedCount() == 0 ? -1 : std::min(at, fetchedCount() - 1);
    m_eof = fetchedCount() == 0;
    m_bof = m_current <= 0;
    emitRowSignal(&DataSet::currentRowChanged, m_current);
    run(afterDelete);
    run(afterScroll);
}

// Writes nothing and returns false: memory-only rows keep their changes in RowData alone.
bool DataSet::writeRecord(UpdateKind, RowData&) {
    return false;
}

// --- cached updates -----------------------------------------------------------------------

void DataSet::setCachedUpdates(bool cached) {
    if (cached == m_cached)
        return;
    // Leaving cached mode with pending changes would strand them, so it throws.
    if (!cached && updatesPending())
        throw DataError(QStringLiteral("Data set '%1' has pending updates").arg(objectName()));
    m_cached = cached;
}

void DataSet::applyUpdates() {
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Writes in cache order; the cache is not changed here, so a throw leaves every change
    // pending. A delete's returned values are ignored since its row is gone.
    for (const auto& change : m_cache) {
        bool taken = false;
        switch (change->status) {
        case UpdateStatus::Inserted:
            taken = writeRecord(UpdateKind::Insert, *change);
            break;
        case UpdateStatus::Modified:
            taken = writeRecord(UpdateKind::Modify, *change);
            break;
        case UpdateStatus::Deleted:
            writeRecord(UpdateKind::Delete, *change);
            break;
        case UpdateStatus::Unmodified:
            break;
        }
        // Values the server gave back are the record's now: the views show them.
        if (taken) {
            const int at = findData(change.get(), -1);
            if (at >= 0)
                emitRowSignal(&DataSet::rowChanged, at);
        }
    }
}

// Deleted RowData is released with the cache; the others' current values become their baseline.
void DataSet::commitUpdates() {
    for (const auto& change : m_cache) {
        if (change->status == UpdateStatus::Deleted)
            continue;
        change->oldValues = change->values;
        change->status = UpdateStatus::Unmodified;
    }
    m_cache.clear();
}

void DataSet::cancelUpdates() {
    if (!active())
        return;
    cancel();
    mapRows();
    // Undone newest first so deleted rows return to their places: of A B C, deleting B at 1 then C
    // at 1 leaves A; reinserting C at 1 then B at 1 gives A B C again.
    for (auto it = m_cache.rbegin(); it != m_cache.rend(); ++it) {
        const std::shared_ptr<RowData>& change = *it;
        switch (change->status) {
        case UpdateStatus::Inserted: {
            const int at = findData(change.get(), -1);
            if (at >= 0) {
                m_rows.erase(m_rows.begin() + at);
                emitRowSignal(&DataSet::rowRemoved, at);
            }
            break;
        }
        case UpdateStatus::Modified: {
            change->values = change->oldValues;
            change->status = UpdateStatus::Unmodified;
            const int at = findData(change.get(), -1);
            if (at >= 0)
                emitRowSignal(&DataSet::rowChanged, at);
            break;
        }
        case UpdateStatus::Deleted: {
            change->values = change->oldValues;
            change->status = UpdateStatus::Unmodified;
            // The recorded position is clamped: deleted at 5 with 4 rows now, it comes back at 4,
            // the end.
            const int at = std::clamp(change->deletedAt, 0, fetchedCount());
            m_rows.insert(m_rows.begin() + at, Row{change->source, change});
            emitRowSignal(&DataSet::rowInserted, at);
            break;
        }
        case UpdateStatus::Unmodified:
            break;
        }
    }
    m_cache.clear();
    const int previous = m_current;
    // The cursor is clamped to the rows that remain.
    m_current = fetchedCount() == 0 ? -1 : std::clamp(m_current, 0, fetchedCount() - 1);
    m_eof = fetchedCount() == 0;
    m_bof = m_current <= 0;
    if (previous != m_current)
        emitRowSignal(&DataSet::currentRowChanged, m_current);
}

} // namespace platform::data
