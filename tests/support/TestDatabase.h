#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace testsupport {

// Connection string of the private test cluster's superuser (from the CTest fixture).
QString clusterConnInfo();

// Creates a database cloned from the loaded template and returns its connection string.
// The database is dropped by dropDatabase() or when the test program ends.
QString createDatabase(const QString& tag = QString());
void dropDatabase(const QString& conninfo);

// The connection string with its user replaced, for sessions of other login roles.
QString asUser(const QString& conninfo, const QString& user);

// Opens a libpq connection (the caller owns it; close with PQfinish). Throws on failure.
PGconn* connect(const QString& conninfo);

// A connection of its own for a test, closed when it goes out of scope.
class ScopedConnection {
public:
    explicit ScopedConnection(const QString& conninfo);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    PGconn* get() const { return m_conn; }
    operator PGconn*() const { return m_conn; }

private:
    PGconn* m_conn;
};

// What the statement helpers below read, a null is written "<null>", so that a null and an
// empty text, or a null and no row, never read alike. A statement that fails throws with the
// server's text, which fails the test; errorOf() is for the statements expected to fail.

// Runs one statement on the connection.
void exec(PGconn* conn, const QString& sql);
// First column of the first row as text; empty when there is no row. The text parameters
// $1, $2 ... are bound in order, a null QString as NULL; several statements in one text may be
// run only without parameters.
QString scalar(PGconn* conn, const QString& sql, const QStringList& params = {});
// Every row, its columns joined by '|'.
QStringList rows(PGconn* conn, const QString& sql);
// Runs the statement and returns the server's whole error text as libpq gives it; empty when it
// succeeds.
QString errorOf(PGconn* conn, const QString& sql);
// Runs the statement and returns the SQLSTATE of its failure; empty when it succeeds.
QString sqlStateOf(PGconn* conn, const QString& sql);

// The plans the server logs through auto_explain while sql runs on conn, nested statements
// included: one entry per statement. Throws with the server's text when sql fails.
QStringList plansOf(PGconn* conn, const QString& sql);

// Runs a file with psql -X -v ON_ERROR_STOP=1; returns psql's exit code, -1 when it did not
// run, and leaves its error output in *errors.
int runPsqlFile(const QString& conninfo, const QString& file, QString* errors);

// Loads the demo data (database/demo/*.sql in name order) with psql, as the demo does; each
// file that fails fails the test with psql's errors.
void loadDemoData(const QString& conninfo);

// Creates the login roles that are missing, each a member of orvik_user (the demo's auditor and
// contador_joinville, the integration's integracao_ws). Roles belong to the cluster, which other
// test programs share while they run: a role another program makes meanwhile is as good.
void ensureLogins(PGconn* conn, const QStringList& logins);

// The company tables besides the journal that row security guards (08_company_guards.sql).
const QStringList& companyGuardedTables();

// Turns the row security of those tables off, as they stood before it, or on again; committed,
// for the comparisons of what a login reads with and without it. `owner` is a connection of
// the tables' owner.
void setCompanyGuards(PGconn* owner, bool on);

// One session parameter row of orvik.orvik_session as a host writes it before DBSync: the name
// without its "*BDE*" prefix, its value as text.
struct SessionRow {
    QString name;
    QString value;
};

// Writes the session parameter rows the way the host does: rows left by an earlier run are
// removed first, then each row goes in with its position as n_value. The statements run on
// `conn` in whatever transaction state it is in (autocommit: committed at once).
void writeSessionRows(PGconn* conn, const QList<SessionRow>& rows);
// The host's two rows: language 1, 2 or 3 and the default company.
void writeSessionRows(PGconn* conn, int language, int company);

// Base of suites that work on a database of their own: a fresh clone for the whole suite, a
// connection to it that the tests use as "the host's" connection, and a second session on the
// same database to see what was committed.
class DatabaseSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static QString s_conninfo;
    static PGconn* s_conn;
    static PGconn* s_other;
};

// A database suite with short names for the statements on the host's connection and in the
// second session, for the suites of the test kit and those deriving from them.
class HostDatabaseSuite : public DatabaseSuite {
protected:
    // First column of the first row on the host's connection (see scalar()).
    static QString value(const QString& sql) { return scalar(s_conn, sql); }
    // Runs a statement on the host's connection.
    static void run(const QString& sql) { exec(s_conn, sql); }
    // What another session sees: only committed rows.
    static QString committed(const QString& sql) { return scalar(s_other, sql); }
    // Runs a statement in the second session (autocommit), e.g. to change a row behind the
    // host's back.
    static void runElsewhere(const QString& sql) { exec(s_other, sql); }
};

} // namespace testsupport
