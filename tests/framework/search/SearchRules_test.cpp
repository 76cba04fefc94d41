#include "framework/search/OrdenaPorColuna.h"
#include "framework/search/SearchRules.h"

#include <gtest/gtest.h>

namespace {

using search_rules::PatternMode;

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

struct SortCase {
    const char* label;
    const char* statement;
    const char* field;
    const char* sorted;
};

class SortedStatement : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortedStatement, KeepsHeadAndConditionAndTogglesTheDirection) {
    const SortCase& c = GetParam();
    EXPECT_EQ(
        column_sort::sortedStatement(QString::fromUtf8(c.statement), QString::fromUtf8(c.field))
            .toStdString(),
        std::string(c.sorted));
}

const SortCase kSorts[] = {
    {"no condition, no sort", "select a, b from t\n", "b",
     "select a, b from t order by \"b\" ASC /* ORDER ASC */"},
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
     "SELECT a\nFROM t where a > 1 order by \"a\" ASC /* ORDER ASC */"},
    {"words inside names are no keywords", "select somewhere, reorder_by from t where x = 1\n",
     "somewhere",
     "select somewhere, reorder_by from t where x = 1 order by \"somewhere\" ASC /* ORDER ASC "
     "*/"},
    {"quotes in the name are doubled", "select a \"x\"\"y\" from t\n", "x\"y",
     "select a \"x\"\"y\" from t order by \"x\"\"y\" ASC /* ORDER ASC */"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SortedStatement, ::testing::ValuesIn(kSorts));

} // namespace
