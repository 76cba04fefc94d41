#pragma once

#include <QString>

class QLocale;

namespace platform::data {

// A number display pattern (see Field::displayFormat) read once: a field keeps it, so that a
// grid does not read the pattern again for every cell it shows.
struct NumberPattern {
    static NumberPattern parse(const QString& pattern);

    bool shortest = true; // no pattern: the shortest exact form
    QString prefix;
    QString suffix;
    bool group = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// formatNumber (Field.h) with a pattern read before.
QString formatNumber(double value, const NumberPattern& pattern, const QLocale& locale);

// The same for a number in the server's decimal text ("-1234.50"), formatted from its digits
// without the detour through a double and back. Only for a plain decimal of at most fifteen
// significant digits, which a double holds exactly, so the text is the one the double gives;
// returns false for any other (more digits, "NaN", "1e+20"), which the caller formats by value.
bool formatDecimalText(const char* text, const NumberPattern& pattern, const QLocale& locale,
                       QString* out);

} // namespace platform::data
