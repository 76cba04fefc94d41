#pragma once

#include "platform/data/Field.h"

#include <QString>
#include <QStringList>

// The rules that every search dialog applies to what the user typed, as plain functions that
// need no widget and no database: the operators, the case modes, the column expression and the
// predicate of a condition line, and the bound pattern of the parameter search. Typed text
// reaches statement text only as a literal with its quotes doubled (platform/data/SqlText.h).
namespace search_rules {

// The operator captions in the order of the search dialog ("Iniciado" first).
QStringList operatorCaptions();
// The same operators with "Contendo" first, the order of the dialog without a sort field.
QStringList operatorCaptionsContendoFirst();

// "Iniciado", "Finalizado" and "Contendo" compare with LIKE; the others compare as written.
bool isLikeOperator(const QString& op);
// Text columns compare as they are; other columns through their text form.
bool isTextType(platform::data::FieldType type);

// The letter-case mode of a search: the column and the text both in capitals, both in small
// letters, or both as they are.
enum class CaseMode { Upper, Lower, Identical };

// The typed text in the case of the mode, character by character as the server's Upper and
// Lower convert (server_case), so that accented letters typed in either case find the column's
// value and "straße" stays "STRAßE".
QString convertCase(const QString& text, CaseMode mode);

// The column a condition compares: the quoted field name, under Upper or Lower by the mode.
// PostgreSQL has no implicit text form of numbers and dates for Upper, Lower and LIKE, so a
// column that holds no text is compared through CAST(... AS text) where the mode or a LIKE
// operator needs text; in the identical mode with a plain comparison it stays as it is.
QString columnExpression(const QString& fieldName, CaseMode mode, bool textColumn,
                         bool likeOperator);

// The predicate behind the column expression for an operator caption and a value: the value
// without control characters and leading and trailing blanks (typed_value::typedText), inside
// one string literal with its quotes doubled. In the LIKE forms a typed backslash is doubled
// (PostgreSQL's LIKE escape) while % and _ keep their pattern meaning. Every predicate ends
// with one blank.
QString predicate(const QString& op, const QString& value);

// Whether a search can find no row whatever the data: in the identical mode a plain comparison
// ("=", "<" and the rest) sets a number column against the typed text itself, and a text that
// is no number the column can hold matches nothing (the server would refuse the statement).
bool matchesNothing(const QString& op, const QString& typedText, CaseMode mode,
                    platform::data::FieldType columnType);

// The condition line of a search that can match nothing (matchesNothing): it holds for no row,
// and the server reads it whatever the column.
QString noRowConditionLine();

// The condition line of a search: "WHERE ", the column expression, a blank and the predicate
// of the typed text converted by the case mode.
QString conditionLine(const QString& fieldName, const QString& op, const QString& typedText,
                      CaseMode mode, bool textColumn);

// Where the parameter search puts its wildcards around the typed text.
enum class PatternMode { Contains, StartsWith, EndsWith };

// The value the parameter search binds: the typed text in capitals (as the server's Upper
// writes them), without control characters and leading and trailing blanks, a backslash
// doubled, and % before, after or around it by the mode.
QString wordSearchPattern(const QString& typedText, PatternMode mode);

} // namespace search_rules
