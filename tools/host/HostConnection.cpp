#include "tools/host/HostConnection.h"

#include <QByteArray>
#include <QStringList>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A failure as the host shows it: what failed on the first line, then libpq's message, whose
// continuation lines begin with a tab and whose last line ends with a line break.
ConnectionError failure(const char* what, const char* libpqText) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(libpqText).split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return ConnectionError((QString::fromUtf8(what) + '\n' + lines.join('\n')).toStdString());
}

void check(PGconn* conn, const Result& r, const char* what) {
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw failure(what, PQerrorMessage(conn));
}

// Seconds a connection attempt may take when neither the connection string nor PGCONNECT_TIMEOUT
// says: without a limit a server that accepts the socket and never answers holds the host
// forever.
constexpr const char* kDefaultConnectTimeout = "10";

PGconn* connectWithTimeout(const QString& conninfo) {
    const QByteArray text = conninfo.toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    // The keywords are read in order and a later one wins: the default comes first, so a
    // connect_timeout of the connection string (expanded from dbname) overrides it. Given as a
    // keyword it would also hide PGCONNECT_TIMEOUT, which libpq reads only for what is unset.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) {
        keywords.push_back("connect_timeout");
        values.push_back(kDefaultConnectTimeout);
    }
    keywords.push_back("dbname");
    values.push_back(text.constData());
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keywords.data(), values.data(), 1);
}

} // namespace

HostConnection::HostConnection(const QString& conninfo)
    : m_conn(connectWithTimeout(conninfo)) {
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // libpq's message names host, port and user, never the password.
        const ConnectionError error =
            failure("Não foi possível conectar ao banco de dados.", PQerrorMessage(m_conn));
        PQfinish(m_conn);
        m_conn = nullptr;
        throw error;
    }
    PQsetClientEncoding(m_conn, "UTF8");
}

HostConnection::~HostConnection() {
    if (m_conn)
        PQfinish(m_conn);
}

QString HostConnection::databaseName() const {
    return QString::fromUtf8(PQdb(m_conn));
}

QString HostConnection::userName() const {
    return QString::fromUtf8(PQuser(m_conn));
}

void HostConnection::exec(const char* sql) {
    Result r(PQexec(m_conn, sql));
    check(m_conn, r, "Não foi possível gravar os parâmetros da sessão.");
}

void HostConnection::writeSessionRows(int language, int company) {
    struct Row {
        const char* name;
        int order;
        int value;
    };
    const Row rows[] = {{"*BDE*LANGUAGE", 1, language}, {"*BDE*DEFAULT COMPANY", 2, company}};

    // The host works in autocommit and commits its rows at once. When a module has left a
    // transaction open on this connection the rows go into it instead: the module's DBSync reads
    // them on this same session, and committing here would end work that is not the host's.
    const bool own = PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    if (own)
        exec("BEGIN");
    try {
        // Rows left behind by a DBSync that failed before consuming them would otherwise come
        // back as duplicate parameter lines.
        exec("DELETE FROM orvik.orvik_session WHERE name LIKE '*BDE*%'");
        for (const Row& row : rows) {
            const std::string order = std::to_string(row.order);
            const std::string value = std::to_string(row.value);
            const char* params[] = {row.name, order.c_str(), value.c_str()};
            Result r(PQexecParams(m_conn,
                                  "INSERT INTO orvik.orvik_session (name, n_value, c_value) "
                                  "VALUES ($1, $2::numeric, $3)",
                                  3, nullptr, params, nullptr, nullptr, 0));
            check(m_conn, r, "Não foi possível gravar os parâmetros da sessão.");
        }
        // The host's session works for its current company, as the ERP's session does; the
        // screens open on it. A company that is not registered leaves the session without one.
        const std::string value = std::to_string(company);
        const char* params[] = {value.c_str()};
        Result r(PQexecParams(m_conn,
                              "SELECT pkg_orvik.set_empresa(e.codigo_empresa) "
                              "FROM orvik_fis.empresa e WHERE e.codigo_empresa = $1::numeric",
                              1, nullptr, params, nullptr, nullptr, 0));
        check(m_conn, r, "Não foi possível escolher a empresa da sessão.");
        if (own)
            exec("COMMIT");
    } catch (...) {
        if (own)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}
