#pragma once

#include <QString>
#include <stdexcept>

struct pg_conn;
typedef struct pg_conn PGconn;

class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host's own database connection. The modules adopt it through DBSync and never close it;
// it stays in autocommit between the host's own statements. Connecting gives up after ten
// seconds unless the connection string (or PGCONNECT_TIMEOUT) sets its own connect_timeout.
class HostConnection {
public:
    explicit HostConnection(const QString& conninfo);
    ~HostConnection();
    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;

    PGconn* handle() const { return m_conn; }
    QString databaseName() const;
    QString userName() const;

    // Leaves the session parameters for the next DBSync: one row per parameter, name prefixed
    // with "*BDE*", the line order in N_VALUE.
    void writeSessionRows(int language, int company);

private:
    void exec(const char* sql);

    PGconn* m_conn = nullptr;
};
