/*
 * Reads numbers as users type them and rounds values to a column's decimals. readRegionalNumber
 * scans sign, grouped whole digits and decimals into a RegionalNumber, and readTypedNumber
 * rewrites that, or the plain form, with '.' before reading it in the C locale.
 */
#include "platform/data/NumberText.h"

#include "platform/data/Field.h"

#include <QRegularExpression>
#include <cmath>

namespace platform::data {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar decimalSeparatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

} // namespace

QString RegionalNumber::plainText() const {
    QString text = negative ? QStringLiteral("-") : QString();
    // An empty whole part, as in ",5", is written as "0" so the text reads "0.5".
    text += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!decimals.isEmpty())
        text += QLatin1Char('.') + decimals;
    return text;
}

std::optional<RegionalNumber> readRegionalNumber(const QString& text, const QLocale& locale) {
    const QChar decimal = decimalSeparatorOf(locale);
    const QString group = locale.groupSeparator();
    RegionalNumber number;
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == QLatin1Char('-')) {
        number.negative = true;
        ++i;
    }
    // A group separator follows one to three digits at first, exactly three after that, and
    // the last group has three digits too.
    qsizetype groupDigits = 0;
    bool grouped = false;
    while (i < n) {
        if (isDigit(text[i])) {
            number.whole += text[i++];
            ++groupDigits;
        } else if (!group.isEmpty() && text[i] != decimal &&
                   QStringView(text).mid(i).startsWith(group)) {
            // With '.' grouping, "12.345.678" passes, while "1234.567" (four digits before the
            // separator) and "1.23.456" (a later group of two) are refused.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            i += group.size();
        } else {
            break;
        }
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    if (i < n && text[i] == decimal) {
        number.separator = true;
        ++i;
        while (i < n && isDigit(text[i]))
            number.decimals += text[i++];
    }
    // Anything left over, such as a trailing sign, refuses the text, and so does a lone "-".
    if (i != n || (number.whole.isEmpty() && number.decimals.isEmpty()))
        return std::nullopt;
    return number;
}

std::optional<double> readTypedNumber(const QString& text, const QLocale& locale) {
    static const QRegularExpression plainForm(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    QString plain;
    // The locale's form comes first; with '.' grouping, "1.5" fails it and is then taken by the
    // plain form as 1.5.
    if (const std::optional<RegionalNumber> regional = readRegionalNumber(trimmed, locale))
        plain = regional->plainText();
    else if (plainForm.match(trimmed).hasMatch())
        plain = trimmed;
    else
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double roundedToDecimals(double value, int decimals) {
    QString pattern = QStringLiteral("0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    // Goes through formatNumber's half-up decimal rounding and back: 2.675 with two decimals gives
    // "2.68", then 2.68; zero or fewer decimals use the pattern "0".
    return QLocale::c().toDouble(formatNumber(value, pattern, QLocale::c()));
}

} // namespace platform::data
