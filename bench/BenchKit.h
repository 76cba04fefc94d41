#pragma once

// What every benchmark needs around its own work: where the cluster is, a connection that
// stops the program when it fails, a statement that stops the program when it fails, and the
// median of the rounds. A benchmark stops at the first failure with the server's text, since a
// figure measured past a failure means nothing.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace bench {

// The connection string of the first argument, or else the one the test cluster writes
// ($RAVENMOOR_PG_STATE/conninfo, or <build>/pg/conninfo beside the program's folder); empty
// when there is none. Callers append " dbname=x": the later keyword wins.
inline QString conninfoFrom(int argc, char** argv) {
    if (argc > 1 && argv[1][0] != '\0')
        return QString::fromLocal8Bit(argv[1]);
    QString state = qEnvironmentVariable("RAVENMOOR_PG_STATE");
    if (state.isEmpty())
        state = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/../pg";
    QFile f(state + "/conninfo");
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Connects in UTF-8 with notices kept quiet; exits when the connection fails.
inline PGconn* connectTo(const QString& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    PQsetClientEncoding(conn, "UTF8");
    PQclear(PQexec(conn, "SET client_min_messages = warning"));
    return conn;
}

// Runs a statement and returns the number of rows it gave; exits when it fails.
inline int run(PGconn* conn, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n%s", sql.constData(), PQresultErrorMessage(r));
        std::exit(1);
    }
    const int rows = PQntuples(r);
    PQclear(r);
    return rows;
}

// The first value of a statement's first row (empty when it gives none); exits when it fails.
inline QByteArray scalar(PGconn* conn, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n%s", sql.constData(), PQresultErrorMessage(r));
        std::exit(1);
    }
    const QByteArray value =
        st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
    return value;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time of a call in milliseconds.
inline double millis(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
        .count();
}

} // namespace bench
