#include "framework/shell/U_ORVIK_accounting.h"

#include "framework/shell/Statement.h"
#include "platform/data/Field.h"

// The routines of U_ORVIK that only the accounting library calls. They live apart so that the
// fiscal library, which links the rest of the unit, carries none of them.

// The login, not current_user: a connection of the library's own runs under SET ROLE orvik_user,
// after which current_user names the role instead of the person.
QString GetUsuario() {
    Statement q;
    q->setSql("select session_user \"USER\"");
    q->open();
    return q->fieldByName("USER").asString();
}

QVariant GetValor(const QString& table, const QString& column, const QString& keyColumn,
                  const QString& filter, const QVariant& keyValue) {
    Statement q;
    q->sql() << "SELECT " + column + " FROM " + table + " WHERE " + keyColumn + " = :1";
    if (!filter.isEmpty())
        q->sql() << "AND (" + filter + ")";
    q->setParam("1", keyValue.isNull() ? QString() : keyValue.toString());
    q->open();
    if (q->isEmpty())
        return QVariant();
    return q->field(0).value();
}

QVariant GetConfig(const QString& column) {
    Statement q;
    q->setSql("SELECT " + column + " FROM ORVIK.CONFIG_ORVIK");
    q->open();
    if (q->isEmpty())
        return QVariant();
    return q->fieldByName(column).value();
}
