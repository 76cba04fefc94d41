#include "framework/search/TypedValue.h"

#include "framework/shell/StatementLayout.h"
#include "platform/data/SqlText.h"

#include <QDate>
#include <QRegularExpression>

namespace typed_value {

namespace {

using Status = Written::Status;

const Operator kOperators[] = {
    {"CONTENDO", "LIKE", "%", "%"}, {"DENTRO", "IN", "", ""},        {"DIFERENTE", "<>", "", ""},
    {"ENTRE", "BETWEEN", "", ""},   {"FINALIZADO", "LIKE", "%", ""}, {"IGUAL", "=", "", ""},
    {"INICIADO", "LIKE", "", "%"},  {"MAIOR", ">", "", ""},          {"MAIOR IGUAL", ">=", "", ""},
    {"MENOR", "<", "", ""},         {"MENOR IGUAL", "<=", "", ""},   {"NULO", "IS NULL", "", ""},
};

bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// A date as the library's short date format reads it, written with that format.
Written dateValue(const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        return {Status::BadDate, {}};
    return {Status::Ok, QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral("', 'DD-MM-YYYY')")};
}

Written valueByClass(ColumnClass column, const QString& value) {
    switch (column) {
    case ColumnClass::Text:
        return {Status::Ok, platform::data::quoteLiteral(value)};
    case ColumnClass::Date:
        return dateValue(value);
    case ColumnClass::Number:
        break;
    }
    if (!isPlainNumber(value))
        return {Status::Refused, {}};
    return {Status::Ok, value};
}

// The text of a quoted list item, its doubled quotes made single again.
QString unquoted(const QString& item) {
    return item.mid(1, item.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

Written listValue(ColumnClass column, const QString& v) {
    const std::optional<QStringList> items = valueListItems(v);
    if (!items)
        return {Status::Refused, {}};
    if (column != ColumnClass::Date)
        return {Status::Ok, QLatin1Char('(') + v + QLatin1Char(')')};
    // A date list: every item a quoted date, written out again like any other date.
    QStringList dates;
    for (const QString& item : *items) {
        if (!item.startsWith(QLatin1Char('\'')))
            return {Status::BadDate, {}};
        const Written date = dateValue(unquoted(item));
        if (date.status != Status::Ok)
            return date;
        dates << date.sql;
    }
    return {Status::Ok, QLatin1Char('(') + dates.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

} // namespace

QString typedText(const QString& text) {
    return statement_layout::trimBlanks(platform::data::withoutControlCharacters(text));
}

bool isPlainNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

std::optional<QStringList> valueListItems(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    while (true) {
        skipBlanks();
        const qsizetype start = i;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                return std::nullopt;
            items << text.mid(start, i - start);
            skipBlanks();
        } else {
            while (i < n && text.at(i) != QLatin1Char(','))
                ++i;
            const QString number = statement_layout::trimBlanks(text.mid(start, i - start));
            if (!isPlainNumber(number))
                return std::nullopt;
            items << number;
        }
        if (i >= n)
            return items;
        if (text.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

const Operator* findOperator(const QString& name) {
    for (const Operator& op : kOperators) {
        if (name == QLatin1String(op.name))
            return &op;
    }
    return nullptr;
}

QStringList operatorNames() {
    QStringList names;
    for (const Operator& op : kOperators)
        names << QString::fromLatin1(op.name);
    return names;
}

Written criterionValue(const Operator& op, ColumnClass column, const QString& v,
                       const QString& w) {
    const QString name = QString::fromLatin1(op.name);
    const QString first = typedText(v);
    if (name == QLatin1String("NULO"))
        return {Status::Ok, {}};
    if (name == QLatin1String("DENTRO"))
        return listValue(column, first);
    if (name == QLatin1String("ENTRE")) {
        const Written low = valueByClass(column, first);
        if (low.status != Status::Ok)
            return low;
        const Written high = valueByClass(column, typedText(w));
        if (high.status != Status::Ok)
            return high;
        return {Status::Ok, low.sql + QStringLiteral(" AND ") + high.sql};
    }
    const bool like = QLatin1String(op.sql) == QLatin1String("LIKE");
    const QString typed = like ? platform::data::escapeLikePattern(first) : first;
    return valueByClass(column,
                        QString::fromLatin1(op.before) + typed + QString::fromLatin1(op.after));
}

} // namespace typed_value
