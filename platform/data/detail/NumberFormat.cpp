#include "platform/data/detail/NumberFormat.h"

#include "platform/data/detail/TextValue.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <string>

namespace platform::data {

namespace {

// The digits of a number's magnitude: integer digits without leading zeros (empty for 0) and
// decimals, as many as the source gave.
struct Decimal {
    std::string whole;
    std::string frac;
};

// |value| to fifteen significant digits: all a double holds exactly, so the digits are those of
// the decimal it was read from. The binary double of 2.675 lies just below it; rounding those
// digits, not the double, rounds amounts as the decimals they were stored as.
Decimal decimalOf(double value) {
    const QByteArray sci = QByteArray::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const int ePos = int(sci.indexOf('e'));
    const std::string mantissa =
        std::string(1, sci[0]) + std::string(sci.constData() + 2, size_t(ePos - 2));
    const int intDigits = sci.mid(ePos + 1).toInt() + 1;
    Decimal d;
    if (intDigits <= 0) {
        d.frac = std::string(size_t(-intDigits), '0') + mantissa;
    } else if (intDigits >= int(mantissa.size())) {
        d.whole = mantissa + std::string(size_t(intDigits) - mantissa.size(), '0');
    } else {
        d.whole = mantissa.substr(0, size_t(intDigits));
        d.frac = mantissa.substr(size_t(intDigits));
    }
    while (!d.whole.empty() && d.whole[0] == '0')
        d.whole.erase(0, 1);
    return d;
}

// Reads "[-]digits[.digits]" of at most fifteen significant digits; false for anything else.
bool decimalOfText(const char* text, Decimal* d, bool* negative) {
    const char* p = text;
    *negative = *p == '-';
    if (*negative)
        ++p;
    const char* wholeStart = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    const char* wholeEnd = p;
    const char* fracStart = p;
    const char* fracEnd = p;
    if (*p == '.') {
        fracStart = ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        fracEnd = p;
    }
    if (*p != '\0' || (wholeStart == wholeEnd && fracStart == fracEnd))
        return false;
    while (wholeStart < wholeEnd && *wholeStart == '0')
        ++wholeStart;
    if (wholeEnd - wholeStart > 15 || fracEnd - fracStart > 22)
        return false;
    d->whole.assign(wholeStart, size_t(wholeEnd - wholeStart));
    d->frac.assign(fracStart, size_t(fracEnd - fracStart));
    // Significant digits: from the first digit that is not 0 to the last one that is not 0.
    const std::string all = d->whole + d->frac;
    const size_t first = all.find_first_not_of('0');
    return first == std::string::npos || all.find_last_not_of('0') - first < 15;
}

// The magnitude with exactly `decimals` decimals, rounded half-up: "whole.frac" ("0" for a
// whole part of nothing; no '.' without decimals).
std::string rounded(const Decimal& d, int decimals) {
    const bool up = int(d.frac.size()) > decimals && d.frac[size_t(decimals)] >= '5';
    std::string frac = d.frac.substr(0, std::min(d.frac.size(), size_t(decimals)));
    frac.resize(size_t(decimals), '0');
    std::string digits = "0" + d.whole + frac; // a leading 0 takes the last carry
    if (up) {
        size_t i = digits.size() - 1;
        while (digits[i] == '9')
            digits[i--] = '0';
        ++digits[i];
    }
    std::string intText = digits.substr(0, digits.size() - size_t(decimals));
    const size_t nonZero = intText.find_first_not_of('0');
    intText = nonZero == std::string::npos ? "0" : intText.substr(nonZero);
    return decimals > 0 ? intText + '.' + digits.substr(digits.size() - size_t(decimals))
                        : intText;
}

// The pattern's form of a magnitude's digits; `negative`: the number is below zero.
QString compose(const Decimal& d, bool negative, const NumberPattern& p, const QLocale& locale) {
    std::string fixed = rounded(d, p.maxDec);
    const size_t dotAt = fixed.find('.');
    if (p.maxDec > p.minDec) {
        size_t cut = fixed.size();
        while (cut > dotAt + 1 + size_t(p.minDec) && fixed[cut - 1] == '0')
            --cut;
        if (cut == dotAt + 1)
            cut = dotAt;
        fixed.resize(cut);
    }
    const size_t dot = fixed.find('.');
    std::string whole = dot == std::string::npos ? fixed : fixed.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : fixed.substr(dot + 1);
    if (whole == "0" && p.minInt == 0)
        whole.clear();
    if (int(whole.size()) < p.minInt)
        whole.insert(0, size_t(p.minInt) - whole.size(), '0');
    const bool zero = fixed.find_first_not_of("0.") == std::string::npos;

    QString out;
    out.reserve(p.prefix.size() + p.suffix.size() + qsizetype(fixed.size()) * 2 + 4);
    out += p.prefix;
    if (negative && !zero)
        out += locale.negativeSign();
    if (p.group) {
        const QString sep = locale.groupSeparator();
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                out += sep;
            out += QLatin1Char(whole[i]);
        }
    } else {
        out += QLatin1String(whole.data(), qsizetype(whole.size()));
    }
    if (!frac.empty()) {
        out += locale.decimalPoint();
        out += QLatin1String(frac.data(), qsizetype(frac.size()));
    }
    out += p.suffix;
    return out;
}

// The shortest exact form of a decimal read from text: its digits without the zeros that say
// nothing, '-' and '.' as the locale writes them.
QString shortestOf(const Decimal& d, bool negative, const QLocale& locale) {
    size_t fracLength = d.frac.size();
    while (fracLength > 0 && d.frac[fracLength - 1] == '0')
        --fracLength;
    if (d.whole.empty() && fracLength == 0)
        return QStringLiteral("0"); // also -0
    QString out;
    if (negative)
        out += locale.negativeSign();
    if (d.whole.empty())
        out += QLatin1Char('0');
    else
        out += QLatin1String(d.whole.data(), qsizetype(d.whole.size()));
    if (fracLength > 0) {
        out += locale.decimalPoint();
        out += QLatin1String(d.frac.data(), qsizetype(fracLength));
    }
    return out;
}

} // namespace

