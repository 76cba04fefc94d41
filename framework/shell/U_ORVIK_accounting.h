#pragma once

// The database helper routines of U_ORVIK that only the accounting library carries
// (rm_framework_accounting, U_ORVIK_accounting.cpp): the fiscal library links the rest of the
// unit but none of these, so a file of it cannot name them.

#include <QString>
#include <QVariant>

// Database user of the session.
QString GetUsuario();

// First column of the first row of "SELECT column FROM table WHERE keyColumn = :1", with
// "AND (filter)" on a second line when the filter is not empty; null when no row matches.
// The names and the filter are written into the statement as given: callers pass fixed names
// and conditions of their own code only, never text a user typed. The key is bound as text
// (null becomes NULL).
QVariant GetValor(const QString& table, const QString& column, const QString& keyColumn,
                  const QString& filter, const QVariant& keyValue);

// A column of the one-row configuration table; null when the table has no row.
QVariant GetConfig(const QString& column);
