#pragma once

#include <QString>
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

// Opens a libpq connection (the caller owns it; close with PQfinish). Throws on failure.
PGconn* connect(const QString& conninfo);

// Runs one statement on the connection and fails the test with the server's text when it fails.
void exec(PGconn* conn, const QString& sql);
// First column of the first row as text; empty when there is no row, "<null>" for a null.
QString scalar(PGconn* conn, const QString& sql);

// Base of suites that work on a database of their own: a fresh clone for the whole suite,
// plus a connection to it that the tests may use as "the host's" connection.
class DatabaseSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static QString s_conninfo;
    static PGconn* s_conn;
};

} // namespace testsupport
