#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/detail/NumberFormat.h"
#include "platform/data/detail/TextValue.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

using namespace platform::data;

namespace {

// Number formatting as it was before a pattern was read once and server text was formatted
// from its digits: what the formatting of today must still give.
namespace earlier {

// |value| in fixed notation with exactly `decimals` decimals, rounded half-up on its decimal
// form. The binary double of 2.675 lies just below it, so rounding the double itself would give
// 2.67; amounts read from numeric columns must round as the decimal they were stored as. Fifteen
// significant digits are all a double holds exactly, so that text is the stored decimal.
QString roundedDecimal(double value, int decimals) {
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const int ePos = int(sci.indexOf(QLatin1Char('e')));
    const QString mantissa = sci.left(1) + sci.mid(2, ePos - 2);
    const int intDigits = sci.mid(ePos + 1).toInt() + 1;
    QString whole;
    QString frac;
    if (intDigits <= 0) {
        whole = QStringLiteral("0");
        frac = QString(-intDigits, QLatin1Char('0')) + mantissa;
    } else if (intDigits >= mantissa.size()) {
        whole = mantissa + QString(intDigits - mantissa.size(), QLatin1Char('0'));
    } else {
        whole = mantissa.left(intDigits);
        frac = mantissa.mid(intDigits);
    }
    const bool up = frac.size() > decimals && frac[decimals] >= QLatin1Char('5');
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = QLatin1Char('0') + whole + frac; // a leading 0 takes the last carry
    if (up) {
        int i = int(digits.size()) - 1;
        while (digits[i] == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        digits[i] = QChar(digits[i].unicode() + 1);
    }
    QString intText = digits.left(digits.size() - decimals);
    while (intText.size() > 1 && intText[0] == QLatin1Char('0'))
        intText.remove(0, 1);
    return decimals > 0 ? intText + QLatin1Char('.') + digits.right(decimals) : intText;
}

QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (std::isnan(value) || std::isinf(value))
        return locale.toString(value);
    QString p = pattern;
    const int section = p.indexOf(QLatin1Char(';'));
    if (section >= 0)
        p = p.left(section);
    if (p.isEmpty()) {
        QString s = shortestNumber(value);
        s.replace(QLatin1Char('.'), locale.decimalPoint());
        if (s.startsWith(QLatin1Char('-')))
            s.replace(0, 1, locale.negativeSign());
        return s;
    }
    // Split into literal prefix, digit pattern and literal suffix.
    auto isPatternChar = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    int start = 0;
    while (start < p.size() && !isPatternChar(p[start]))
        ++start;
    int end = p.size();
    while (end > start && !isPatternChar(p[end - 1]))
        --end;
    auto literal = [](QString s) {
        s.remove(QLatin1Char('"'));
        s.remove(QLatin1Char('\''));
        return s;
    };
    const QString prefix = literal(p.left(start));
    const QString suffix = literal(p.mid(end));
    const QString digits = p.mid(start, end - start);
    const int dot = digits.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString decPart = dot < 0 ? QString() : digits.mid(dot + 1);
    const bool group = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPart.count(QLatin1Char('#')));

    QString fixed = roundedDecimal(value, maxDec);
    if (maxDec > minDec) {
        int cut = int(fixed.size());
        const int dotAt = int(fixed.indexOf(QLatin1Char('.')));
        while (cut > dotAt + 1 + minDec && fixed[cut - 1] == QLatin1Char('0'))
            --cut;
        if (cut == dotAt + 1)
            cut = dotAt;
        fixed.truncate(cut);
    }
    const int dotAt = int(fixed.indexOf(QLatin1Char('.')));
    QString whole = dotAt < 0 ? fixed : fixed.left(dotAt);
    const QString frac = dotAt < 0 ? QString() : fixed.mid(dotAt + 1);
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (group) {
        const QString sep = locale.groupSeparator();
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, sep);
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += locale.decimalPoint() + frac;
    bool zero = true;
    for (QChar c : fixed)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    if (value < 0 && !zero)
        out.prepend(locale.negativeSign());
    return prefix + out + suffix;
}

} // namespace earlier

