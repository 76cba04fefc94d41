#pragma once

#include "tests/support/TestDatabase.h"

#include <QString>
#include <libpq-fe.h>

namespace dbtest {

// A libpq connection of its own, closed when it goes out of scope.
class ScopedConnection {
public:
    explicit ScopedConnection(const QString& conninfo)
        : m_conn(testsupport::connect(conninfo)) {}
    ~ScopedConnection() { PQfinish(m_conn); }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    PGconn* get() const { return m_conn; }
    operator PGconn*() const { return m_conn; }

private:
    PGconn* m_conn;
};

} // namespace dbtest
