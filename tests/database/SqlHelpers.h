#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace dbtest {

// The connection string of conninfo with its user replaced, for sessions of other login roles.
QString asUser(const QString& conninfo, const QString& user);

// Runs sql and returns the server's whole error text as libpq gives it; empty on success.
QString errorOf(PGconn* conn, const QString& sql);

// First column of the first row of sql run with the text parameters $1, $2 ...; nullopt for a
// null or for no row. Throws with the server's text when the statement fails.
std::optional<QString> value(PGconn* conn, const QString& sql, const QStringList& params = {});

// Every row of sql, columns joined by '|', nulls written as "<null>".
QStringList rows(PGconn* conn, const QString& sql);

// The plans the server logs through auto_explain while sql runs on conn, nested statements
// included: one entry per statement. Throws with the server's text when sql fails.
QStringList plansOf(PGconn* conn, const QString& sql);

// Runs psql -X -v ON_ERROR_STOP=1 -f file against conninfo; returns psql's exit code and leaves
// its error output in *errors.
int runPsqlFile(const QString& conninfo, const QString& file, QString* errors);

} // namespace dbtest
