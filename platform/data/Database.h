#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace platform::data {

class Query;

// A named database session of the module: either the host's libpq connection, adopted without
// owning it, or a connection of its own opened from a conninfo string.
//
// Every Database registers itself by name in a process-wide registry so that queries can name
// it ("Data_Base"); names match without regard to case.
//
// libpq runs one statement at a time on a connection. A query that streams its rows (fetch
// batch > 0) keeps the connection busy until its last row is read, so every statement that this
// Database runs (queries, execSql, transaction commands) first drains such a query.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const QString& name, QObject* parent = nullptr);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString name() const { return m_name; }
    // The registered Database of that name (case-insensitive), the first created when several
    // share it; nullptr when none.
    static Database* find(const QString& name);

    // --- host connection -----------------------------------------------------------------
    // Adopts the host's connection; it is never closed here. Refuses (DataError) a null
    // handle, one that is not CONNECTION_OK, one whose client encoding is not UTF8, one
    // without standard_conforming_strings (literals with a backslash would read differently)
    // and one whose DateStyle is not ISO (dates are read in that form).
    void attach(PGconn* conn);
    // Forgets the host's connection after closing the data sets; nothing is closed on the host.
    void detach();
    bool isAttached() const { return m_attached; }
    // The connection in use (host's or own); nullptr when none.
    PGconn* handle() const { return m_conn; }

    // --- own connection ------------------------------------------------------------------
    // A libpq connection string; it is a secret setting and never logged or shown.
    void setConnectInfo(const QString& conninfo);
    // Whether there are settings to open an own connection with (not whether they work).
    bool hasConnectInfo() const { return !m_conninfo.isEmpty(); }
    // Opens an own connection in UTF8 with DateStyle ISO (DataError with libpq's text on
    // failure), then runs afterConnect. Nothing happens when already attached or connected.
    void open();
    // Closes the data sets, then the own connection, or detaches from the host's.
    void close();
    bool isConnected() const { return m_conn != nullptr; }
    // True when the connection in use has broken (the server ended the session, or the network
    // went away) as libpq has seen it: every further statement on it fails.
    bool connectionLost() const;
    // Opens an own connection when neither attached nor connected (used before statements).
    void ensureConnected();
    // Runs after open() has connected on its own, never on attach(). An exception thrown here
    // closes the connection again and propagates.
    std::function<void(Database&)> afterConnect;

    // --- parameters: lines name=value ----------------------------------------------------
    QStringList params() const { return m_params; }
    // Lines split on LF (CR LF accepted). Refused while attached or connected:
    // "parameters can only be replaced while detached".
    void setParams(const QString& text);
    void setParams(const QStringList& lines);
    // Value of the first line whose name matches (case-insensitive); empty when missing.
    QString param(const QString& name) const;

    // --- transactions, as the server reports them ----------------------------------------
    // True inside a transaction block, also one the host began, and also one aborted by an
    // error (it still has to be rolled back).
    bool inTransaction() const;
    // True when the transaction was aborted by a failed statement and only a rollback (to a
    // savepoint) can continue it.
    bool transactionFailed() const;
    void startTransaction();
    // Commits the active transaction; does nothing when none is active. A transaction aborted
    // by an earlier error is rolled back by the server instead: that throws DataError
    // "Transaction rolled back: an earlier statement failed", so a failure never reads as
    // a success.
    void commit();
    // Rolls back the active transaction; does nothing when none is active.
    void rollback();
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // Closes every query that runs on this Database.
    void closeDataSets();
    // Runs one statement. Named binds take params in order of first use; a statement with
    // "$n" binds takes them by position. Throws DatabaseError with the server's whole text.
    void execSql(const QString& sql, const QVariantList& params = {});
    // Reads every remaining row of a query that still streams on this connection, so that
    // another statement can run (called by every statement of this Database; screens call it
    // before handing control back).
    void drainFetches();

    // The query streaming rows on the connection (or nullptr).
    Query* streaming() const { return m_streaming; }

private:
    // The data sets' side of the session: only Query and UpdateSql run statements through it.
    friend class Query;
    friend class UpdateSql;
    void registerDataSet(Query* query);
    void unregisterDataSet(Query* query);
    void setStreaming(Query* query);
    // The connection, connected and drained; throws DataError when none can be had.
    PGconn* connectionForStatement();
    // Changes whenever the connection in use does (attached, detached, opened, closed), so that
    // what a query keeps on the server's session (a prepared statement) is known to be there.
    quint64 session() const { return m_session; }

    void command(const char* sql);
    void closeOwn();

    QString m_name;
    QString m_conninfo;
    QStringList m_params;
    PGconn* m_conn = nullptr;
    bool m_attached = false;
    Query* m_streaming = nullptr;
    std::vector<Query*> m_dataSets;
    quint64 m_session = 0;
};

} // namespace platform::data
