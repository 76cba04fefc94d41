#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The gate between what a user types into the filter and the search and the text of a
// statement: the value grammar of the filter's operators (plain number, value list, value by
// the column's class) and the cleaning of typed text. A typed value enters a statement only as
// a number that passed the number rule, inside a string literal with every quote doubled, or
// as a date written out again from the parsed date; anything else is refused. Nothing here
// needs a widget or a database.
namespace typed_value {

// The class of the column a value is compared with, which decides how the value is written.
enum class ColumnClass { Text, Date, Number };

// A typed text as it is taken: control characters dropped wherever they are (a NUL, a tab or a
// line break that was pasted in has no place in a one-line value: the server refuses a NUL,
// and a line break would split the statement line the value is written into), then the blanks
// around it removed.
QString typedText(const QString& text);

// An optional sign, digits, and optionally a decimal point followed by digits.
bool isPlainNumber(const QString& text);

// The items of the text inside the parentheses of DENTRO, each as written without the blanks
// around it: at least one, separated by commas, each a single-quoted literal in which a quote
// occurs only as a doubled pair, or a plain number. Empty when the text breaks that rule.
std::optional<QStringList> valueListItems(const QString& text);

// The filter's operators: the text shown, the SQL operator, and the pattern signs put around
// the value of a LIKE.
struct Operator {
    const char* name;
    const char* sql;
    const char* before;
    const char* after;
};
const Operator* findOperator(const QString& name);
QStringList operatorNames();

// The value that follows the SQL operator of one criteria row, or why there is none.
struct Written {
    enum class Status {
        Ok,
        // breaks the number or list rule: the criteria are refused as by a failed trial
        Refused,
        // a date column's value that does not read as a date ("dd/mm/yyyy")
        BadDate,
    };
    Status status = Status::Ok;
    QString sql;
};

// The value of operator `op` for a column of class `column`, from the typed values v and w
// (cleaned here). Dates, in lists too, are written with their format, so the session's date
// order never decides how they read.
Written criterionValue(const Operator& op, ColumnClass column, const QString& v, const QString& w);

} // namespace typed_value
