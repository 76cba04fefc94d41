#include "tests/support/TestDatabase.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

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

QString cellText(const PGresult* r, int row, int column) {
    return PQgetisnull(r, row, column) ? QStringLiteral("<null>")
                                       : QString::fromUtf8(PQgetvalue(r, row, column));
}

// Runs a statement that returns rows; the caller clears the result.
PGresult* query(PGconn* conn, const QString& sql, const QStringList& params = {}) {
    PGresult* r = nullptr;
    if (params.isEmpty()) {
        r = PQexec(conn, sql.toUtf8().constData());
    } else {
        std::vector<QByteArray> data;
        std::vector<const char*> values;
        data.reserve(params.size());
        for (const QString& p : params) {
            data.push_back(p.toUtf8());
            values.push_back(p.isNull() ? nullptr : data.back().constData());
        }
        r = PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                         values.data(), nullptr, nullptr, 0);
    }
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("query failed: " + sql.toStdString() + "\n" + err);
    }
    return r;
}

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

QString asUser(const QString& conninfo, const QString& user) {
    QString result = conninfo;
    static const QRegularExpression userPart(QStringLiteral("\\buser=\\S+"));
    if (result.contains(userPart))
        result.replace(userPart, QStringLiteral("user=") + user);
    else
        result += QStringLiteral(" user=") + user;
    return result;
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

ScopedConnection::ScopedConnection(const QString& conninfo)
    : m_conn(connect(conninfo)) {}

ScopedConnection::~ScopedConnection() {
    PQfinish(m_conn);
}

QString scalar(PGconn* conn, const QString& sql, const QStringList& params) {
    PGresult* r = query(conn, sql, params);
    const QString v = PQntuples(r) > 0 ? cellText(r, 0, 0) : QString();
    PQclear(r);
    return v;
}

QStringList rows(PGconn* conn, const QString& sql) {
    PGresult* r = query(conn, sql);
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList columns;
        for (int j = 0; j < PQnfields(r); ++j)
            columns << cellText(r, i, j);
        out << columns.join('|');
    }
    PQclear(r);
    return out;
}

QString errorOf(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    QString err;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        err = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    return err;
}

QString sqlStateOf(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    QString state;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    return state;
}

int runPsqlFile(const QString& conninfo, const QString& file, QString* errors) {
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {conninfo, QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), file});
    if (!psql.waitForFinished(-1)) {
        *errors = QStringLiteral("psql did not run: ") + psql.errorString();
        return -1;
    }
    *errors = QString::fromUtf8(psql.readAllStandardError());
    return psql.exitStatus() == QProcess::NormalExit ? psql.exitCode() : -1;
}

QStringList plansOf(PGconn* conn, const QString& sql) {
    QStringList plans;
    const PQnoticeProcessor before = PQsetNoticeProcessor(
        conn, [](void* out, const char* m) { static_cast<QStringList*>(out)->append(m); }, &plans);
    const auto run = [conn](const QString& statement) {
        PGresult* r = PQexec(conn, statement.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(r);
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? std::string() : err;
    };
    std::string err;
    for (const char* setting :
         {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
          "SET auto_explain.log_nested_statements = on", "SET client_min_messages = log"})
        if (err.empty())
            err = run(QString::fromLatin1(setting));
    if (err.empty())
        err = run(sql);
    run(QStringLiteral("RESET client_min_messages"));
    PQsetNoticeProcessor(conn, before, nullptr);
    if (!err.empty())
        throw std::runtime_error("query failed: " + sql.toStdString() + "\n" + err);
    return plans;
}

void loadDemoData(const QString& conninfo) {
    const QDir demo(qEnvironmentVariable("RAVENMOOR_SOURCE_DIR") + "/database/demo");
    const QStringList files = demo.entryList({"*.sql"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        ADD_FAILURE() << "no demo files in " << demo.path().toStdString();
    for (const QString& f : files) {
        QString errors;
        EXPECT_EQ(runPsqlFile(conninfo, demo.filePath(f), &errors), 0) << f.toStdString() << "\n"
                                                                       << errors.toStdString();
    }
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

void ensureLogins(PGconn* conn, const QStringList& logins) {
    for (const QString& login : logins)
        exec(conn,
             QStringLiteral("DO $$ BEGIN "
                            "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                            "CREATE ROLE %1 LOGIN IN ROLE orvik_user; END IF; "
                            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                            "END $$")
                 .arg(login));
}

const QStringList& companyGuardedTables() {
    static const QStringList tables{"orvik_fis.livro_icms",
                                    "orvik_fis.conta_contabil",
                                    "orvik_fis.conta_contabil_objeto_custo",
                                    "orvik_fis.filial",
                                    "orvik_fis.configuracao_exercicio",
                                    "orvik_fis.encerramento_exercicio",
                                    "orvik_fis.sequencial_dia_lancamento",
                                    "orvik_fis.plano_contas_alteracao",
                                    "orvik.usuario_empresa"};
    return tables;
}

void setCompanyGuards(PGconn* owner, bool on) {
    for (const QString& table : companyGuardedTables())
        exec(owner, QStringLiteral("ALTER TABLE %1 %2 ROW LEVEL SECURITY")
                        .arg(table, on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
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
