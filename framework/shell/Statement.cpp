#include "framework/shell/Statement.h"

Statement::Statement(const QStringList& lines) {
    m_query.setDatabaseName(QString::fromLatin1(kDatabaseName));
    m_query.setSql(lines);
}

platform::data::Query* formQuery(QObject* owner, const char* name, const QStringList& lines) {
    auto* q = new platform::data::Query(owner);
    q->setObjectName(QString::fromUtf8(name));
    q->setDatabaseName(QString::fromLatin1(kDatabaseName));
    q->setSql(lines);
    return q;
}
