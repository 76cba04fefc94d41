/*
 * Table-driven checks of three text rules behind the search dialogs: the LIKE pattern built from a
 * typed word, the test that tells when a comparison can match no row, and the rewrite of a SELECT
 * statement to sort by a chosen column. Each table row is one case whose label only documents it;
 * its text fields are UTF-8 and converted to QString before the call, so accented cases keep their
 * letters.
 */
#include "framework/search/OrdenaPorColuna.h"
#include "framework/search/SearchRules.h"

#include <gtest/gtest.h>

namespace {

using search_rules::PatternMode;

// typed is the user's text and pattern the expected result for that mode.
struct PatternCase {
    const char* label;
    PatternMode mode;
    const char* typed;
    const char* pattern;
};

class WordSearchPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(WordSearchPattern, CapitalisesTrimsAndPlacesTheWildcards) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(search_rules::wordSearchPattern(QString::fromUtf8(c.typed), c.mode),
              QString::fromUtf8(c.pattern));
}

// Traces: "  forn \t" is trimmed and capitalised to FORN, then StartsWith appends % to give FORN%;
// empty or blank text leaves only the wildcards, %% for Contains and % for StartsWith; the single
// backslash typed in c:\f comes out doubled so LIKE reads it as a character.
const PatternCase kPatterns[] = {
    {"contains", PatternMode::Contains, "caixa", "%CAIXA%"},
    {"starts with, blanks around", PatternMode::StartsWith, "  forn \t", "FORN%"},
    {"ends with", PatternMode::EndsWith, "ceiras", "%CEIRAS"},
    {"empty text keeps every non-empty value", PatternMode::Contains, "", "%%"},
    {"empty text, starts with", PatternMode::StartsWith, "   ", "%"},
    {"accents as the server's Upper writes them", PatternMode::Contains, "caução", "%CAUÇÃO%"},
    {"a backslash is a character, not LIKE's escape", PatternMode::StartsWith, "c:\\f",
     "C:\\\\F%"},
    {"quotes stay as typed (the pattern is bound)", PatternMode::Contains, "o'neil", "%O'NEIL%"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WordSearchPattern, ::testing::ValuesIn(kPatterns));

// nothing is the expected answer: true when the comparison can match no row.
struct NothingCase {
    const char* label;
    const char* op;
    const char* typed;
    search_rules::CaseMode mode;
    platform::data::FieldType type;
    bool nothing;
};

class MatchesNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(MatchesNothing, OnlyAPlainComparisonOfANumberColumnWithOtherText) {
    const NothingCase& c = GetParam();
    EXPECT_EQ(search_rules::matchesNothing(QString::fromUtf8(c.op), QString::fromUtf8(c.typed),
                                           c.mode, c.type),
              c.nothing);
}

using platform::data::FieldType;
using search_rules::CaseMode;

// True only for a plain operator, identical case and a Float or Integer column with text that is
// not such a number: " -12.5 " passes after trimming, "1,5" fails because only a point separates
// decimals, and "1.5" fails on Integer; the Contendo operator, capitals mode or a String column
// compare text and so give false.
const NothingCase kNothing[] = {
    {"text on a number column", "=", "abc", CaseMode::Identical, FieldType::Float, true},
    {"a regional decimal comma", "<", "1,5", CaseMode::Identical, FieldType::Float, true},
    {"a number, blanks around", ">=", " -12.5 ", CaseMode::Identical, FieldType::Float, false},
    {"a fraction on a whole-number column", "=", "1.5", CaseMode::Identical, FieldType::Integer,
     true},
    {"a whole number on one", "<>", "15", CaseMode::Identical, FieldType::Integer, false},
    {"LIKE compares the column's text", "Contendo", "abc", CaseMode::Identical, FieldType::Float,
     false},
    {"capitals compare the column's text", "=", "abc", CaseMode::Upper, FieldType::Float, false},
    {"a text column", "=", "abc", CaseMode::Identical, FieldType::String, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, MatchesNothing, ::testing::ValuesIn(kNothing));

// statement ends with a line break, as it is given; sorted is the expected statement, with no
// final line break.
struct SortCase {
    const char* label;
    const char* statement;
    const char* field;
    const char* sorted;
};

class SortedStatement : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortedStatement, KeepsHeadAndConditionAndTogglesTheDirection) {
    const SortCase& c = GetParam();
    // Compared as std::string so a failure prints both statements as text.
    EXPECT_EQ(
        column_sort::sortedStatement(QString::fromUtf8(c.statement), QString::fromUtf8(c.field))
            .toStdString(),
        std::string(c.sorted));
}

// The rewrite keeps the head and the whole condition, writes rebuilt keywords in lower case after
// a single space while keeping a line break that preceded them, then appends order by with the
// field quoted (x"y becomes "x""y") and a direction comment: ASC for a new column or no sort, DESC
// when the same column is already ASC or bare, ASC again after DESC. Words merely containing where
// or order by are left alone.
const SortCase kSorts[] = {
    {"no condition, no sort", "select a, b from t\n", "b",
     "select a, b from t\n order by \"b\" ASC /* ORDER ASC */"},
    {"condition only: the whole condition is kept", "select a from t where a like :w\n", "a",
     "select a from t where a like :w order by \"a\" ASC /* ORDER ASC */"},
    {"a one-character condition survives the final line break", "select a from t where x\n", "a",
     "select a from t where x order by \"a\" ASC /* ORDER ASC */"},
    {"ascending again gives descending",
     "select a from t where a like :w order by \"a\" ASC /* ORDER ASC */\n", "a",
     "select a from t where a like :w order by \"a\" DESC /* ORDER DESC */"},
    {"descending gives ascending",
     "select a from t where a like :w order by \"a\" DESC /* ORDER DESC */\n", "a",
     "select a from t where a like :w order by \"a\" ASC /* ORDER ASC */"},
    {"another column sorts ascending", "select a, b from t order by \"a\" ASC /* ORDER ASC */\n",
     "b", "select a, b from t order by \"b\" ASC /* ORDER ASC */"},
    {"a bare sort by the same column counts as ascending", "select a from t order by \"a\"\n", "a",
     "select a from t order by \"a\" DESC /* ORDER DESC */"},
    {"keywords in any case, on several lines", "SELECT a\nFROM t\nWHERE a > 1\nORDER BY a\n", "a",
     "SELECT a\nFROM t\n where a > 1\n order by \"a\" ASC /* ORDER ASC */"},
    {"the line breaks after comments stay, and do not pile up",
     "select a from t -- the rows\n  where a like :w -- typed\n order by \"a\" ASC /* ORDER ASC "
     "*/\n",
     "a",
     "select a from t -- the rows\n where a like :w -- typed\n order by \"a\" DESC /* ORDER "
     "DESC */"},
    {"words inside names are no keywords", "select somewhere, reorder_by from t where x = 1\n",
     "somewhere",
     "select somewhere, reorder_by from t where x = 1 order by \"somewhere\" ASC /* ORDER ASC "
     "*/"},
    {"quotes in the name are doubled", "select a \"x\"\"y\" from t\n", "x\"y",
     "select a \"x\"\"y\" from t\n order by \"x\"\"y\" ASC /* ORDER ASC */"},
    {"a comment on the last line does not swallow the sort", "select a from t -- all\n", "a",
     "select a from t -- all\n order by \"a\" ASC /* ORDER ASC */"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SortedStatement, ::testing::ValuesIn(kSorts));

} // namespace
