/*
 * Tests the pure item rules: a parameterised table maps an account's analytic-origin string to an
 * origin and checks its code, its index and the lookup back from the code. A plain test checks
 * rounding to cents and the zero-in-cents check.
 */
#include "accounting/journal/ItemRules.h"

#include <gtest/gtest.h>

namespace {

struct LetterCase {
    const char* origemAnalitica;
    const char* code;
    int index;
};

class AccountLetter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(AccountLetter, SelectsTheOriginByItsFirstUpperCaseLetter) {
    const LetterCase& c = GetParam();
    const item_rules::AnalyticOrigin& o =
        item_rules::originForAccount(QString::fromUtf8(c.origemAnalitica));
    EXPECT_STREQ(o.code, c.code);
    EXPECT_EQ(o.index, c.index);
    EXPECT_EQ(item_rules::originOfCode(QString::fromUtf8(c.code)).index, c.index);
}

// Only the first character counts and case matters: "Cx" gives DAC like "C", while "c", an unknown
// letter, "." and the empty string all give "." with index 0.
INSTANTIATE_TEST_SUITE_P(Letters, AccountLetter,
                         ::testing::Values(LetterCase{"B", "DAB", 1}, LetterCase{"C", "DAC", 2},
                                           LetterCase{"F", "DAF", 3}, LetterCase{"L", "AC", 4},
                                           LetterCase{"R", "AF", 5}, LetterCase{"Cx", "DAC", 2},
                                           LetterCase{"c", ".", 0}, LetterCase{"X", ".", 0},
                                           LetterCase{".", ".", 0}, LetterCase{"", ".", 0}));

TEST(ItemRules, AmountsRoundHalfAwayFromZeroToCentsDespiteBinaryNoise) {
    const struct {
        double amount;
        double cents;
    } cases[] = {{100.25 * 5.1234, 513.62}, {1.005, 1.01},   {2.675, 2.68},
                 {-1.005, -1.01},           {0.004999, 0.0}, {12.5, 12.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_DOUBLE_EQ(item_rules::roundToCents(c.amount), c.cents);
    }
    // 100 − 99.999 is about 0.001, which rounds to 0.00 and so counts as zero; 0.01 does not.
    EXPECT_TRUE(item_rules::isZeroInCents(100.0 - 99.999));
    EXPECT_FALSE(item_rules::isZeroInCents(0.01));
}

} // namespace