NumberPattern NumberPattern::parse(const QString& pattern) {
    NumberPattern out;
    QString p = pattern;
    const qsizetype section = p.indexOf(QLatin1Char(';'));
    if (section >= 0)
        p = p.left(section);
    if (p.isEmpty())
        return out;
    out.shortest = false;
    // Literal prefix, digit pattern, literal suffix.
    auto isPatternChar = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    qsizetype start = 0;
    while (start < p.size() && !isPatternChar(p[start]))
        ++start;
    qsizetype end = p.size();
    while (end > start && !isPatternChar(p[end - 1]))
        --end;
    auto literal = [](QString s) {
        s.remove(QLatin1Char('"'));
        s.remove(QLatin1Char('\''));
        return s;
    };
    out.prefix = literal(p.left(start));
    out.suffix = literal(p.mid(end));
    const QString digits = p.mid(start, end - start);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString decPart = dot < 0 ? QString() : digits.mid(dot + 1);
    out.group = intPart.contains(QLatin1Char(','));
    out.minInt = int(intPart.count(QLatin1Char('0')));
    out.minDec = int(decPart.count(QLatin1Char('0')));
    out.maxDec = out.minDec + int(decPart.count(QLatin1Char('#')));
    return out;
}

QString formatNumber(double value, const NumberPattern& pattern, const QLocale& locale) {
    if (std::isnan(value) || std::isinf(value))
        return locale.toString(value);
    if (pattern.shortest) {
        QString s = shortestNumber(value);
        s.replace(QLatin1Char('.'), locale.decimalPoint());
        if (s.startsWith(QLatin1Char('-')))
            s.replace(0, 1, locale.negativeSign());
        return s;
    }
    return compose(decimalOf(value), value < 0, pattern, locale);
}

bool formatDecimalText(const char* text, const NumberPattern& pattern, const QLocale& locale,
                       QString* out) {
    Decimal d;
    bool negative = false;
    if (!decimalOfText(text, &d, &negative))
        return false;
    *out =
        pattern.shortest ? shortestOf(d, negative, locale) : compose(d, negative, pattern, locale);
    return true;
}

} // namespace platform::data
