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
            values[i] = params[i].null ? nullptr : params[i].value.constData();
            lengths[i] = int(params[i].value.size());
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
    if (message.isEmpty() && conn)
        message = QString::fromUtf8(PQerrorMessage(conn));
    if (message.isEmpty())
        message = QStringLiteral("the server returned no result");
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    return DatabaseError(message, state);
}

PgResult execParams(PGconn* conn, const QString& sql, const std::vector<WireParam>& params) {
    const WireArrays wire(params);
    const QByteArray text = sql.toUtf8();
    PgResult result(PQexecParams(conn, text.constData(), wire.count(), wire.types.data(),
                                 wire.values.data(), wire.lengths.data(), wire.formats.data(), 0));
    const ExecStatusType st = result ? result.status() : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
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
    PQsetSingleRowMode(conn);
}

void discardPending(PGconn* conn) {
    if (!conn)
        return;
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

} // namespace platform::data