class PtBrLocale : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }
    QLocale m_saved;
};

struct FormatCase {
    double value;
    const char* pattern;
    const char* ptBr;
    const char* c;
};

TEST_F(PtBrLocale, NumberPatterns) {
    const FormatCase cases[] = {
        {1234567.891, ",0.00", "1.234.567,89", "1,234,567.89"},
        {1234567.891, "##,###,##0.00", "1.234.567,89", "1,234,567.89"},
        {0.0, "##,###,##0.00", "0,00", "0.00"},
        {-1500.5, ",0.00", "-1.500,50", "-1,500.50"},
        {-0.001, ",0.00", "0,00", "0.00"},
        {999.996, "0.00", "1000,00", "1000.00"},
        {1234.0, "#,##0", "1.234", "1,234"},
        {12.5, "0.0##", "12,5", "12.5"},
        {12.34567, "0.0##", "12,346", "12.346"},
        {100.0, "", "100", "100"},
        {0.1, "", "0,1", "0.1"},
        {1500.0, "R$ ,0.00", "R$ 1.500,00", "R$ 1,500.00"},
    };
    for (const FormatCase& f : cases) {
        EXPECT_EQ(formatNumber(f.value, f.pattern, QLocale()).toStdString(), f.ptBr)
            << f.value << " " << f.pattern;
        EXPECT_EQ(formatNumber(f.value, f.pattern, QLocale::c()).toStdString(), f.c)
            << f.value << " " << f.pattern;
    }
}

// Amounts round half-up on the decimal they stand for, not on the binary double just below it.
TEST_F(PtBrLocale, NumbersRoundHalfUpOnTheDecimalValue) {
    const FormatCase cases[] = {
        {2.675, ",0.00", "2,68", "2.68"},
        {1.005, ",0.00", "1,01", "1.01"},
        {-2.675, ",0.00", "-2,68", "-2.68"},
        {0.125, "0.00", "0,13", "0.13"},
        {1234567.895, ",0.00", "1.234.567,90", "1,234,567.90"},
        {-1234567.895, ",0.00", "-1.234.567,90", "-1,234,567.90"},
        {2.5, ",0", "3", "3"},
        {-2.5, ",0", "-3", "-3"},
        {1499.5, ",0", "1.500", "1,500"},
        {999999.995, ",0.00", "1.000.000,00", "1,000,000.00"},
        {0.004, ",0.00", "0,00", "0.00"},
        {-0.005, ",0.00", "-0,01", "-0.01"},
        {2.6749, ",0.00", "2,67", "2.67"},
        {0.1 + 0.2, "0.0##", "0,3", "0.3"},
        {1.0005, "0.0##", "1,001", "1.001"},
        {1e20, ",0", "100.000.000.000.000.000.000", "100,000,000,000,000,000,000"},
        {0.000125, "0.0000", "0,0001", "0.0001"},
        {0.00015, "0.0000", "0,0002", "0.0002"},
    };
    for (const FormatCase& f : cases) {
        EXPECT_EQ(formatNumber(f.value, f.pattern, QLocale()).toStdString(), f.ptBr)
            << f.value << " " << f.pattern;
        EXPECT_EQ(formatNumber(f.value, f.pattern, QLocale::c()).toStdString(), f.c)
            << f.value << " " << f.pattern;
    }

    // The same through a field, as a grid or a label shows it.
    MemoryDataSet ds;
    Field& amount = ds.addField("VALOR", FieldType::Numeric);
    amount.setDisplayFormat(",0.00");
    ds.open();
    ds.append();
    amount.setValue(2.675);
    EXPECT_EQ(amount.displayText(), "2,68");
    EXPECT_EQ(amount.displayText(QVariant(1.005)), "1,01");
}

