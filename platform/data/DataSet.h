#pragma once

#include "platform/data/Field.h"
#include "platform/data/detail/Bookmark.h"
#include "platform/data/detail/RowData.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace platform::data {

class ResultStore;

class DataSource;

// A set of records with a cursor, fields, an edit buffer and a cache of pending changes: the
// common part of Query and MemoryDataSet.
//
// Rows are numbered from 0 in their order in the data set. A row read from storage and never
// changed is held only by the storage (the values are converted when asked for); changed and
// created rows carry a RowData.
//
// Editing: edit()/insert()/append() open an edit buffer for the current record; Field::setValue
// writes into it; post() moves it into the record and either keeps the change in the update
// cache (cachedUpdates) or writes it at once (Query: through its UpdateSql); cancel() drops it.
// A failed post or write leaves the data set in its edit state with the buffer intact.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Event = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    State state() const { return m_state; }
    bool active() const { return m_state != State::Inactive; }

    // Opens the data set (beforeOpen, read, afterOpen, cursor on the first row). Does nothing
    // when already active. A failure leaves it closed and propagates. Views are told (opened,
    // dataReset) once afterOpen ran, also when it failed (the data set then stays open).
    void open();
    // Drops the edit buffer and the update cache, closes (beforeClose, afterClose).
    void close();
    // Close and open again, back on the same row where it still exists.
    void refresh();
    void setActive(bool active) { active ? open() : close(); }

    // --- fields --------------------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int i) const;
    // Case-insensitive; throws DataError "Field 'X' not found".
    Field& fieldByName(const QString& name) const;
    Field* findField(const QString& name) const;
    QStringList fieldNames() const;

    // --- rows and cursor -----------------------------------------------------------------
    // Every row: reads the rest of a streaming result first.
    int recordCount();
    // Rows available now, without fetching.
    int fetchedCount() const { return m_mapped ? int(m_rows.size()) : m_storedTaken; }
    bool isEmpty();
    // Current row from 0; -1 when there is none.
    int recNo() const { return m_current; }
    void first();
    void next();
    void prior();
    // Reads the rest of a streaming result.
    void last();
    void moveTo(int row);
    // True after next() on the last row (and on an empty data set).
    bool eof() const { return m_eof; }
    // True after first() and after prior() on the first row.
    bool bof() const { return m_bof; }

    // Moves to the first row whose fields (names separated by ';', found without regard to
    // case) hold the given values, one value per field in the same order, and returns true;
    // returns false and stays where it is when no row does. An open edit is posted first, as
    // with any move; the rest of a streaming result is read only as far as the match. A null
    // value matches null only; numbers compare by value whatever their type (2 matches 2.0),
    // other values after conversion to the field's type. An unknown field or a value count
    // that differs from the field count throws DataError.
    bool locate(const QString& fieldNames, const QVariantList& values);

    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;

    // Value of any fetched row (the current one from its edit buffer) without moving the cursor;
    // null outside the fetched rows.
    QVariant valueAt(int row, int column) const;
    // Text form for a grid (Field::displayText rules) without moving the cursor.
    QString displayTextAt(int row, int column) const;
    bool canFetchMore() const;
    // Reads up to n more rows of a streaming result.
    void fetchMore(int n);
    // Reads every remaining row of a streaming result.
    void fetchAll();

    // While disabled (counted), no per-row signals reach views (currentRowChanged, rowChanged,
    // fieldChanged, rowsFetched, rowInserted, rowRemoved); the events (afterScroll, ...) still
    // run. The last enableControls() emits dataReset().
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- editing -------------------------------------------------------------------------
    // New record after the last row (reads the rest of a streaming result first).
    void append();
    // New record at the current row (at the end when there is none).
    void insert();
    void edit();
    void post();
    void cancel();
    // Deletes the current record (in the cache or at once).
    void remove();
    // Some field was set since edit()/insert().
    bool modified() const { return m_recordModified; }
    // Cache state of the current record.
    UpdateStatus updateStatus() const;

    // --- cached updates ------------------------------------------------------------------
    void setCachedUpdates(bool cached);
    bool cachedUpdates() const { return m_cached; }
    bool updatesPending() const { return !m_cache.empty(); }
    // Writes every pending change in the order the records were first changed. A failure
    // throws and leaves the cache as it was, so the caller may roll back and retry or cancel
    // (values that a write before the failure gave back stay in their records; the old values,
    // which a retry's OLD_ binds read, are untouched). Posts an open edit first. The caller owns
    // the transaction around it.
    void applyUpdates();
    // Marks the applied changes written: old values become the current ones, the cache empties.
    void commitUpdates();
    // Drops every pending change: changed records get their old values back, inserted ones
    // disappear, deleted ones come back. An open edit is cancelled first.
    void cancelUpdates();

    // --- events (forms chain base-then-subclass themselves) -------------------------------
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, afterScroll;

