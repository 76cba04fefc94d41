// Fetch cost of the data-set layer against raw libpq on the same statement and connection, and
// against Qt's own PostgreSQL driver (QtSql's QPSQL) on a second connection to the same server.
//
//   bench_fetch [conninfo]
//
// Without an argument the connection string is read from $RAVENMOOR_PG_STATE/conninfo, or from
// the build's own test cluster (<build>/pg/conninfo).
//
// The cases run interleaved, one of each per round, so a machine whose load changes during the
// run affects them alike; each ratio is the median of the per-round ratios.
#include "bench/BenchKit.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <malloc.h>
#include <vector>

using platform::data::Database;
using platform::data::Field;
using platform::data::Query;

namespace {

using bench::conninfoFrom;
using bench::median;
using bench::run;

constexpr int kRows = 100000;
constexpr int kRounds = 21;
constexpr int kFirstRows = 50;

const char* const kStatement =
    "SELECT id, header_id, account_code, branch, cost_object, amount, dc_flag, history, "
    "entry_date, foreign_amount FROM bench_item WHERE header_id >= $1 ORDER BY id";
const char* const kNamedStatement =
    "SELECT id, header_id, account_code, branch, cost_object, amount, dc_flag, history, "
    "entry_date, foreign_amount FROM bench_item WHERE header_id >= :header ORDER BY id";

// The bench table holds the same rows on every connection: each builds it in its own session
// from these statements, with the random generator seeded alike.
QList<QByteArray> tableStatements() {
    return {"SET client_min_messages = warning", "SELECT setseed(0.25)",
            "CREATE TEMP TABLE bench_item (id numeric(12) PRIMARY KEY, "
            "header_id numeric(12) NOT NULL, account_code varchar(20) NOT NULL, "
            "branch numeric(4), cost_object varchar(15), amount numeric(15,2) NOT NULL, "
            "dc_flag char(1) NOT NULL, history varchar(200), entry_date timestamp(0), "
            "foreign_amount numeric(15,2))",
            "INSERT INTO bench_item SELECT g, 1 + g / 4, "
            "'1.1.' || lpad((g % 97)::text, 2, '0') || '.' || lpad((g % 13)::text, 3, '0'), "
            "1 + g % 7, CASE WHEN g % 3 = 0 THEN NULL ELSE 'CC' || (g % 120) END, "
            "round((random() * 100000)::numeric, 2), "
            "CASE WHEN g % 2 = 0 THEN 'D' ELSE 'C' END, "
            "'Pagamento ref. nota fiscal ' || g || ' fornecedor ' || left(md5(g::text), 20), "
            "TIMESTAMP '2026-01-01' + (g % 365) * INTERVAL '1 day', "
            "CASE WHEN g % 5 = 0 THEN round((random() * 1000)::numeric, 2) END "
            "FROM generate_series(1, " +
                QByteArray::number(kRows) + ") g",
            "ANALYZE bench_item"};
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

size_t heapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

volatile size_t g_sink = 0; // keeps the walks from being optimised away

const char* const kParams[] = {"0"};

// (a) raw PQexecParams, every value read with PQgetvalue
double rawFull(PGconn* conn) {
    const auto t0 = Clock::now();
    PGresult* r = PQexecParams(conn, kStatement, 1, nullptr, kParams, nullptr, nullptr, 0);
    const int rows = PQntuples(r);
    const int cols = PQnfields(r);
    size_t sum = 0;
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < cols; ++c)
            sum += size_t(PQgetvalue(r, i, c)[0]);
    g_sink = sum;
    PQclear(r);
    return msSince(t0);
}

// (b) raw single-row mode
double rawSingle(PGconn* conn) {
    const auto t0 = Clock::now();
    PQsendQueryParams(conn, kStatement, 1, nullptr, kParams, nullptr, nullptr, 0);
    PQsetSingleRowMode(conn);
    size_t sum = 0;
    while (PGresult* r = PQgetResult(conn)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            const int cols = PQnfields(r);
            for (int c = 0; c < cols; ++c)
                sum += size_t(PQgetvalue(r, 0, c)[0]);
        }
        PQclear(r);
    }
    g_sink = sum;
    return msSince(t0);
}

