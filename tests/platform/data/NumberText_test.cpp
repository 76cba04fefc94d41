// Numbers as users write them, with the separators of pt_BR ("," decimal, "." grouping) and of
// the C locale.
#include "platform/data/NumberText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

using namespace platform::data;

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

TEST(NumberText, RegionalNumbersAndWhatTheyRead) {
    const struct {
        const char* text;
        const char* plain; // null: not a regional number
    } cases[] = {
        {"1234,56", "1234.56"}, {"1.234,56", "1234.56"}, {"-1.234.567", "-1234567"},
        {"12,", "12"},          {",5", "0.5"},           {"0,005", "0.005"},
        {"007", "007"},         {"1.5", nullptr}, // a group of one digit
        {"1.2345", nullptr},                      // a group of four
        {"1234.567", nullptr},                    // a first group of four
        {"1,234.56", nullptr},                    // the other convention
        {"1,2,3", nullptr},     {"1.234.", nullptr},     {".234", nullptr},
        {"-", nullptr},         {",", nullptr},          {"", nullptr},
        {"- 5", nullptr},       {"+5", nullptr},         {"5-", nullptr},
        {"NaN", nullptr},       {"inf", nullptr},        {"1e309", nullptr},
        {"١٢", nullptr}, // digits of another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<RegionalNumber> n =
            readRegionalNumber(QString::fromUtf8(c.text), kBrazil);
        ASSERT_EQ(n.has_value(), c.plain != nullptr);
        if (n) {
            EXPECT_EQ(n->plainText(), QString::fromUtf8(c.plain));
        }
    }
    const std::optional<RegionalNumber> n =
        readRegionalNumber(QStringLiteral("-1.234,5"), kBrazil);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->negative);
    EXPECT_EQ(n->whole, "1234");
    EXPECT_TRUE(n->separator);
    EXPECT_EQ(n->decimals, "5");
    EXPECT_EQ(readRegionalNumber(QStringLiteral("1,234.56"), QLocale::c())->plainText(),
              "1234.56");
}

TEST(NumberText, TypedNumbersAreFiniteAndReadOneWayOnly) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.234,56", 1234.56},
        {" 250,75\n", 250.75}, // blanks around a copied value
        {"-0,5", -0.5},
        {"1.5", 1.5}, // the plain form the code writes
        {"-2.25", -2.25},
        {"+5", 5},
        {"1500", 1500},
        {"1.234", 1234}, // grouped, as the locale reads it
        {"1,234.56", std::nullopt},
        {"1,2,3", std::nullopt},
        {"NaN", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e309", std::nullopt},
        {"1e5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readTypedNumber(QString::fromUtf8(c.text), kBrazil), c.value);
    }
    // Digits beyond what a double holds are no number either.
    EXPECT_FALSE(readTypedNumber(QString(400, QLatin1Char('9')), kBrazil));
}

TEST(NumberText, RoundingHalfAwayFromZeroOnTheDecimal) {
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {0.005, 2, 0.01},
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {2.675, 2, 2.68},
        {0.001, 2, 0.0},
        {-0.004, 2, 0.0},
        {1.4, 0, 1.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {513.62085, 2, 513.62},
        {5.12345678, 8, 5.12345678},
        {999999.995, 2, 1000000.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundedToDecimals(c.value, c.decimals), c.rounded)
            << c.value << " to " << c.decimals;
}

} // namespace
