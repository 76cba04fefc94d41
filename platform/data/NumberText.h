#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Numbers as users write them: the grammar a typed or pasted number follows, its reading as a
// value, and the rounding of a value to the decimals of the column that keeps it. What a user
// typed is stored as the number it reads as, or refused: a text that is no finite number ("NaN",
// "inf", "1e309") or that could be read two ways ("1,234.56" where "," is the decimal
// separator) is never guessed at.
namespace platform::data {

// A number in a locale's own form: an optional leading "-", digits optionally grouped in threes
// by the group separator ("1.234.567"), and optionally the decimal separator followed by the
// decimals. At least one digit is needed; "12," and ",5" are numbers, "1.5" and "1,2,3" are not
// (with "," as the decimal separator and "." grouping).
struct RegionalNumber {
    bool negative = false;
    // The digits in front of the separator, without group separators.
    QString whole;
    bool separator = false;
    QString decimals;
    // The number with '.' as decimal point and no grouping ("-1234.56", "0.5", "12").
    QString plainText() const;
};
std::optional<RegionalNumber> readRegionalNumber(const QString& text,
                                                 const QLocale& locale = QLocale());

// The number a user typed into a number field, blanks around it allowed: the locale's form, or
// else the plain form the code itself writes ("-1234.56", "+5"). Nothing when the text is
// neither or its value does not fit a double.
std::optional<double> readTypedNumber(const QString& text, const QLocale& locale = QLocale());

// The value rounded half away from zero to `decimals` decimals on the decimal it stands for
// (2.675 gives 2.68 although its double lies just below), as a numeric column of that scale
// keeps it. The value must be finite.
double roundedToDecimals(double value, int decimals);

} // namespace platform::data