void prepare(Query& q, Database& db, int batch) {
    q.setDatabase(&db);
    q.setFetchBatch(batch);
    q.setSql(kNamedStatement);
    q.setParam("header", 0);
}

// A screen's walk: every field of every row, numbers as floats, the rest as text.
void walk(Query& q) {
    std::vector<Field*> numbers, texts;
    for (int c = 0; c < q.fieldCount(); ++c)
        (q.field(c).isNumeric() ? numbers : texts).push_back(&q.field(c));
    double total = 0;
    size_t chars = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (Field* f : numbers)
            total += f->asFloat();
        for (Field* f : texts)
            chars += size_t(f->asString().size());
    }
    g_sink = chars + size_t(total);
}

// (c) Query open and walk, then close
double queryFull(Database& db) {
    const auto t0 = Clock::now();
    Query q;
    prepare(q, db, 0);
    q.open();
    walk(q);
    q.close();
    return msSince(t0);
}

// (d) a browse: open with a fetch batch and show the first rows as a grid does. The rest of the
// stream is read by close(), after the rows were visible, outside the timing.
double firstRows(Database& db, int* visible) {
    Query q;
    prepare(q, db, kFirstRows);
    const auto t0 = Clock::now();
    q.open();
    size_t chars = 0;
    const int shown = std::min(kFirstRows, q.fetchedCount());
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < q.fieldCount(); ++c)
            chars += size_t(q.displayTextAt(r, c).size());
    const double ms = msSince(t0);
    g_sink = chars;
    *visible = shown;
    q.close();
    return ms;
}

// The browse path walked to its end (streamed in batches).
double browseFull(Database& db) {
    const auto t0 = Clock::now();
    Query q;
    prepare(q, db, kFirstRows);
    q.open();
    walk(q);
    q.close();
    return msSince(t0);
}

// QtSql's connection to the server of `conn`. QPSQL takes no connection string; the private
// cluster listens on a unix socket only, and libpq reads a host name that is a folder as the
// socket's folder, so the socket folder goes in as the host name.
QSqlDatabase openQtSql(PGconn* conn) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        std::fprintf(stderr, "QtSql's PostgreSQL driver (QPSQL) is missing: install "
                             "libqt6sql6-psql\n");
        std::exit(2);
    }
    QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("peer"));
    qdb.setHostName(QString::fromUtf8(PQhost(conn)));
    qdb.setPort(QByteArray(PQport(conn)).toInt());
    qdb.setUserName(QString::fromUtf8(PQuser(conn)));
    qdb.setDatabaseName(QString::fromUtf8(PQdb(conn)));
    if (!qdb.open()) {
        std::fprintf(stderr, "QtSql cannot connect: %s\n",
                     qdb.lastError().text().toUtf8().constData());
        std::exit(2);
    }
    for (const QByteArray& sql : tableStatements()) {
        QSqlQuery q(qdb);
        if (!q.exec(QString::fromUtf8(sql))) {
            std::fprintf(stderr, "%s\n%s\n", sql.constData(),
                         q.lastError().text().toUtf8().constData());
            std::exit(1);
        }
    }
    return qdb;
}

