#include "platform/data/detail/TextValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform::data {

namespace {

// Reads n digits at p; -1 when any is no digit.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDate dateFromText(const char* t, size_t len) {
    // yyyy-mm-dd; years beyond 9999 and BC dates are not used by this system.
    if (len < 10 || t[4] != '-' || t[7] != '-')
        return QDate::fromString(QString::fromLatin1(t, qsizetype(len)), Qt::ISODate);
    return QDate(digits(t, 4), digits(t + 5, 2), digits(t + 8, 2));
}

QTime timeFromText(const char* t, size_t len, size_t* used = nullptr) {
    if (len < 8 || t[2] != ':' || t[5] != ':')
        return QTime();
    int ms = 0;
    size_t i = 8;
    if (i < len && t[i] == '.') {
        ++i;
        int scale = 100;
        while (i < len && t[i] >= '0' && t[i] <= '9') {
            ms += (t[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    if (used)
        *used = i;
    return QTime(digits(t, 2), digits(t + 3, 2), digits(t + 6, 2), ms);
}

QDateTime dateTimeFromText(const char* t) {
    const size_t len = std::strlen(t);
    const QDate d = dateFromText(t, std::min<size_t>(len, 10));
    if (len <= 11)
        return QDateTime(d, QTime(0, 0));
    size_t used = 0;
    const QTime time = timeFromText(t + 11, len - 11, &used);
    const char* rest = t + 11 + used;
    if (*rest == '+' || *rest == '-') {
        // timestamptz: the server's offset, shown in local time
        const int sign = *rest == '-' ? -1 : 1;
        const size_t rl = std::strlen(rest + 1);
        int secs = rl >= 2 ? digits(rest + 1, 2) * 3600 : 0;
        if (rl >= 5 && rest[3] == ':')
            secs += digits(rest + 4, 2) * 60;
        return QDateTime(d, time, QTimeZone(sign * secs)).toLocalTime();
    }
    return QDateTime(d, time);
}

// Text of a string column. Codes and flags of one character repeat on every row: those share
// one string each instead of one allocation per value. Plain ASCII, most of what a grid reads,
// widens as Latin-1 (the same characters) without the UTF-8 decoder's bookkeeping.
QString stringFromServerText(const char* text, bool ascii) {
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    if (u[0] != 0 && u[0] < 0x80 && u[1] == 0) {
        static const std::array<QString, 128> kOneChar = [] {
            std::array<QString, 128> all;
            for (int c = 1; c < 128; ++c)
                all[size_t(c)] = QString(QChar(c));
            return all;
        }();
        return kOneChar[u[0]];
    }
    const size_t len = std::strlen(text);
    if (ascii)
        return QString::fromLatin1(text, qsizetype(len));
    // Eight bytes at a time: any byte with its top bit set is not ASCII.
    size_t i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= len; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        high |= word;
    }
    for (; i < len; ++i)
        high |= u[i];
    if (len == 0 || (high & 0x8080808080808080ull))
        return QString::fromUtf8(text, qsizetype(len));
    return QString::fromLatin1(text, qsizetype(len));
}

} // namespace

double doubleFromText(const char* text) {
    if (!text)
        return 0.0;
    // Most texts of a grid are short plain numbers ("-1234.56", an id): at most 15 digits in all
    // make an exact mantissa, read here in one pass with one test per character. The general
    // reading below gives the same value for them.
    {
        const char* p = text + (*text == '-');
        std::uint64_t mantissa = 0;
        const char* start = p;
        while (unsigned(*p - '0') < 10u)
            mantissa = mantissa * 10 + std::uint64_t(*p++ - '0');
        const char* dot = p;
        int decimals = 0;
        if (*p == '.') {
            ++p;
            while (unsigned(*p - '0') < 10u)
                mantissa = mantissa * 10 + std::uint64_t(*p++ - '0');
            decimals = int(p - dot - 1);
        }
        if (*p == '\0' && p != start && p - start - (*dot == '.') <= 15) {
            static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double v = double(mantissa) / kPow10[decimals];
            return *text == '-' ? -v : v;
        }
    }
    // The server's numeric text ("-1234.56"): with at most 15 significant digits both the
    // digits and the power of ten are exact doubles, so one division rounds correctly.
    {
        const char* p = text;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        std::uint64_t mantissa = 0;
        int digitsSeen = 0;
        int decimals = 0;
        bool dot = false;
        bool plain = *p != '\0';
        for (; *p; ++p) {
            if (*p >= '0' && *p <= '9') {
                mantissa = mantissa * 10 + std::uint64_t(*p - '0');
                if (mantissa != 0)
                    ++digitsSeen;
                if (dot)
                    ++decimals;
            } else if (*p == '.' && !dot) {
                dot = true;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && digitsSeen <= 15 && decimals <= 22) {
            static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const double v = double(mantissa) / kPow10[decimals];
            return negative ? -v : v;
        }
    }
    double v = 0.0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc()) {
        if (std::strcmp(text, "NaN") == 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (std::strcmp(text, "Infinity") == 0)
            return std::numeric_limits<double>::infinity();
        if (std::strcmp(text, "-Infinity") == 0)
            return -std::numeric_limits<double>::infinity();
        return 0.0;
    }
    return v;
}

qint64 integerFromText(const char* text) {
    if (!text)
        return 0;
    qint64 v = 0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc() || r.ptr != end)
        return qint64(doubleFromText(text)); // a numeric column read as integer
    return v;
}

QString shortestNumber(double value) {
    if (value == 0.0)
        return QStringLiteral("0"); // also -0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QVariant valueFromText(const char* text, FieldType type) {
    if (!text)
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        return QVariant(integerFromText(text));
    case FieldType::Float:
    case FieldType::Numeric:
        return QVariant(doubleFromText(text));
    case FieldType::Boolean:
        return QVariant(text[0] == 't');
    case FieldType::Date:
        return QVariant(dateFromText(text, std::strlen(text)));
    case FieldType::DateTime:
        return QVariant(dateTimeFromText(text));
    case FieldType::Time:
        return QVariant(timeFromText(text, std::strlen(text)));
    case FieldType::Blob:
        if (text[0] == '\\' && text[1] == 'x')
            return QVariant(QByteArray::fromHex(
                QByteArray::fromRawData(text + 2, qsizetype(std::strlen(text + 2)))));
        return QVariant(QByteArray(text));
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        break;
    }
    return QVariant(QString::fromUtf8(text));
}

QString stringFromValue(const QVariant& value, FieldType type) {
    if (value.isNull())
        return QString();
    switch (type) {
    case FieldType::Float:
    case FieldType::Numeric:
        return shortestNumber(value.toDouble());
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Blob:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString stringFromText(const char* text, FieldType type, bool ascii) {
    if (!text)
        return QString();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        return stringFromServerText(text, ascii);
    case FieldType::Integer: {
        // integers come as plain digits: the text is already the answer
        return QString::fromLatin1(text);
    }
    case FieldType::Date: {
        const size_t len = std::strlen(text);
        if (len == 10 && text[4] == '-' && text[7] == '-') {
            const char out[10] = {text[8], text[9], '/',     text[5], text[6],
                                  '/',     text[0], text[1], text[2], text[3]};
            return QString::fromLatin1(out, 10);
        }
        break;
    }
    case FieldType::DateTime: {
        const size_t len = std::strlen(text);
        if (len == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ') {
            const char out[19] = {text[8],  text[9],  '/',      text[5], text[6],
                                  '/',      text[0],  text[1],  text[2], text[3],
                                  ' ',      text[11], text[12], ':',     text[14],
                                  text[15], ':',      text[17], text[18]};
            return QString::fromLatin1(out, 19);
        }
        break;
    }
    default:
        break;
    }
    return stringFromValue(valueFromText(text, type), type);
}

} // namespace platform::data
