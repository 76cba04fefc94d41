/*
 * Turns a search dialog's field, operator, typed text and case mode into statement text.
 * conditionLine joins columnExpression, the column side, and predicate, the value side.
 * convertCase puts the typed text in the same case that the column expression gives the column.
 * matchesNothing tells a caller when to send noRowConditionLine instead of a comparison the server
 * would refuse. wordSearchPattern builds the bound value of the parameter search from the same
 * pieces.
 */
#include "framework/search/SearchRules.h"

#include "framework/search/ServerCase.h"
#include "framework/search/TypedValue.h"
#include "platform/data/SqlText.h"

namespace search_rules {

using platform::data::escapeLikePattern;
using platform::data::quoteIdentifier;
using platform::data::quoteLiteral;

QStringList operatorCaptions() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QStringList operatorCaptionsContendoFirst() {
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

// Only these three captions take the LIKE forms in predicate and the text form in
// columnExpression; any other caption is written into the statement as the operator itself.
bool isLikeOperator(const QString& op) {
    return op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado") ||
           op == QLatin1String("Contendo");
}

bool isTextType(platform::data::FieldType type) {
    return type == platform::data::FieldType::String || type == platform::data::FieldType::Memo;
}

QString convertCase(const QString& text, CaseMode mode) {
    switch (mode) {
    case CaseMode::Upper:
        return server_case::upper(text);
    case CaseMode::Lower:
        return server_case::lower(text);
    case CaseMode::Identical:
        break;
    }
    return text;
}

// Example: "PRECO" in Identical mode, not a text column, with "Contendo", gives the quoted PRECO
// inside CAST(... AS text). The same column with "=" gives the quoted name alone. "NOME" in Upper
// mode gives Upper around the quoted name.
QString columnExpression(const QString& fieldName, CaseMode mode, bool textColumn,
                         bool likeOperator) {
    const QString column = quoteIdentifier(fieldName);
    const QString asText =
        textColumn ? column : QStringLiteral("CAST(") + column + QStringLiteral(" AS text)");
    switch (mode) {
    case CaseMode::Upper:
        return QStringLiteral("Upper(") + asText + ')';
    case CaseMode::Lower:
        return QStringLiteral("Lower(") + asText + ')';
    case CaseMode::Identical:
        break;
    }
    return likeOperator ? asText : column;
}

QString predicate(const QString& op, const QString& value) {
    const QString v = typed_value::typedText(value);
    // Only the LIKE forms use the escaped pattern; the plain comparison at the end quotes v
    // itself. Example: "Contendo" with " ab " gives LIKE '%ab%' followed by a blank, and "=" with
    // the same text gives = 'ab' followed by a blank.
    const QString pattern = escapeLikePattern(v);
    if (op == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + quoteLiteral(pattern + '%') + ' ';
    if (op == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + quoteLiteral('%' + pattern) + ' ';
    if (op == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + quoteLiteral('%' + pattern + '%') + ' ';
    return op + ' ' + quoteLiteral(v) + ' ';
}

bool matchesNothing(const QString& op, const QString& typedText, CaseMode mode,
                    platform::data::FieldType columnType) {
    using platform::data::FieldType;
    // In Upper and Lower modes and with LIKE operators the column is compared through its text
    // form, so any typed text is accepted. Example: an Integer column with "1.5" matches nothing
    // because of the '.', while a Float column with "1.5" does not.
    if (mode != CaseMode::Identical || isLikeOperator(op))
        return false;
    const QString v = typed_value::typedText(typedText);
    switch (columnType) {
    case FieldType::Integer:
        return !typed_value::isPlainNumber(v) || v.contains(QLatin1Char('.'));
    case FieldType::Float:
    case FieldType::Numeric:
        return !typed_value::isPlainNumber(v);
    default:
        return false;
    }
}

QString noRowConditionLine() {
    return QStringLiteral("WHERE 1 = 0");
}

QString conditionLine(const QString& fieldName, const QString& op, const QString& typedText,
                      CaseMode mode, bool textColumn) {
    return QStringLiteral("WHERE ") +
           columnExpression(fieldName, mode, textColumn, isLikeOperator(op)) + ' ' +
           predicate(op, convertCase(typedText, mode));
}

QString wordSearchPattern(const QString& typedText, PatternMode mode) {
    // The text always goes to capitals, whatever the mode, before the blanks are trimmed and the
    // backslash is escaped. EndsWith leaves the switch and gets only the leading %.
    const QString t =
        escapeLikePattern(typed_value::typedText(convertCase(typedText, CaseMode::Upper)));
    switch (mode) {
    case PatternMode::Contains:
        return '%' + t + '%';
    case PatternMode::StartsWith:
        return t + '%';
    case PatternMode::EndsWith:
        break;
    }
    return '%' + t;
}

} // namespace search_rules