// (e) QtSql: the statement prepared with its bind, run forward-only (QPSQL streams such a query
// row by row) and walked as walk() does: numbers as floats, the rest as text.
double qtsqlWalk(const QSqlDatabase& qdb) {
    const auto t0 = Clock::now();
    QSqlQuery q(qdb);
    q.setForwardOnly(true);
    q.prepare(QString::fromLatin1(kNamedStatement));
    q.bindValue(QStringLiteral(":header"), 0);
    if (!q.exec()) {
        std::fprintf(stderr, "QtSql: %s\n", q.lastError().text().toUtf8().constData());
        std::exit(1);
    }
    std::vector<int> numbers, texts;
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c) {
        const QMetaType type = record.field(c).metaType();
        const bool number = type.id() == QMetaType::Double || type.id() == QMetaType::Int ||
                            type.id() == QMetaType::LongLong;
        (number ? numbers : texts).push_back(c);
    }
    double total = 0;
    size_t chars = 0;
    while (q.next()) {
        for (int c : numbers)
            total += q.value(c).toDouble();
        for (int c : texts)
            chars += size_t(q.value(c).toString().size());
    }
    g_sink = chars + size_t(total);
    q.finish();
    return msSince(t0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString conninfo = conninfoFrom(argc, argv);
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "no conninfo: pass one, or start the test cluster "
                             "(scripts/pgcluster start build/pg)\n");
        return 2;
    }
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 2;
    }
    for (const QByteArray& sql : tableStatements())
        run(conn, sql);
    QSqlDatabase qdb = openQtSql(conn);

    Database db("bench");
    db.attach(conn);

    // warm-up of every path
    int visible = 0;
    rawFull(conn);
    rawSingle(conn);
    queryFull(db);
    firstRows(db, &visible);
    browseFull(db);
    qtsqlWalk(qdb);

    std::vector<double> a, b, c, d, e, f, fullRatio, singleRatio, firstRatio, browseRatio,
        qtsqlRatio;
    for (int round = 0; round < kRounds; ++round) {
        const double ta = rawFull(conn);
        const double tb = rawSingle(conn);
        const double tc = queryFull(db);
        const double td = firstRows(db, &visible);
        const double te = browseFull(db);
        const double tf = qtsqlWalk(qdb);
        a.push_back(ta);
        b.push_back(tb);
        c.push_back(tc);
        d.push_back(td);
        e.push_back(te);
        f.push_back(tf);
        fullRatio.push_back(tc / ta);
        singleRatio.push_back(tb / ta);
        firstRatio.push_back(td / tc);
        browseRatio.push_back(te / tb);
        qtsqlRatio.push_back(tc / tf);
    }

    // Memory held by a whole result: raw PGresult against an open Query.
    size_t rawBytes = 0;
    {
        const size_t before = heapInUse();
        PGresult* r = PQexecParams(conn, kStatement, 1, nullptr, kParams, nullptr, nullptr, 0);
        rawBytes = heapInUse() - before;
        PQclear(r);
    }
    size_t queryBytes = 0;
    {
        Query q;
        prepare(q, db, 0);
        const size_t before = heapInUse();
        q.open();
        walk(q);
        queryBytes = heapInUse() - before;
    }
    size_t streamedBytes = 0;
    {
        Query q;
        prepare(q, db, kFirstRows);
        const size_t before = heapInUse();
        q.open();
        walk(q);
        streamedBytes = heapInUse() - before;
    }
    db.detach();
    PQfinish(conn);
    qdb.close();

    std::printf("rows: %d, rounds: %d (medians)\n", kRows, kRounds);
    std::printf("raw_exec_params_ms: %.2f\n", median(a));
    std::printf("raw_single_row_ms: %.2f\n", median(b));
    std::printf("query_open_walk_ms: %.2f\n", median(c));
    std::printf("query_first_rows_ms: %.3f (%d rows visible)\n", median(d), visible);
    std::printf("query_browse_walk_ms: %.2f\n", median(e));
    std::printf("qtsql_walk_ms: %.2f\n", median(f));
    std::printf("raw_result_bytes: %zu\n", rawBytes);
    std::printf("query_bytes: %zu\n", queryBytes);
    std::printf("query_streamed_bytes: %zu\n", streamedBytes);
    std::printf("browse_walk_ratio: %.2f\n", median(browseRatio));
    std::printf("full_fetch_ratio: %.2f\n", median(fullRatio));
    std::printf("single_row_ratio: %.2f\n", median(singleRatio));
    std::printf("first_rows_ratio: %.2f\n", median(firstRatio));
    std::printf("qtsql_walk_ratio: %.2f\n", median(qtsqlRatio));
    std::printf("memory_ratio: %.2f\n", double(queryBytes) / double(rawBytes));
    return 0;
}
