#pragma once

#include <QString>

namespace platform::ui {
class DBGrid;
}

// The title sort of the parameter search: it sorts any grid whose data set is a query by one
// of its columns, toggling between ascending and descending. Unlike the other dialogs' title
// sort it does not rely on the marker lines: it splits the statement at its first "where" and
// its first "order by" (whole words, any case), keeps the head and the condition and writes a
// new sort clause. It serves statements with one outer condition followed by one outer sort.
//
// The new statement keeps the query's parameters and their values. When the server refuses it,
// the error box "Erro no filtro!" is shown, the former statement is put back and reopened, and
// the action stops silently. Both opens run under a savepoint inside a host transaction.
void OrdenaPorColuna(platform::ui::DBGrid* grid, int column);

namespace column_sort {

// The statement that sorts `statement` (its lines, each ended by a line break) by the quoted
// `fieldName`: head, " where " and the condition when there is one, then " order by ", the
// quoted name and " ASC /* ORDER ASC */", or " DESC /* ORDER DESC */" when the statement is
// sorted ascending by that column already (by the ascending clause written here, or by the
// bare quoted name alone). Head and condition lose the blanks at their ends but keep a line
// break there, which ends a "--" comment on their last line.
QString sortedStatement(const QString& statement, const QString& fieldName);

} // namespace column_sort
