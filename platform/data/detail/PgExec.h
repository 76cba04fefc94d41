#pragma once

#include "platform/data/DataError.h"
#include "platform/data/detail/PgResult.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform::data {

// One bind as libpq takes it.
struct WireParam {
    QByteArray value;
    bool null = true;
    bool binary = false;
    unsigned int type = 0;
};

// The failure of a result (or of the connection when there is no result) as DatabaseError.
DatabaseError databaseError(PGconn* conn, const PGresult* result);
// Runs a statement with positional binds and returns its result; throws DatabaseError for any
// status but COMMAND_OK and TUPLES_OK. Nothing stays pending on the connection.
PgResult execParams(PGconn* conn, const QString& sql, const std::vector<WireParam>& params);
// Sends a statement with positional binds for its rows to be read one at a time (single-row
// mode); throws DatabaseError when it cannot be sent, with nothing left pending.
void sendParamsSingleRow(PGconn* conn, const QString& sql, const std::vector<WireParam>& params);
// Prepares a named statement on the server with the binds' declared types (0: inferred);
// throws DatabaseError with nothing left pending.
void preparePgStatement(PGconn* conn, const QByteArray& name, const QString& sql,
                        const std::vector<unsigned int>& types);
// Runs a statement prepared with preparePgStatement for its rows to be read one at a time.
void sendPreparedSingleRow(PGconn* conn, const QByteArray& name,
                           const std::vector<WireParam>& params);
// Drops a prepared statement when the connection is idle outside a transaction; otherwise, or
// when it fails, the statement lives as long as the session.
void deallocatePgStatement(PGconn* conn, const QByteArray& name);
// Reads and drops every result still pending on the connection.
void discardPending(PGconn* conn);

} // namespace platform::data
