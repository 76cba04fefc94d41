#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

// Deliberately never destroyed: the drop at exit below runs during static destruction, after a
// function-local list would already be gone.
QStringList& createdDatabases() {
    static auto* list = new QStringList;
    return *list;
}

QString databaseName(const QString& conninfo) {
    const QStringList parts = conninfo.split(' ', Qt::SkipEmptyParts);
    for (const QString& p : parts)
        if (p.startsWith("dbname="))
            return p.mid(7);
    return QString();
}

struct DropAtExit {
    ~DropAtExit() {
        const QStringList list = createdDatabases();
        for (const QString& db : list)
            dropDatabase(clusterConnInfo() + " dbname=" + db);
    }
};
DropAtExit dropAtExit;

} // namespace

QString clusterConnInfo() {
    const QString state = qEnvironmentVariable("RAVENMOOR_PG_STATE");
    if (state.isEmpty())
        throw std::runtime_error("RAVENMOOR_PG_STATE is not set: run the tests through ctest");
    QFile f(state + "/conninfo");
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no running test cluster: " + f.fileName().toStdString());
    QString info = QString::fromUtf8(f.readAll()).trimmed();
    info.replace(" dbname=postgres", "");
    return info;
}

PGconn* connect(const QString& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot connect: " + msg);
    }
    return conn;
}

void exec(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    const std::string err = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error("statement failed: " + sql.toStdString() + "\n" + err);
}

QString scalar(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_TUPLES_OK) {
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("query failed: " + sql.toStdString() + "\n" + err);
    }
    QString v;
    if (PQntuples(r) > 0)
        v = PQgetisnull(r, 0, 0) ? QStringLiteral("<null>")
                                 : QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

QString createDatabase(const QString& tag) {
    static int counter = 0;
    const QString db = QStringLiteral("t_%1_%2_%3")
                           .arg(tag.isEmpty() ? QStringLiteral("db") : tag.toLower())
                           .arg(getpid())
                           .arg(++counter);
    PGconn* admin = connect(clusterConnInfo() + " dbname=postgres");
    try {
        exec(admin, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE orvik_template").arg(db));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    createdDatabases().append(db);
    return clusterConnInfo() + " dbname=" + db;
}

void dropDatabase(const QString& conninfo) {
    const QString db = databaseName(conninfo);
    if (db.isEmpty())
        return;
    PGconn* admin = PQconnectdb((clusterConnInfo() + " dbname=postgres").toUtf8().constData());
    if (PQstatus(admin) == CONNECTION_OK) {
        const QString sql = QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(db);
        PQclear(PQexec(admin, sql.toUtf8().constData()));
    }
    PQfinish(admin);
    createdDatabases().removeAll(db);
}

void writeSessionRows(PGconn* conn, const QList<SessionRow>& rows) {
    exec(conn, QStringLiteral("DELETE FROM orvik.orvik_session WHERE name LIKE '*BDE*%'"));
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray name = "*BDE*" + rows.at(i).name.toUtf8();
        const QByteArray order = QByteArray::number(i + 1);
        const QByteArray value = rows.at(i).value.toUtf8();
        const char* params[] = {name.constData(), order.constData(), value.constData()};
        PGresult* r = PQexecParams(conn,
                                   "INSERT INTO orvik.orvik_session (name, n_value, c_value) "
                                   "VALUES ($1, $2::numeric, $3)",
                                   3, nullptr, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok)
            throw std::runtime_error("session row not written: " + err);
    }
}

void writeSessionRows(PGconn* conn, int language, int company) {
    writeSessionRows(conn, {{QStringLiteral("LANGUAGE"), QString::number(language)},
                            {QStringLiteral("DEFAULT COMPANY"), QString::number(company)}});
}

QString DatabaseSuite::s_conninfo;
PGconn* DatabaseSuite::s_conn = nullptr;
PGconn* DatabaseSuite::s_other = nullptr;

void DatabaseSuite::SetUpTestSuite() {
    s_conninfo = createDatabase(
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()));
    s_conn = connect(s_conninfo);
    s_other = connect(s_conninfo);
}

void DatabaseSuite::TearDownTestSuite() {
    for (PGconn** conn : {&s_conn, &s_other}) {
        if (*conn)
            PQfinish(*conn);
        *conn = nullptr;
    }
    dropDatabase(s_conninfo);
    s_conninfo.clear();
}

} // namespace testsupport
