#include "platform/data/detail/BindParser.h"

#include <gtest/gtest.h>

using platform::data::isCommentOnly;
using platform::data::parseBinds;

namespace {

struct BindCase {
    const char* label;
    const char* sql;
    const char* text;
    QStringList names;
};

class BindRewriting : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindRewriting, RewritesOnlyRealBinds) {
    const BindCase& c = GetParam();
    const auto parsed = parseBinds(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.text.toStdString(), std::string(c.text));
    EXPECT_EQ(parsed.names, c.names);
}

const BindCase kCases[] = {
    {"plain",
     "SELECT * FROM t WHERE a = :a AND b = :b",
     "SELECT * FROM t WHERE a = $1 AND b = $2",
     {"a", "b"}},
    {"repeated name takes one number",
     "WHERE a = :x OR b = :X OR c = :y",
     "WHERE a = $1 OR b = $1 OR c = $2",
     {"x", "y"}},
    {"numeric name", "WHERE k = :1", "WHERE k = $1", {"1"}},
    {"quoted name with accents and blanks",
     "SET \"Conta Débito\" = :\"Conta Débito\"",
     "SET \"Conta Débito\" = $1",
     {"Conta Débito"}},
    {"quoted old name",
     "WHERE x = :\"OLD_Conta Débito\" AND y = :old_y",
     "WHERE x = $1 AND y = $2",
     {"OLD_Conta Débito", "old_y"}},
    {"cast is no bind", "SELECT :a::numeric, b::text", "SELECT $1::numeric, b::text", {"a"}},
    {"literal keeps its colons",
     "WHERE a = 'x:y :z' AND b = :b",
     "WHERE a = 'x:y :z' AND b = $1",
     {"b"}},
    {"doubled quote inside literal",
     "WHERE a = 'it''s :no' AND b = :b",
     "WHERE a = 'it''s :no' AND b = $1",
     {"b"}},
    {"quoted identifier keeps its colons",
     "SELECT \"a:b\" FROM t WHERE c = :c",
     "SELECT \"a:b\" FROM t WHERE c = $1",
     {"c"}},
    {"line comment", "SELECT 1 -- :nope\nWHERE a = :a", "SELECT 1 -- :nope\nWHERE a = $1", {"a"}},
    {"block comment, nested",
     "SELECT /* :x /* :y */ :z */ :w",
     "SELECT /* :x /* :y */ :z */ $1",
     {"w"}},
    {"marker lines untouched",
     "SELECT a FROM t\n/* Clausula WHERE */\nWHERE a = :a\n"
     "/* Clausula ORDER BY */\nORDER BY a",
     "SELECT a FROM t\n/* Clausula WHERE */\nWHERE a = $1\n/* Clausula ORDER BY */\nORDER BY a",
     {"a"}},
    {"dollar quote", "SELECT $$ :a $$, $q$ :b $q$, :c", "SELECT $$ :a $$, $q$ :b $q$, $1", {"c"}},
    {"positional binds pass through", "SELECT $1, $2", "SELECT $1, $2", {}},
    {"colon without a name",
     "SELECT ':' || x FROM t WHERE a = : b",
     "SELECT ':' || x FROM t WHERE a = : b",
     {}},
    {"name with accent", "WHERE d = :descrição", "WHERE d = $1", {"descrição"}},
    {"unterminated literal left to the server", "SELECT 'abc :x", "SELECT 'abc :x", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BindRewriting, ::testing::ValuesIn(kCases), [](const auto& p) {
    std::string n = p.param.label;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(CommentOnly, RecognisesPlaceholderStatements) {
    EXPECT_TRUE(isCommentOnly("/* inserido para permitir inserir */"));
    EXPECT_TRUE(isCommentOnly("  \n-- nothing\n/* a /* nested */ */ "));
    EXPECT_TRUE(isCommentOnly(""));
    EXPECT_FALSE(isCommentOnly("/* c */ DELETE FROM t"));
    EXPECT_FALSE(isCommentOnly("-- c\nSELECT 1"));
}

} // namespace
