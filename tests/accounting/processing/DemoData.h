#pragma once

// The demo data as the posting run's tests use it: company 1 heads the plain branches 2 and 3
// (branch rows 1 and 2) and the affiliate 10 (row 3); its ICMS books hold lines this month; its
// group 4.4.01 is not validated; its fiscal year two years back is closed by a closing in force
// and last year's closing is cancelled.

#include <QString>
#include <QStringList>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace posting_test {

// Puts back what the tests change, on a connection in autocommit: no generated entry, the
// demo's validation flags and closings, an empty work table, no pending row, no user
// restriction, and the validation log and failing roots emptied.
void resetDemoState(PGconn* conn);

// Logs each root that pkg_conta_contabil.atualizaestruturavalida is called with into
// public.validacao_log, in call order (a call that fails leaves no line), and makes the call fail
// for the roots of public.validacao_falha: with the routine's own error, or, where the row's
// "cancela" is true, cancelled as a user's cancel request cancels a statement.
void installValidationLog(PGconn* conn);
// The roots validated, in order.
QStringList validationLog(PGconn* conn);

// The demo's entries of a kind, as "origin|company|count" lines.
QString entriesByOrigin(PGconn* conn);

} // namespace posting_test