// A number is formatted as it was, from a double or from the server's text (from its digits),
// for every pattern, on generated numbers and on the texts left to the value.
TEST_F(PtBrLocale, NumbersFormatAsTheyDid) {
    const char* patterns[] = {"",   ",0.00",    "##,###,##0.00", "#,##0", "0.0##",      "0.00",
                              ",0", "R$ ,0.00", "0.0000",        "#.##",  "0.00;(0.00)"};
    QList<QByteArray> texts = {"0",
                               "-0",
                               "-0.00",
                               "0.00",
                               "2.675",
                               "1.005",
                               "-2.675",
                               "999999.995",
                               "0.004",
                               "-0.005",
                               "100",
                               "100.00",
                               "0.10",
                               "12345678901234.5",
                               "123456789012345",
                               "0.000125",
                               "0.00015",
                               "-1234567.895",
                               "1499.5",
                               "9.99",
                               "0.0000000000000000000001"};
    // Left to the value: more digits than a double holds, and what is no plain decimal.
    const QList<QByteArray> byValue = {"1234567890123456",
                                       "0.1234567890123456789",
                                       "NaN",
                                       "Infinity",
                                       "-Infinity",
                                       "1e+20",
                                       "12.34567890123456",
                                       ""};
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 3000; ++i) {
        const int decimals = int(next() % 9);
        QByteArray digits = QByteArray::number(quint64(next()) * 7919u % 100000000000ull);
        if (decimals > 0) {
            digits = digits.rightJustified(decimals + 1, '0');
            digits.insert(digits.size() - decimals, '.');
        }
        texts << (next() % 3 == 0 ? "-" + digits : digits);
    }
    QList<double> values = {0.0,
                            -0.0,
                            1e20,
                            -1e-9,
                            2.675,
                            1e15 + 0.5,
                            0.1 + 0.2,
                            std::nan(""),
                            HUGE_VAL,
                            -HUGE_VAL,
                            123456789012345678.0};
    for (int i = 0; i < 3000; ++i)
        values << (double(next()) / double(1u + next() % 100000u)) * (next() % 2 ? 1 : -1) *
                      std::pow(10.0, int(next() % 13) - 6);
    for (const QLocale& locale : {QLocale(), QLocale::c()}) {
        for (const char* pattern : patterns) {
            SCOPED_TRACE(pattern);
            const NumberPattern parsed = NumberPattern::parse(pattern);
            for (double v : values)
                EXPECT_EQ(formatNumber(v, pattern, locale),
                          earlier::formatNumber(v, pattern, locale))
                    << v;
            for (const QByteArray& text : texts) {
                QString fromText;
                ASSERT_TRUE(formatDecimalText(text.constData(), parsed, locale, &fromText))
                    << text.constData();
                EXPECT_EQ(fromText,
                          earlier::formatNumber(doubleFromText(text.constData()), pattern, locale))
                    << text.constData();
            }
            for (const QByteArray& text : byValue) {
                QString fromText;
                EXPECT_FALSE(formatDecimalText(text.constData(), parsed, locale, &fromText))
                    << text.constData();
            }
        }
    }
}

// A date-time at midnight is a day kept in a date column and shows as the day alone.
TEST_F(PtBrLocale, DateTimeAtMidnightShowsTheDayAlone) {
    MemoryDataSet ds;
    Field& day = ds.addField("DATA", FieldType::DateTime);
    ds.open();
    ds.append();
    day.setValue(QDate(2026, 3, 9));
    EXPECT_EQ(day.displayText(), "09/03/2026");
    const struct {
        QDateTime value;
        const char* shown;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 9), QTime(0, 0)), "09/03/2026"},
        {QDateTime(QDate(2026, 3, 9), QTime(0, 0, 1)), "09/03/2026 00:00:01"},
        {QDateTime(QDate(2026, 3, 9), QTime(0, 1)), "09/03/2026 00:01:00"},
        {QDateTime(QDate(2026, 3, 9), QTime(12, 0)), "09/03/2026 12:00:00"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "31/12/2025 23:59:59"},
    };
    for (const auto& c : cases) {
        day.setValue(c.value);
        EXPECT_EQ(day.displayText(), c.shown);
        EXPECT_EQ(day.displayText(QVariant(c.value)), c.shown);
    }
    // A display format still wins, midnight or not.
    day.setDisplayFormat("dd/mm/yyyy hh:nn");
    day.setValue(QDate(2026, 3, 9));
    EXPECT_EQ(day.displayText(), "09/03/2026 00:00");
}

