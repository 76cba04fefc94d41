#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/detail/ParamList.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace platform::data {

class Database;
class ResultStore;
class UpdateSql;
struct WireParam;

// A statement on a Database, with named binds; a SELECT opens as a data set.
//
// The statement is a list of lines (marker comment lines such as "/* Clausula WHERE */" are
// kept as they are). Named binds ":name" become "$n" (see parseBinds); params() follows the
// statement: editing the lines re-reads the bind names, values of names that remain are kept.
//
// Rows are read one at a time (libpq's single-row mode) into the query's own storage, in the
// server's text form, and converted when a value is asked for. Without a fetch batch open()
// reads them all. With setFetchBatch(n) > 0 open() returns after the first n rows, and the rest
// are read as views ask (fetchMore), when the cursor moves past the fetched rows, or when
// anything else is to run on the connection (Database::drainFetches()).
//
// A statement that fails leaves the query closed with nothing pending on the connection, and
// throws DatabaseError with the server's whole text.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // Resolved through Database::find when the statement runs ("Data_Base").
    void setDatabaseName(const QString& name);
    QString databaseName() const { return m_databaseName; }
    // Takes precedence over the name.
    void setDatabase(Database* db);
    // The Database the query runs on; throws DataError when the name finds none.
    Database& database() const;

    // --- statement -----------------------------------------------------------------------
    // The lines; editing them through this reference is seen at the next open or execSql.
    QStringList& sql();
    const QStringList& sql() const { return m_sql; }
    // Replaces the lines (split on line feeds); closes the query when open.
    void setSql(const QString& text);
    void setSql(const QStringList& lines);
    // The lines joined with line feeds.
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    void addLine(const QString& line);
    void insertLine(int i, const QString& line);
    void removeLine(int i);
    void clearSql();

    // --- binds ---------------------------------------------------------------------------
    ParamList& params();
    Param& paramByName(const QString& name);
    // Throws BindError "Parameter 'x' not found" for a name the statement does not use.
    void setParam(const QString& name, const QVariant& value);
    // Reads the bind names now (done anyway before the statement runs).
    void prepare();
    // The statement as it goes to the server: each named bind as $n, n counting params() from 1.
    QString positionalSql();

    // --- running -------------------------------------------------------------------------
    // Rows read per batch when streaming; 0 (default) reads the whole result at open.
    void setFetchBatch(int rows) { m_fetchBatch = rows; }
    int fetchBatch() const { return m_fetchBatch; }
    // With a fetch batch: the first batch is asked for by itself (the statement with a LIMIT of
    // the batch), so the server plans for those rows alone where it would otherwise sort or
    // aggregate the whole result before giving the first one. The statement then runs again for
    // the rest, which streams as above: the rows already held are read once more and must come
    // back the same; when another session changed them in between, the query takes the rows of
    // the second run and tells the views (dataReset; bookmarks taken before go invalid). Only
    // for a statement that reads (it runs twice), with an order that leaves no ties, written as
    // one query without a closing ';'.
    void setFirstBatchApart(bool apart) { m_firstBatchApart = apart; }
    bool firstBatchApart() const { return m_firstBatchApart; }
    // The statement is prepared on the server when it first opens, and every later open runs
    // it again with the new binds, so the server does not plan it again each time (a detail
    // query that follows its master row by row). It is prepared anew when its text, the binds'
    // declared types or the connection change, and dropped with the query.
    void setPreparedOnServer(bool prepared);
    bool preparedOnServer() const { return m_preparedOnServer; }
    // Runs a statement that returns no data set (closing the query first when open).
    void execSql();
    // Rows the last execSql touched.
    int rowsAffected() const { return m_rowsAffected; }
    // True while rows are still to be read from the server.
    bool streaming() const;

    // --- writing -------------------------------------------------------------------------
    void setUpdateObject(UpdateSql* update) { m_update = update; }
    UpdateSql* updateObject() const { return m_update; }

    // --- master-detail -------------------------------------------------------------------
    // When the master's current row changes, binds named like master fields take their
    // values and the query reopens (when it is open).
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const { return m_master; }

    // For Database::drainFetches: reads the rest of a streaming result.
    void drain();

protected:
    void openData() override;
    void closeData() override;
    int storeRowCount() const override;
    bool storeCanFetchMore() const override;
    void storeFetchMore(int n) override;
    bool storeRowsSettled() const override;
    QVariant storeValue(int source, int column) const override;
    bool writeRecord(UpdateKind kind, RowData& row) override;

private:
    void sqlChanged();
    void ensureParsed();
    std::vector<WireParam> wireParams() const;
    // Sends a statement for its rows to stream; `prepared`: the query's own text, prepared.
    void startStatement(Database& db, PGconn* conn, const QString& text,
                        const std::vector<WireParam>& wire, bool prepared);
    void ensurePrepared(Database& db, PGconn* conn, const std::vector<WireParam>& wire);
    void dropPrepared();
    void fetchBatchRows(int n);
    void endStream();
    void buildFields();
    void masterChanged();
    // Copies the master's values into binds of the same name; true when one changed.
    bool takeMasterValues();
    void abandonStream();

    QString m_databaseName;
    QPointer<Database> m_database;
    QPointer<Database> m_registeredWith;
    QStringList m_sql;
    QString m_parsedFrom;
    QString m_parsedText;
    bool m_parsed = false;
    ParamList m_params;
    std::unique_ptr<ResultStore> m_store;
    int m_fetchBatch = 0;
    // Connection of a result still streaming; nullptr once its last row was read.
    PGconn* m_streamConn = nullptr;
    // The final result of the stream arrived (the rows are whole).
    bool m_streamComplete = false;
    bool m_firstBatchApart = false;
    // Rows [m_verifyFrom, m_verifyTo) of the storage are held from the first batch and are
    // read again by the statement that streams the rest.
    int m_verifyFrom = 0;
    int m_verifyTo = 0;
    // First row of the storage that the second run found changed; -1 when none.
    int m_replacedFrom = -1;
    bool m_preparedOnServer = false;
    // The prepared statement: its name, what it was prepared from and on which session.
    QByteArray m_statementName;
    QString m_preparedText;
    std::vector<unsigned int> m_preparedTypes;
    QPointer<Database> m_preparedOn;
    quint64 m_preparedSession = 0;
    int m_rowsAffected = 0;
    UpdateSql* m_update = nullptr;
    QPointer<DataSource> m_master;
    QMetaObject::Connection m_masterConn1, m_masterConn2;
};

} // namespace platform::data
