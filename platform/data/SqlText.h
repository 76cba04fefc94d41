#pragma once

#include <QString>

// Text that code writes into SQL statements: quoted names, literals and LIKE patterns. Typed
// values reach statement text only through these (or as binds), so a quote or a backslash in
// them can never end the literal or change the statement around it.
namespace platform::data {

// A name as a quoted SQL identifier, every embedded double quote doubled.
QString quoteIdentifier(const QString& name);

// A text as one SQL string literal, every embedded single quote doubled. The connection runs
// with standard_conforming_strings on (the data layer refuses any other), so a backslash is an
// ordinary character inside it.
QString quoteLiteral(const QString& value);

// A text without its control characters (a NUL, a tab, a line break), wherever they are: what
// a one-line value keeps of a text typed or pasted into it. A line break would split the
// statement line a value is written into, and the server refuses a NUL in text.
QString withoutControlCharacters(const QString& text);

// A pattern for LIKE with its backslashes doubled. PostgreSQL takes the backslash as LIKE's
// escape character; the screens' patterns mean it as an ordinary character. '%' and '_' stay
// the wildcards the user may type on purpose.
QString escapeLikePattern(const QString& pattern);

} // namespace platform::data
