#pragma once

#include <QString>
#include <QStringList>

// The layout of a wrapped statement that search, filter and title sort edit in place:
//
//   SELECT * FROM (
//   <the caller's statement>
//   ) T
//   /* Clausula WHERE */
//   <condition lines>
//   /* Clausula ORDER BY */
//   <sort line>
//
// A marker line is a line that holds the marker and nothing else (blanks around it aside), and
// the LAST such line counts: markers written inside the caller's own statement therefore never
// count, and neither does the marker text inside a line of a condition, where a typed value
// always stands behind the column and operator it is compared with. Both markers are SQL
// comments, so the statement is valid with or without the parts behind them. Everything here
// works on the lines alone and needs no database.
namespace statement_layout {

inline constexpr char kWhereMarker[] = "/* Clausula WHERE */";
inline constexpr char kOrderByMarker[] = "/* Clausula ORDER BY */";

// Whether a marker on the first line (index 0) is taken as a marker. The browse base and the
// filter builder ignore it: a statement in this layout never starts with a marker, and such a
// line is part of the statement itself.
enum class FirstLine { Counts, Ignored };

// Whether the line is that marker line.
bool isMarkerLine(const QString& line, const QString& marker);

// Index of the last marker line, -1 when none.
int findLastMarker(const QStringList& lines, const QString& marker,
                   FirstLine firstLine = FirstLine::Counts);
int findWhereMarker(const QStringList& lines, FirstLine firstLine = FirstLine::Counts);
int findOrderByMarker(const QStringList& lines, FirstLine firstLine = FirstLine::Counts);

// Replaces the condition part (the WHERE marker line and what follows it up to the ORDER BY
// marker line) and keeps the order part. The new part is the WHERE marker line followed by
// conditionLines, written where the old WHERE marker stood, or in front of the order part when
// there was none. With no condition lines the WHERE marker is left out unless keepEmptyMarker
// is set (the filter builder removes a filter that way).
void replaceCondition(QStringList& lines, const QStringList& conditionLines,
                      FirstLine firstLine = FirstLine::Counts, bool keepEmptyMarker = false);

// Replaces the order part (the ORDER BY marker line and every line after it) by the ORDER BY
// marker line followed by orderLines, at the end of the statement; the condition part stays.
void replaceOrder(QStringList& lines, const QStringList& orderLines,
                  FirstLine firstLine = FirstLine::Counts);

// Appends the WHERE marker line when there is none, then the ORDER BY marker line when there is
// none.
void appendMissingMarkers(QStringList& lines);

// When title sort adds the WHERE marker line in front of its order part.
enum class WhereMarkerRule {
    // when the statement has no WHERE marker line (the browse base)
    WhenStatementHasNone,
    // when no ORDER BY marker line was found after the first line, whether or not a WHERE
    // marker exists (the record editor)
    WhenNoOrderByMarker,
};

// Title sort: removes the order part (a marker on the first line does not count), adds the
// WHERE marker line by rule, then appends the ORDER BY marker line and
// "ORDER BY " + the quoted field name, followed by " " + direction when direction is not empty.
void applyTitleSort(QStringList& lines, const QString& fieldName,
                    const QString& direction = QString(),
                    WhereMarkerRule rule = WhereMarkerRule::WhenStatementHasNone);

// A text without its leading and trailing blanks and control characters (everything up to the
// space character), the way the statement editors take their values and the helper routines
// take a sequence name.
QString trimBlanks(const QString& text);

} // namespace statement_layout