signals:
    void opened();
    void closed();
    void stateChanged();
    void currentRowChanged(int row);
    void rowChanged(int row);
    void rowsFetched(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void dataReset();
    void fieldChanged(platform::data::Field* field);

protected:
    // --- for subclasses: storage --------------------------------------------------------
    // Build the fields (addField) and make the first rows available; throw to fail the open.
    virtual void openData() = 0;
    virtual void closeData() = 0;
    // Rows the storage holds now.
    virtual int storeRowCount() const { return 0; }
    virtual bool storeCanFetchMore() const { return false; }
    // Reads up to n more rows into the storage (n < 0: all).
    virtual void storeFetchMore(int /*n*/) {}
    virtual QVariant storeValue(int /*source*/, int /*column*/) const { return {}; }
    // False while the storage may still replace rows it holds (a query that reads its first
    // batch apart and has not yet read it again with the rest): the data set reads every row
    // before a record is edited, inserted or deleted, so that a change never meets a row that
    // is replaced under it.
    virtual bool storeRowsSettled() const { return true; }
    // Called by the storage from storeFetchMore: its rows from `from` on are no longer those the
    // data set took. The views are reset once the new rows are taken.
    void storeRowsReplaced(int from);
    // A storage of server text lets fields read values without building a QVariant.
    void setTextStore(const ResultStore* store) { m_textStore = store; }
    // Writes one change of the record; the default writes nothing (memory-only rows). A write
    // may take values the server gave back into row.values, and then returns true.
    virtual bool writeRecord(UpdateKind kind, RowData& row);

    Field& addField(const QString& name, FieldType type, int size = 0, int scale = -1,
                    unsigned int serverType = 0);
    void clearFields();
    // Takes rows the storage gained (after storeFetchMore) into the data set.
    void takeStoredRows();
    // Opens the data set when it is active, to be used when what it reads changed.
    void reopenIfActive();
    bool inEvent() const { return m_eventDepth > 0; }

private:
    friend class Field;
    struct Row {
        int source = -1;
        std::shared_ptr<RowData> data;
    };

    void run(const Event& event);
    void setState(State state);
    void setCurrent(int row, bool scrolled = true);
    void ensureRow(int row);
    void checkActive() const;
    // Posts an edit that changed something, cancels one that did not.
    void checkBrowseMode();
    // Tells the views the data set was opened (or closed again by its afterOpen handler).
    void announceOpen();
    void startInsert(int at);
    std::shared_ptr<RowData> materialize(int row);
    void dropFromCache(const RowData* row);
    void addToCache(const std::shared_ptr<RowData>& row);
    QVariant rowValue(int row, int column, bool old) const;
    // The edit buffer or stored value of the current record.
    QVariant currentValue(int column) const;
    QVariant currentOldValue(int column) const;
    bool currentIsNull(int column) const;
    // The server text of a column of the current record, when the record reads unchanged from a
    // text store (`stored` true; `text` nullptr for a null value). Fields read it without
    // building a QVariant; a null needs no detour through the value either.
    struct StoredText {
        bool stored = false;
        const char* text = nullptr;
        int source = -1; // the row of the storage
    };
    inline StoredText currentText(int column) const;
    void setFieldValue(int column, const QVariant& value);
    bool fieldModified(int column) const;
    void resetRows();
    void emitRowSignal(void (DataSet::*signal)(int), int row);
    // Reads the rest of a storage whose rows are not yet settled.
    void settleRows();
    int sourceAt(int row) const { return m_mapped ? m_rows[size_t(row)].source : row; }
    RowData* dataAt(int row) const { return m_mapped ? m_rows[size_t(row)].data.get() : nullptr; }
    // Builds the row list (before the first change of the set of rows or of a record).
    void mapRows();
    int findData(const RowData* data, int hint) const;
    int findSource(int source, int hint) const;

    std::vector<std::unique_ptr<Field>> m_fields;
    // Fields of the previous open, reused by name so their settings survive a reopen.
    std::vector<std::unique_ptr<Field>> m_retiredFields;
    // Rows as read map one to one on the storage until a record is changed, inserted or
    // deleted; only then is the row list built (a browse of a large result costs nothing here).
    std::vector<Row> m_rows;
    bool m_mapped = false;
    const ResultStore* m_textStore = nullptr;
    std::vector<std::shared_ptr<RowData>> m_cache;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_bufferModified;
    State m_state = State::Inactive;
    int m_current = -1;
    int m_storedTaken = 0;
    // Counts the times the storage replaced rows; bookmarks taken before name rows no longer.
    int m_replacements = 0;
    int m_replacedFrom = 0;
    bool m_rowsReplaced = false;
    int m_disableCount = 0;
    int m_eventDepth = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_cached = false;
    bool m_recordModified = false;
};

} // namespace platform::data