TEST_F(PtBrLocale, FieldDisplayTextAndConversions) {
    MemoryDataSet ds;
    Field& amount = ds.addField("VALOR", FieldType::Float);
    Field& day = ds.addField("DATA", FieldType::DateTime);
    Field& name = ds.addField("NOME", FieldType::String, 30);
    amount.setDisplayFormat(",0.00");
    ds.open();
    ds.append();
    amount.setValue(1234.5);
    day.setValue(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 0)));
    EXPECT_EQ(amount.displayText(), "1.234,50");
    EXPECT_EQ(amount.asString(), "1234.5");
    EXPECT_EQ(day.displayText(), "09/03/2026 08:05:00");
    day.setValue(QDate(2026, 3, 9));
    EXPECT_EQ(day.asString(), "09/03/2026 00:00:00");
    day.setDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(day.displayText(), "09/03/2026");

    // Typed text is read with the locale's separators, empty text is null.
    amount.setValue(QString("1.500,25"));
    EXPECT_DOUBLE_EQ(amount.asFloat(), 1500.25);
    amount.setValue(QString(""));
    EXPECT_TRUE(amount.isNull());
    EXPECT_EQ(amount.displayText(), "");
    EXPECT_EQ(amount.asFloat(), 0.0);
    name.setValue(QString());
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(name.asString(), "");
    day.setValue(QString("31/12/2025"));
    EXPECT_EQ(day.asDateTime(), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    EXPECT_THROW(amount.setValue(QString("abc")), DataError);
    EXPECT_THROW(day.setValue(QString("31/02/2025")), DataError);
}

// What a field takes of typed text and of values set by code, by the column it stands for:
// amounts are held rounded to their scale (the value every check sees is the value written),
// keys of scale 0 take whole numbers only, and a text that is no finite number, or too large
// for the column, is refused with a Portuguese text that names it and the field.
TEST_F(PtBrLocale, TypedValuesAreHeldAsTheColumnKeepsThemOrRefused) {
    MemoryDataSet ds;
    Field& amount = ds.addField("Valor", FieldType::Float, 15, 2);
    Field& account = ds.addField("Conta", FieldType::Float, 12, 0);
    Field& rate = ds.addField("Valor Câmbio", FieldType::Float, 18, 8);
    Field& plain = ds.addField("Taxa", FieldType::Float); // no declared scale
    Field& count = ds.addField("Quantidade", FieldType::Integer);
    ds.open();
    ds.append();
    const struct {
        Field* field;
        QVariant given;
        std::optional<double> held; // nothing: refused
        const char* refusal;
    } cases[] = {
        {&amount, QString("0,001"), 0.0, nullptr},
        {&amount, QString("0,005"), 0.01, nullptr},
        {&amount, QString("1,005"), 1.01, nullptr},
        {&amount, QString("1.234,56"), 1234.56, nullptr},
        {&amount, 513.62085, 513.62, nullptr},
        {&amount, QString("NaN"), std::nullopt,
         "'NaN' não é um número válido para o campo 'Valor'."},
        {&amount, QString("-inf"), std::nullopt,
         "'-inf' não é um número válido para o campo 'Valor'."},
        {&amount, QString("1e309"), std::nullopt,
         "'1e309' não é um número válido para o campo 'Valor'."},
        {&amount, QString("1,234.56"), std::nullopt,
         "'1,234.56' não é um número válido para o campo 'Valor'."},
        {&amount, std::nan(""), std::nullopt,
         "'nan' não é um número válido para o campo 'Valor'."},
        {&amount, QString("10.000.000.000.000"), std::nullopt,
         "'10.000.000.000.000' é grande demais para o campo 'Valor'."},
        {&amount, QString("9.999.999.999.999,99"), 9999999999999.99, nullptr},
        {&account, QString("1101"), 1101, nullptr},
        {&account, QString("1,0"), 1, nullptr},
        {&account, QString("1,4"), std::nullopt,
         "'1,4' não é um número inteiro válido para o campo 'Conta'."},
        {&account, 1.4, 1, nullptr}, // set by code: rounded as the column keeps it
        {&rate, QString("5,1234"), 5.1234, nullptr},
        {&plain, QString("0,001"), 0.001, nullptr},
        {&count, QString("1,4"), std::nullopt,
         "'1,4' não é um número inteiro válido para o campo 'Quantidade'."},
        {&count, QString("nan"), std::nullopt,
         "'nan' não é um número inteiro válido para o campo 'Quantidade'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toString().toStdString() + " in " +
                     c.field->fieldName().toStdString());
        c.field->setValue(7);
        if (c.held) {
            c.field->setValue(c.given);
            EXPECT_DOUBLE_EQ(c.field->asFloat(), *c.held);
            continue;
        }
        try {
            c.field->setValue(c.given);
            ADD_FAILURE() << "taken as " << c.field->asFloat();
        } catch (const DataError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal));
        }
        EXPECT_DOUBLE_EQ(c.field->asFloat(), 7) << "a refused value changes nothing";
    }
}

} // namespace

