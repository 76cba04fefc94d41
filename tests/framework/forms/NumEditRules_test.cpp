// The numeric edit's rules without a widget, with the separators of pt_BR ("," and ".").
#include "framework/forms/NumEditRules.h"

#include <QLocale>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

using namespace num_edit_rules;

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);
const QChar kComma = QLatin1Char(',');
const QChar kCopyKey(kCopy);
const QChar kCutKey(kCut);
const QChar kPasteKey(kPaste);
const QChar kBack(kBackspace);

// The chain and then what the edit does with the key that is left, as the control runs them.
struct Outcome {
    EditState state;
    bool beep = false;
    bool keyPasses = false;
};

Outcome press(const EditState& state, QChar key, int decimals) {
    const KeyStep step = keyPress(state, key, decimals, kComma);
    return {step.swallowed() ? step.state : typeKey(step.state, step.key), step.beep,
            !step.swallowed()};
}

} // namespace

TEST(NumEditRulesTest, TextToNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, // thousands separators are skipped
        {"-15,00", -15},
        {"abc", 0},
        {"12,3,4", 12.34}, // the second separator is skipped
        {"-", 0},
        {"", 0},
        {"-0,50", -0.5},
        {"12,", 12},
        {"1a2", 12},
        {",5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseText(QString::fromUtf8(c.text), kComma), c.value) << c.text;
    // More digits than a double holds read as no finite number, which the control refuses.
    EXPECT_TRUE(std::isinf(ParseText(QString(400, QLatin1Char('9')), kComma)));
}

TEST(NumEditRulesTest, FixedAndNumberForms) {
    const struct {
        double value;
        int decimals;
        const char* fixed;
        const char* number;
    } cases[] = {
        {1234567.891, 2, "1234567,89", "1.234.567,89"},
        {0, 2, "0,00", "0,00"}, // a new control
        {-15, 2, "-15,00", "-15,00"},
        {2.675, 2, "2,68", "2,68"},  // half-up on the decimal, not on the binary double
        {-0.001, 2, "0,00", "0,00"}, // no "-0,00": the sign would survive a later edit
        {1234.5, 0, "1235", "1.235"},
        {-1234567.25, 1, "-1234567,3", "-1.234.567,3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedText(c.value, c.decimals, kBrazil), QString::fromUtf8(c.fixed)) << c.fixed;
        EXPECT_EQ(numberText(c.value, c.decimals, kBrazil), QString::fromUtf8(c.number))
            << c.number;
    }
}

TEST(NumEditRulesTest, KeyChain) {
    const struct {
        const char* name;
        const char* text;
        int caret;
        int selLength;
        QChar key;
        int decimals;
        const char* result;
        int resultCaret;
        bool beep;
    } cases[] = {
        {"digit behind full decimals", "12,34", 5, 0, QLatin1Char('5'), 2, "12,34", 5, true},
        {"backspace behind full decimals", "12,34", 5, 0, kBack, 2, "12,3", 4, false},
        {"digit inside full decimals", "12,34", 4, 0, QLatin1Char('9'), 2, "12,39", 5, false},
        {"backspace inside full decimals", "12,34", 4, 0, kBack, 2, "12,", 3, false},
        {"separator cuts to the decimals", "12345", 2, 0, kComma, 2, "12,34", 3, false},
        // Over a partial selection the selected digits become the decimals.
        {"separator over a partial selection", "12345", 1, 2, kComma, 2, "1,23", 2, false},
        {"separator over the last digits", "12345", 3, 2, kComma, 2, "123,", 4, false},
        {"separator over a negative's digits", "-12345", 2, 2, kComma, 2, "-1,23", 3, false},
        {"point types the separator", "12", 2, 0, QLatin1Char('.'), 2, "12,", 3, false},
        {"separator present moves the caret", "12,34", 1, 0, kComma, 2, "12,34", 3, false},
        {"separator without decimals", "12", 2, 0, kComma, 0, "12", 2, true},
        {"minus makes negative", "15,00", 2, 0, QLatin1Char('-'), 2, "-15,00", 3, false},
        {"minus makes positive", "-15,00", 3, 0, QLatin1Char('-'), 2, "15,00", 2, false},
        {"minus on zero", "0,00", 1, 0, QLatin1Char('-'), 2, "0,00", 1, false},
        {"minus over all", "15,00", 0, 5, QLatin1Char('-'), 2, "-", 1, false},
        {"minus into empty text", "", 0, 0, QLatin1Char('-'), 2, "-", 1, false},
        {"digit in front of minus", "-15,00", 0, 0, QLatin1Char('5'), 2, "-15,00", 0, true},
        {"letter", "12", 2, 0, QLatin1Char('a'), 2, "12", 2, true},
        {"blank", "12", 2, 0, QLatin1Char(' '), 2, "12", 2, true},
        {"plus", "12", 2, 0, QLatin1Char('+'), 2, "12", 2, true},
        {"ctrl+a", "12", 0, 2, QChar(1), 2, "12", 0, true},
        {"copy", "12,34", 0, 2, kCopyKey, 2, "12,34", 0, false},
        {"cut", "12,34", 1, 2, kCutKey, 2, "134", 1, false},
        {"paste key passes", "12", 2, 0, kPasteKey, 2, "12", 2, false},
        {"backspace", "123", 3, 0, kBack, 2, "12", 2, false},
        // Sound behaviour where the plain rules would corrupt the text:
        // copy and cut inside full decimals do not cost the last decimal,
        {"copy inside full decimals", "12,34", 4, 0, kCopyKey, 2, "12,34", 4, false},
        {"cut inside full decimals", "12,34", 3, 0, kCutKey, 2, "12,34", 3, false},
        // nothing goes in front of a lone minus, which reads as 0,
        {"digit in front of a lone minus", "-", 0, 0, QLatin1Char('7'), 2, "-", 0, true},
        // a separator over a selection that starts on the minus keeps the minus in front,
        {"separator over a selected minus", "-12345", 0, 2, kComma, 2, "-,12", 2, false},
        {"separator over the minus alone", "-12", 0, 1, kComma, 2, "-,12", 2, false},
        // and the caret stays in the text when the minus in front of it goes.
        {"minus with the caret at the start", "-15,00", 0, 0, QLatin1Char('-'), 2, "15,00", 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out =
            press({QString::fromUtf8(c.text), c.caret, c.selLength}, c.key, c.decimals);
        EXPECT_EQ(out.state.text, QString::fromUtf8(c.result));
        EXPECT_EQ(out.state.caret, c.resultCaret);
        EXPECT_EQ(out.beep, c.beep);
    }
}

TEST(NumEditRulesTest, PasteIsARegionalNumberReadAsTheControlReadsText) {
    const struct {
        const char* text;
        int caret;
        int selLength;
        const char* pasted;
        int decimals;
        const char* result; // null: refused
    } cases[] = {
        {"", 0, 0, "1234,56", 2, "1234,56"},
        {"0,00", 0, 4, "1.234,56", 2, "1234,56"}, // the form every list shows
        {"", 0, 0, "-1.234.567", 0, "-1234567"},
        {"0,00", 0, 4, " 7,5\n", 2, "7,5"}, // blanks around a copied value are dropped
        {"12", 2, 0, "34", 2, "1234"},
        {"12", 0, 0, ",5", 2, nullptr}, // "12" behind the decimals is no number
        {"", 0, 0, ",5", 2, ",5"},
        {"", 0, 0, "NaN", 2, nullptr},
        {"", 0, 0, "inf", 2, nullptr},
        {"", 0, 0, "1e309", 2, nullptr},
        {"", 0, 0, "1,234.56", 2, nullptr}, // the other convention
        {"", 0, 0, "1.5", 2, nullptr},      // a group of one digit
        {"", 0, 0, "1,2,3", 2, nullptr},
        {"", 0, 0, "0,001", 2, nullptr}, // more decimals than the control has
        {"12", 2, 0, ",345", 2, nullptr},
        {"-12", 0, 0, "5", 2, nullptr}, // in front of the minus
        {"", 0, 0, "3,5", 0, nullptr},  // no decimals at all
        {"", 0, 0, "12,", 0, nullptr},
        {"", 0, 0, "-", 2, nullptr},
        {"", 0, 0, "abc", 2, nullptr},
        {"1", 1, 0, "-2", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        const std::optional<EditState> pasted =
            pasteText({QString::fromUtf8(c.text), c.caret, c.selLength},
                      QString::fromUtf8(c.pasted), c.decimals, kBrazil);
        ASSERT_EQ(pasted.has_value(), c.result != nullptr);
        if (pasted) {
            EXPECT_EQ(pasted->text, QString::fromUtf8(c.result));
            EXPECT_EQ(pasted->caret, pasted->text.size() - QString::fromUtf8(c.text).size() +
                                         c.caret + c.selLength);
        }
    }
}

TEST(NumEditRulesTest, RangeCheck) {
    const struct {
        double value, minValue, maxValue;
        bool passes;
    } cases[] = {
        {150, 0, 100, false}, {50, 0, 100, true}, {100, 0, 100, true}, {0, 0, 100, true},
        {-1, 0, 100, false},  {1e12, 0, 0, true}, {-5, 0, 0, true},    // both 0: no range
        {10, 10, 0, false},   {0, 10, 0, false},  {500, 10, 0, false}, // nothing passes
        {-3, -5, -1, true},   {0, -5, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRange(c.value, c.minValue, c.maxValue), c.passes)
            << c.value << " in " << c.minValue << ".." << c.maxValue;
}

TEST(NumEditRulesTest, PaintPosition) {
    // A line from x 3, 94 wide, as the edit keeps it inside a 100-pixel box: a left text starts
    // on it, a right one ends two pixels short of its end (the caret's pixel and the one the
    // edit keeps behind it), a centred one splits the rest rounding down.
    EXPECT_EQ(paintX(Alignment::Left, 3, 94, 30), 3);
    EXPECT_EQ(paintX(Alignment::Right, 3, 94, 30), 65);
    EXPECT_EQ(paintX(Alignment::Center, 3, 94, 30), 34);
    EXPECT_EQ(paintX(Alignment::Center, 3, 94, 31), 34); // integer division
}

// Thousands of random key sequences, pastes and caret moves included: whatever the user does,
// the text stays a number of the control's form, the caret stays in it, and a refused key
// changes nothing. The seed is fixed so that a failure repeats.
TEST(NumEditRulesTest, RandomWalkKeepsTheTextANumber) {
    QRandomGenerator random(20240513);
    const QChar keys[] = {QLatin1Char('0'), QLatin1Char('1'), QLatin1Char('5'), QLatin1Char('9'),
                          kComma,           QLatin1Char('.'), QLatin1Char('-'), kBack,
                          kCopyKey,         kCutKey,          kPasteKey,        QLatin1Char('x'),
                          QLatin1Char(' ')};
    const char* clips[] = {"7", "-3", "12,5", "1,234.56", "1.234,5", "0,001", ",",
                           "-", "99", "a1",   "",         "NaN",     "1e309"};
    for (int walk = 0; walk < 4000; ++walk) {
        const int decimals = int(random.bounded(4));
        EditState state{fixedText(0, decimals, kBrazil), 0, 0};
        QString trail;
        for (int i = 0; i < 40; ++i) {
            const int n = int(state.text.size());
            if (random.bounded(4) == 0) { // the user moves the caret or selects
                state.caret = int(random.bounded(n + 1));
                state.selLength = random.bounded(2) ? int(random.bounded(n - state.caret + 1)) : 0;
                trail += QStringLiteral(" [%1+%2]").arg(state.caret).arg(state.selLength);
                continue;
            }
            const QChar key = keys[random.bounded(int(std::size(keys)))];
            const QString clip = QString::fromUtf8(clips[random.bounded(int(std::size(clips)))]);
            trail += QStringLiteral(" %1").arg(key.unicode());
            const KeyStep step = keyPress(state, key, decimals, kComma);
            EditState next = step.swallowed() ? step.state : typeKey(step.state, step.key);
            if (!step.swallowed() && step.key == kPasteKey) {
                if (const std::optional<EditState> pasted =
                        pasteText(step.state, clip, decimals, kBrazil))
                    next = *pasted;
            }
            if (step.beep) {
                ASSERT_EQ(next.text, state.text)
                    << "refused key changed the text:" << qPrintable(trail);
            }
            state = next;
            ASSERT_TRUE(isEditText(state.text, decimals, kComma))
                << qPrintable(state.text) << " decimals " << decimals << qPrintable(trail);
            ASSERT_GE(state.caret, 0) << qPrintable(trail);
            ASSERT_LE(state.caret, state.text.size()) << qPrintable(trail);
            ASSERT_LE(state.caret + state.selLength, state.text.size()) << qPrintable(trail);
        }
    }
}
