#pragma once

#include <QString>

// The search text in capitals or small letters the way the server's Upper and Lower make the
// column's: one character at a time, each to its own single counterpart (the database's
// collation maps characters, not strings). A whole-string conversion would turn "straße" into
// "STRASSE" and a ligature into two letters, which the column's Upper never holds; accented
// letters still find each other in either case.
namespace server_case {

QString upper(const QString& text);
QString lower(const QString& text);

} // namespace server_case
