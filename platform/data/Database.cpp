/*
 * Keeps named PostgreSQL sessions, each either adopting a host's libpq connection or opening one
 * of its own. Every instance sits in a process-wide registry, which find searches by name and
 * drainFetches uses to reach other Databases on the same connection. Each statement goes through
 * connectionForStatement, which connects when needed and first reads to the end any query still
 * streaming rows, since libpq runs one statement at a time. Queries register through the friend
 * interface so that close, detach and attach can close them, and m_session is bumped on every
 * connection change.
 */
#include "platform/data/Database.h"

#include "platform/data/DataError.h"
#include "platform/data/Param.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/data/detail/BindParser.h"
#include "platform/data/detail/PgExec.h"

#include <QDebug>
#include <algorithm>
#include <libpq-fe.h>

namespace platform::data {

namespace {

// A function-local static, so the list exists before the first Database registers, whatever the
// order of static initialisation.
std::vector<Database*>& registry() {
    static std::vector<Database*> list;
    return list;
}

// Notices of our own connections (RAISE NOTICE, warnings) go to the debug log instead of the
// terminal.
void noticeToLog(void*, const char* message) {
    // trimmed() drops the trailing newline that libpq puts on each notice.
    qDebug().noquote() << QString::fromUtf8(message).trimmed();
}

} // namespace

Database::Database(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name) {
    setObjectName(name);
    registry().push_back(this);
}

Database::~Database() {
    // A destructor must not throw, so a failure while closing is only logged before the instance
    // leaves the registry.
    try {
        close();
    } catch (const std::exception& e) {
        qWarning("Database %s: closing failed: %s", qPrintable(m_name), e.what());
    }
    auto& list = registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Database* Database::find(const QString& name) {
    // The first match in creation order wins when two Databases share a name.
    for (Database* db : registry())
        if (db->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void Database::attach(PGconn* conn) {
    if (!conn)
        throw DataError(QStringLiteral("Database '%1': no connection to attach").arg(m_name));
    if (PQstatus(conn) != CONNECTION_OK)
        throw DataError(QStringLiteral("Database '%1': the connection is not open: %2")
                            .arg(m_name, QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    // The handle is validated before the same-handle check, so attaching an already adopted
    // connection checks it again.
    const char* encoding = pg_encoding_to_char(PQclientEncoding(conn));
    if (qstrcmp(encoding, "UTF8") != 0)
        throw DataError(QStringLiteral("Database '%1': the connection's client encoding is %2, "
                                       "UTF8 is required")
                            .arg(m_name, QString::fromLatin1(encoding)));
    const char* scs = PQparameterStatus(conn, "standard_conforming_strings");
    if (!scs || qstrcmp(scs, "on") != 0)
        throw DataError(
            QStringLiteral("Database '%1': standard_conforming_strings must be on").arg(m_name));
    const char* dateStyle = PQparameterStatus(conn, "DateStyle");
    if (!dateStyle || !QByteArray(dateStyle).startsWith("ISO"))
        throw DataError(QStringLiteral("Database '%1': DateStyle must be ISO (dates are read in "
                                       "that form)")
                            .arg(m_name));
    // Re-attaching the handle already in use keeps the open queries and the session number.
    if (m_conn == conn && m_attached)
        return;
    // Whatever was in use before is closed first: an own connection is finished, while a host's is
    // only forgotten.
    close();
    m_conn = conn;
    m_attached = true;
    // The session number is bumped so that queries see server-side state from the previous
    // connection as gone.
    ++m_session;
}

void Database::detach() {
    if (!m_attached)
        return;
    // The host's connection is never finished here; only our queries on it are closed.
    closeDataSets();
    m_conn = nullptr;
    m_attached = false;
    m_streaming = nullptr;
    ++m_session;
}

void Database::setConnectInfo(const QString& conninfo) {
    m_conninfo = conninfo;
}

void Database::open() {
    if (m_conn)
        return;
    // With expand_dbname set to 1, libpq treats the dbname value as a full connection string when
    // it looks like one, so m_conninfo can carry every setting.
    const QByteArray info = m_conninfo.toUtf8();
    const char* keywords[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {info.constData(), "UTF8", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw DataError(
            QStringLiteral("Database '%1': out of memory while connecting").arg(m_name));
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DataError(QStringLiteral("Database '%1': cannot connect: %2").arg(m_name, message));
    }
    // Installed before any statement, so notices from the DateStyle command below already go to
    // the log.
    PQsetNoticeProcessor(conn, noticeToLog, nullptr);
    const char* scs = PQparameterStatus(conn, "standard_conforming_strings");
    if (!scs || qstrcmp(scs, "on") != 0) {
        PQfinish(conn);
        throw DataError(
            QStringLiteral("Database '%1': standard_conforming_strings must be on").arg(m_name));
    }
    const char* dateStyle = PQparameterStatus(conn, "DateStyle");
    if (!dateStyle || !QByteArray(dateStyle).startsWith("ISO")) {
        // Our own session: dates are read in ISO form whatever the server's default.
        PGresult* r = PQexec(conn, "SET DateStyle = ISO");
        // A null result from PQexec gives PGRES_FATAL_ERROR, so it is handled as a failure.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) {
            PQfinish(conn);
            throw DataError(QStringLiteral("Database '%1': cannot set DateStyle").arg(m_name));
        }
    }
    m_conn = conn;
    // Marks the connection as our own, so closeOwn will finish it.
    m_attached = false;
    ++m_session;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A failing hook leaves nothing half-open: the connection is finished and the
            // exception goes to the caller of open().
            closeOwn();
            throw;
        }
    }
}

void Database::closeOwn() {
    // Only an own connection is finished; a host's handle is simply dropped.
    if (m_conn && !m_attached)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_attached = false;
    m_streaming = nullptr;
    ++m_session;
}

void Database::close() {
    if (!m_conn)
        return;
    closeDataSets();
    if (m_attached)
        detach();
    else
        closeOwn();
}

void Database::ensureConnected() {
    if (m_conn)
        return;
    // With nothing to connect with, the caller gets a DataError naming this Database instead of a
    // libpq failure.
    if (m_conninfo.isEmpty())
        throw DataError(QStringLiteral("Database '%1' is not connected").arg(m_name));
    open();
}

void Database::setParams(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Only trailing empty lines are dropped: "a=1\r\nb=2\r\n" gives ["a=1", "b=2"], while an empty
    // line in the middle is kept.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setParams(lines);
}

void Database::setParams(const QStringList& lines) {
    if (m_conn)
        throw DataError(QStringLiteral("parameters can only be replaced while detached"));
    m_params = lines;
}

QString Database::param(const QString& name) const {
    for (const QString& line : m_params) {
        // Only the key is trimmed; the value is everything after the first '=', spaces included,
        // so "host = x" gives " x". A matching line without '=' gives an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return QString();
}

bool Database::connectionLost() const {
    return m_conn != nullptr && PQstatus(m_conn) == CONNECTION_BAD;
}

bool Database::inTransaction() const {
    if (!m_conn)
        return false;
    // While a query still streams, libpq reports the transaction as active rather than idle or in
    // a block, so the rows are read first to get the real status.
    if (m_streaming)
        const_cast<Database*>(this)->drainFetches();
    const PGTransactionStatusType st = PQtransactionStatus(m_conn);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
}

bool Database::transactionFailed() const {
    // inTransaction() drains first and returns false without a connection, so m_conn is valid when
    // the second status call is made.
    return inTransaction() && PQtransactionStatus(m_conn) == PQTRANS_INERROR;
}

void Database::command(const char* sql) {
    PGconn* conn = connectionForStatement();
    PgResult r(PQexec(conn, sql));
    // A null result, which libpq returns when out of memory, counts as a fatal error.
    const ExecStatusType st = r ? r.status() : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // The error is built while the result still holds the server's message, then the result is
        // freed and whatever remains on the connection is discarded before throwing.
        DatabaseError e = databaseError(conn, r.get());
        r.reset();
        discardPending(conn);
        throw e;
    }
}

void Database::startTransaction() {
    command("BEGIN");
}

void Database::commit() {
    if (!inTransaction())
        return;
    // In the failed state COMMIT would end in a rollback, so an explicit ROLLBACK is sent and the
    // caller still gets an error.
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        // The server would answer COMMIT with a rollback; say so instead of looking committed.
        command("ROLLBACK");
        throw DataError(QStringLiteral("Transaction rolled back: an earlier statement failed"));
    }
    command("COMMIT");
}

void Database::rollback() {
    if (!inTransaction())
        return;
    command("ROLLBACK");
}

void Database::savepoint(const QString& name) {
    // The name is quoted as an identifier, so any text can serve as a savepoint name without
    // changing the statement.
    command(("SAVEPOINT " + quoteIdentifier(name)).toUtf8().constData());
}

void Database::rollbackToSavepoint(const QString& name) {
    command(("ROLLBACK TO SAVEPOINT " + quoteIdentifier(name)).toUtf8().constData());
}

void Database::releaseSavepoint(const QString& name) {
    command(("RELEASE SAVEPOINT " + quoteIdentifier(name)).toUtf8().constData());
}

void Database::closeDataSets() {
    // The loop works on a copy, so a query that changes m_dataSets while closing cannot disturb
    // it.
    const std::vector<Query*> list = m_dataSets;
    for (Query* q : list)
        q->close();
}

void Database::execSql(const QString& sql, const QVariantList& params) {
    const ParsedStatement parsed = parseBinds(sql);
    std::vector<WireParam> wire;
    if (!parsed.names.isEmpty()) {
        // Named binds must each have a value: with three names and one value, the error names the
        // second bind. Extra values are still sent.
        if (params.size() < parsed.names.size())
            throw BindError(
                QStringLiteral("Parameter '%1' has no value").arg(parsed.names[params.size()]));
    }
    for (const QVariant& v : params) {
        WireParam w;
        w.value = Param::wireValue(v, -1);
        w.null = w.value.isNull();
        w.binary = v.typeId() == QMetaType::QByteArray;
        // Byte-array values go as binary with a fixed type; every other value goes as text with
        // type 0, which leaves the type to the server.
        w.type = w.binary ? 17 : 0;
        wire.push_back(std::move(w));
    }
    PGconn* conn = connectionForStatement();
    execParams(conn, parsed.text, wire);
}

void Database::drainFetches() {
    // Our own streaming query is drained first, then any streaming query of another Database on
    // the same handle.
    if (Query* q = m_streaming)
        q->drain();
    m_streaming = nullptr;
    // Another Database may share the host's connection (one per library, say).
    if (!m_conn)
        return;
    for (Database* other : registry())
        if (other != this && other->m_conn == m_conn && other->m_streaming) {
            Query* q = other->m_streaming;
            // The other Database's pointer is cleared before draining, so it no longer refers to
            // that query as streaming.
            other->m_streaming = nullptr;
            q->drain();
        }
}

void Database::registerDataSet(Query* query) {
    // A query registered twice stays listed once, so closeDataSets closes it once.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), query) == m_dataSets.end())
        m_dataSets.push_back(query);
}

void Database::unregisterDataSet(Query* query) {
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), query), m_dataSets.end());
    // A query that goes away must not stay marked as streaming, or the next statement would try to
    // drain it.
    if (m_streaming == query)
        m_streaming = nullptr;
}

void Database::setStreaming(Query* query) {
    m_streaming = query;
}

PGconn* Database::connectionForStatement() {
    // Connecting comes first and draining second, so the returned handle is free for a new
    // statement.
    ensureConnected();
    drainFetches();
    return m_conn;
}

} // namespace platform::data