namespace {

// Server number texts read exactly as the C library reads them, on the fast path and off it.
TEST(ServerText, NumbersReadAsStrtodDoes) {
    const char* texts[] = {"0",
                           "-0",
                           "0.1",
                           "0.30",
                           "-1234.56",
                           "99999999.99",
                           "0.000001",
                           "123456789012345",
                           "1234567890123.45",
                           "12345678901234.567",
                           "1e+20",
                           "-2.5e-07",
                           "1.7976931348623157e+308",
                           "007.50",
                           "4503599627370497",
                           "1.",
                           ".5",
                           "-0.00",
                           "123456789012345.6",
                           "0000000000000001.25"};
    for (const char* t : texts)
        EXPECT_EQ(platform::data::doubleFromText(t), std::strtod(t, nullptr)) << t;
    EXPECT_TRUE(std::isnan(platform::data::doubleFromText("NaN")));
    EXPECT_EQ(platform::data::doubleFromText(nullptr), 0.0);
    EXPECT_EQ(platform::data::integerFromText("-42"), -42);
    EXPECT_EQ(platform::data::stringFromText("2026-03-09 08:05:00", FieldType::DateTime),
              "09/03/2026 08:05:00");
    EXPECT_EQ(platform::data::valueFromText("\\x00ff", FieldType::Blob),
              QVariant(QByteArray("\x00\xff", 2)));
}

// String texts read as UTF-8, whether they are plain ASCII (read on a faster path), one
// character, empty or hold other characters anywhere.
TEST(ServerText, StringsReadAsUtf8) {
    const char* texts[] = {"",
                           "D",
                           "~",
                           "\xc3\xa9",
                           "CC12",
                           "abcdefgh",
                           "Pagamento ref. nota fiscal 12 fornecedor 9f86d081884c7d659a2f",
                           "D\u00e9bito",
                           "Pagamento ref. nota fiscal n\xc2\xba 12",
                           "abcdefgh\xc3\xa7",
                           "\xe2\x82\xac 10"};
    for (const char* t : texts) {
        const QString read = platform::data::stringFromText(t, FieldType::String);
        EXPECT_EQ(read, QString::fromUtf8(t)) << t;
        EXPECT_FALSE(read.isNull()) << t;
    }
    EXPECT_TRUE(platform::data::stringFromText(nullptr, FieldType::String).isNull());
}

} // namespace
