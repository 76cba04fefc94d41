#include "tests/database/SqlHelpers.h"

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

namespace dbtest {

QString asUser(const QString& conninfo, const QString& user) {
    QString result = conninfo;
    static const QRegularExpression userPart(QStringLiteral("\\buser=\\S+"));
    if (result.contains(userPart))
        result.replace(userPart, QStringLiteral("user=") + user);
    else
        result += QStringLiteral(" user=") + user;
    return result;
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

std::optional<QString> value(PGconn* conn, const QString& sql, const QStringList& params) {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    data.reserve(params.size());
    for (const QString& p : params) {
        data.push_back(p.toUtf8());
        values.push_back(p.isNull() ? nullptr : data.back().constData());
    }
    PGresult* r = PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("query failed: " + sql.toStdString() + "\n" + err);
    }
    std::optional<QString> v;
    if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

QStringList rows(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("query failed: " + sql.toStdString() + "\n" + err);
    }
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList cols;
        for (int j = 0; j < PQnfields(r); ++j)
            cols << (PQgetisnull(r, i, j) ? QStringLiteral("<null>")
                                          : QString::fromUtf8(PQgetvalue(r, i, j)));
        out << cols.join('|');
    }
    PQclear(r);
    return out;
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

int runPsqlFile(const QString& conninfo, const QString& file, QString* errors) {
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {conninfo, QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), file});
    if (!psql.waitForFinished(300000)) {
        if (errors)
            *errors = QStringLiteral("psql did not finish: ") + psql.errorString();
        return -1;
    }
    if (errors)
        *errors = QString::fromUtf8(psql.readAllStandardError());
    return psql.exitStatus() == QProcess::NormalExit ? psql.exitCode() : -1;
}

} // namespace dbtest
