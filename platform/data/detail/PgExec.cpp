/*
 * Wraps the libpq calls that run, send, prepare and drop statements. WireArrays turns the
 * WireParam binds into libpq's parallel arrays; it points into the caller's vector, so it lives
 * only for the call. On failure a DatabaseError is built from the result or connection, pending
 * results are drained by discardPending so the connection can take the next command, and the error
 * is thrown.
 */
#include "platform/data/detail/PgExec.h"

namespace platform::data {

namespace {

// The binds as libpq's parallel arrays; the values point into `params`, which outlives them.
struct WireArrays {
    explicit WireArrays(const std::vector<WireParam>& params)
        : values(params.size())
        , lengths(params.size())
        , formats(params.size())
        , types(params.size()) {
        for (size_t i = 0; i < params.size(); ++i) {
            // A null pointer is how libpq receives SQL NULL.
            values[i] = params[i].null ? nullptr : params[i].value.constData();
            lengths[i] = int(params[i].value.size());
            // libpq's format codes: 1 for binary, 0 for text.
            formats[i] = params[i].binary ? 1 : 0;
            types[i] = params[i].type;
        }
    }
    int count() const { return int(values.size()); }

    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

} // namespace

DatabaseError databaseError(PGconn* conn, const PGresult* result) {
    QString message;
    QString state;
    if (result) {
        message = QString::fromUtf8(PQresultErrorMessage(result));
        state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    }
    // The result's own message is preferred; the connection's covers a missing result, and a fixed
    // text covers both being empty.
    if (message.isEmpty() && conn)
        message = QString::fromUtf8(PQerrorMessage(conn));
    if (message.isEmpty())
        message = QStringLiteral("the server returned no result");
    // libpq ends its messages with a newline, stripped here.
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    return DatabaseError(message, state);
}

PgResult execParams(PGconn* conn, const QString& sql, const std::vector<WireParam>& params) {
    const WireArrays wire(params);
    const QByteArray text = sql.toUtf8();
    PgResult result(PQexecParams(conn, text.constData(), wire.count(), wire.types.data(),
                                 wire.values.data(), wire.lengths.data(), wire.formats.data(), 0));
    // A null result is treated as a fatal error.
    const ExecStatusType st = result ? result.status() : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // The error is read before reset frees the result it reads from, and pending results are
        // drained before throwing.
        DatabaseError error = databaseError(conn, result.get());
        result.reset();
        discardPending(conn);
        throw error;
    }
    return result;
}

void sendParamsSingleRow(PGconn* conn, const QString& sql, const std::vector<WireParam>& params) {
    const WireArrays wire(params);
    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(conn, text.constData(), wire.count(), wire.types.data(),
                           wire.values.data(), wire.lengths.data(), wire.formats.data(), 0)) {
        DatabaseError error = databaseError(conn, nullptr);
        discardPending(conn);
        throw error;
    }
    // Must follow the send at once, before any PQgetResult; its return value is not checked.
    PQsetSingleRowMode(conn);
}

void preparePgStatement(PGconn* conn, const QByteArray& name, const QString& sql,
                        const std::vector<unsigned int>& types) {
    // Types are copied to Oid for PQprepare; an empty list leaves every type to the server.
    const std::vector<Oid> oids(types.begin(), types.end());
    const QByteArray text = sql.toUtf8();
    PgResult result(
        PQprepare(conn, name.constData(), text.constData(), int(oids.size()), oids.data()));
    if (!result || result.status() != PGRES_COMMAND_OK) {
        DatabaseError error = databaseError(conn, result.get());
        result.reset();
        discardPending(conn);
        throw error;
    }
}

void sendPreparedSingleRow(PGconn* conn, const QByteArray& name,
                           const std::vector<WireParam>& params) {
    const WireArrays wire(params);
    if (!PQsendQueryPrepared(conn, name.constData(), wire.count(), wire.values.data(),
                             wire.lengths.data(), wire.formats.data(), 0)) {
        DatabaseError error = databaseError(conn, nullptr);
        discardPending(conn);
        throw error;
    }
    PQsetSingleRowMode(conn);
}

void deallocatePgStatement(PGconn* conn, const QByteArray& name) {
    // Nothing is sent on a missing or broken connection or while a command is still in flight.
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQisBusy(conn))
        return;
    // Only outside a transaction: a statement the session no longer knows (the host may have
    // discarded them all) would make DEALLOCATE fail, and that would abort the host's work.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE)
        return;
    // The names are made of letters, digits and underscores: no quoting needed.
    PQclear(PQexec(conn, ("DEALLOCATE " + name).constData()));
}

void discardPending(PGconn* conn) {
    if (!conn)
        return;
    // PQgetResult returns null once nothing remains.
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

} // namespace platform::data
