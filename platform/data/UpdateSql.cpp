/*
 * Runs one of an UpdateSql's statements for a record. The joined lines are parsed for named binds,
 * each bind is filled through the caller's lookup, and the statement runs on the database's
 * statement connection. It must touch one row, and a single returned row is copied out column by
 * column as server text.
 */
#include "platform/data/UpdateSql.h"

#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Param.h"
#include "platform/data/detail/BindParser.h"
#include "platform/data/detail/PgExec.h"

namespace platform::data {

const QStringList& UpdateSql::sql(UpdateKind kind) const {
    switch (kind) {
    case UpdateKind::Insert:
        return m_insert;
    case UpdateKind::Modify:
        return m_modify;
    case UpdateKind::Delete:
        break;
    }
    return m_delete;
}

UpdateSql::Returned UpdateSql::apply(UpdateKind kind, Database& db, const Lookup& lookup) const {
    const QString text = sql(kind).join(QLatin1Char('\n'));
    if (isCommentOnly(text))
        return {}; // a placeholder statement: the rows live only in memory
    const ParsedStatement parsed = parseBinds(text);
    std::vector<WireParam> wire;
    wire.reserve(size_t(parsed.names.size()));
    for (const QString& name : parsed.names) {
        const std::optional<Value> v = lookup(name);
        if (!v)
            throw BindError(QStringLiteral("Parameter '%1' has no value").arg(name));
        WireParam w;
        w.value = Param::wireValue(v->value, v->scale);
        w.null = w.value.isNull();
        // A QByteArray goes in binary form with type 17; every other value goes as text with type
        // 0, so the server infers its type.
        w.binary = v->value.typeId() == QMetaType::QByteArray;
        w.type = w.binary ? 17 : 0;
        wire.push_back(std::move(w));
    }
    PGconn* conn = db.connectionForStatement();
    const PgResult r = execParams(conn, parsed.text, wire);
    const QByteArray touched(PQcmdTuples(r.get()));
    // PQcmdTuples gives the count as text; an empty text converts to 0, so a command that reports
    // no count fails too.
    if (touched.toInt() != 1)
        throw UpdateFailed();
    Returned returned;
    // With no single returned row, as for a statement without RETURNING, the result stays empty.
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1)
        return returned;
    const int columns = PQnfields(r.get());
    returned.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        ReturnedValue v;
        v.name = QString::fromUtf8(PQfname(r.get(), c));
        if (!PQgetisnull(r.get(), 0, c))
            v.text = QByteArray(PQgetvalue(r.get(), 0, c), PQgetlength(r.get(), 0, c));
        returned.push_back(std::move(v));
    }
    return returned;
}

} // namespace platform::data
