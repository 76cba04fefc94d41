#pragma once

#include "platform/data/detail/RowData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace platform::data {

class Database;

// The statements that write a record's cached or immediate change.
//
// Each bind ":name" takes the value of the record's field of that name (case-insensitive);
// ":OLD_name" takes the field's value as read. A field whose name is a quoted alias is named
// inside the quotes, the OLD_ prefix included: :"Conta Débito" and :"OLD_Conta Débito".
// Amounts are written with their column's scale. Each statement must touch exactly one row,
// otherwise the write throws UpdateFailed ("Update failed"); a statement that is empty or only
// comments writes nothing.
//
// A statement may give values of the row it wrote back (RETURNING): the data set takes each into
// the record's field of the same name, as if it had been read, so that what the server decided
// on the row (a version it counts, a number it gives) is what the record holds for its next
// write.
class UpdateSql {
public:
    struct Value {
        QVariant value;
        int scale = -1;
    };
    // Gives the value of a bind name, or nothing when the record has no such field.
    using Lookup = std::function<std::optional<Value>(const QString& name)>;
    // One column of the row a statement gave back: its name as the server gives it, and its
    // value in the server's text form (nothing for a null).
    struct ReturnedValue {
        QString name;
        std::optional<QByteArray> text;
    };
    using Returned = std::vector<ReturnedValue>;

    QStringList& insertSql() { return m_insert; }
    QStringList& modifySql() { return m_modify; }
    QStringList& deleteSql() { return m_delete; }
    const QStringList& insertSql() const { return m_insert; }
    const QStringList& modifySql() const { return m_modify; }
    const QStringList& deleteSql() const { return m_delete; }
    const QStringList& sql(UpdateKind kind) const;

    // Runs the statement of that kind on db and returns the columns of the row it gave back
    // (none without RETURNING). Throws BindError "Parameter 'x' has no value" for a bind the
    // lookup cannot give, DatabaseError for the server's refusal, UpdateFailed when not exactly
    // one row was touched.
    Returned apply(UpdateKind kind, Database& db, const Lookup& lookup) const;

private:
    QStringList m_insert;
    QStringList m_modify;
    QStringList m_delete;
};

} // namespace platform::data
