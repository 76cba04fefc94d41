#pragma once

// The statements of the library. Every query names the database of the data module, Database1,
// which runs on the host's connection once DBSync has attached it. A handler runs its own
// statement on a Statement, released when the handler returns, whether the statement succeeded
// or failed; a form keeps its lasting queries as children made by formQuery.

#include "platform/data/Query.h"

#include <QStringList>

class QObject;

// The name of the library's database (Database1); queries find it without regard to case.
inline constexpr char kDatabaseName[] = "Data_Base";

// A statement object of a handler: a query without owner on the library's database, holding the
// given lines, released with the scope.
class Statement {
public:
    explicit Statement(const QStringList& lines = {});
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    platform::data::Query* operator->() { return &m_query; }
    platform::data::Query& operator*() { return m_query; }

private:
    platform::data::Query m_query;
};

// A query of a form on the library's database, owned by the form and named after the component
// it stands for, so that handlers and tests find it by that name.
platform::data::Query* formQuery(QObject* owner, const char* name, const QStringList& lines = {});
