#include "framework/shell/StatementLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace statement_layout;

const QString W = QString::fromLatin1(kWhereMarker);
const QString O = QString::fromLatin1(kOrderByMarker);

// The bare browse statement: an outer SELECT around the real one, no markers yet.
const QStringList kBare = {"SELECT * FROM (", "select codigo, descricao from t", ") T"};

QStringList with(QStringList base, const QStringList& more) {
    base << more;
    return base;
}

struct Shape {
    const char* name;
    QStringList input;
    std::function<void(QStringList&)> edit;
    QStringList expected;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

std::function<void(QStringList&)>
titleSort(const QString& field, const QString& dir = {},
          WhereMarkerRule rule = WhereMarkerRule::WhenStatementHasNone) {
    return [=](QStringList& l) { applyTitleSort(l, field, dir, rule); };
}

std::function<void(QStringList&)> twice(std::function<void(QStringList&)> f) {
    return [=](QStringList& l) {
        f(l);
        f(l);
    };
}

std::function<void(QStringList&)>
condition(const QStringList& c, FirstLine first = FirstLine::Counts, bool keep = false) {
    return [=](QStringList& l) { replaceCondition(l, c, first, keep); };
}

const Shape kShapes[] = {
    {"title sort without markers adds both markers", kBare, titleSort("codigo"),
     with(kBare, {W, O, "ORDER BY \"codigo\""})},
    {"title sort with both markers and no order keeps the WHERE marker", with(kBare, {W, O}),
     titleSort("Descrição"), with(kBare, {W, O, "ORDER BY \"Descrição\""})},
    {"title sort replaces an existing order part", with(kBare, {W, O, "ORDER BY \"codigo\""}),
     titleSort("descricao", "DESC"), with(kBare, {W, O, "ORDER BY \"descricao\" DESC"})},
    {"repeated title clicks leave one marker pair and one ORDER BY line", kBare,
     twice(titleSort("codigo")), with(kBare, {W, O, "ORDER BY \"codigo\""})},
    {"title sort keeps a filter part",
     with(kBare, {W, "WHERE ", "  \"codigo\" = 1", O, "ORDER BY \"codigo\""}),
     titleSort("descricao"),
     with(kBare, {W, "WHERE ", "  \"codigo\" = 1", O, "ORDER BY \"descricao\""})},
    {"title sort on a filter without ORDER BY marker appends behind the filter",
     with(kBare, {W, "WHERE ", "  \"codigo\" = 1"}), titleSort("codigo"),
     with(kBare, {W, "WHERE ", "  \"codigo\" = 1", O, "ORDER BY \"codigo\""})},
    {"an ORDER BY marker on line 0 does not count for title sort",
     {O, "select a from t", ") T"},
     titleSort("a"),
     {O, "select a from t", ") T", W, O, "ORDER BY \"a\""}},
    {"a WHERE marker anywhere, line 0 included, stops the browse base adding one",
     {W, "select a from t", ") T"},
     titleSort("a"),
     {W, "select a from t", ") T", O, "ORDER BY \"a\""}},
    {"the record editor adds the WHERE marker whenever no ORDER BY marker was found",
     with(kBare, {W, "WHERE x = 1"}), titleSort("a", {}, WhereMarkerRule::WhenNoOrderByMarker),
     with(kBare, {W, "WHERE x = 1", W, O, "ORDER BY \"a\""})},
    {"the record editor adds nothing more when an ORDER BY marker exists",
     with(kBare, {W, O, "ORDER BY \"b\""}),
     titleSort("a", {}, WhereMarkerRule::WhenNoOrderByMarker),
     with(kBare, {W, O, "ORDER BY \"a\""})},
    {"a field name with a double quote is doubled inside the quoted name", kBare,
     titleSort("Nome \"Fantasia\""), with(kBare, {W, O, "ORDER BY \"Nome \"\"Fantasia\"\"\""})},
    {"markers inside the caller's statement do not count",
     {"SELECT * FROM (", "select a from t " + W + " " + O + " order by a", ") T", W, O},
     condition({"WHERE \"a\" = 1"}),
     {"SELECT * FROM (", "select a from t " + W + " " + O + " order by a", ") T", W,
      "WHERE \"a\" = 1", O}},
    {"a new condition replaces the old one and keeps the order part",
     with(kBare, {W, "WHERE old", "  AND older", O, "ORDER BY \"a\""}), condition({"WHERE new"}),
     with(kBare, {W, "WHERE new", O, "ORDER BY \"a\""})},
    {"a condition without any marker is appended with its WHERE marker", kBare,
     condition({"WHERE ", "  \"a\" = 1"}, FirstLine::Ignored),
     with(kBare, {W, "WHERE ", "  \"a\" = 1"})},
    {"a condition goes in front of an order part written without a WHERE marker",
     with(kBare, {O, "ORDER BY \"a\""}), condition({"WHERE ", "  \"a\" = 1"}),
     with(kBare, {W, "WHERE ", "  \"a\" = 1", O, "ORDER BY \"a\""})},
    {"no condition lines remove the filter and keep the order",
     with(kBare, {W, "WHERE ", "  \"a\" = 1", O, "ORDER BY \"a\""}),
     condition({}, FirstLine::Ignored), with(kBare, {O, "ORDER BY \"a\""})},
    {"an empty condition may keep its marker", with(kBare, {W, "WHERE x", O}),
     condition({}, FirstLine::Counts, true), with(kBare, {W, O})},
    {"a WHERE marker on line 0 is ignored by the filter builder",
     {W, "select a from t", ") T"},
     condition({"WHERE ", "  \"a\" = 1"}, FirstLine::Ignored),
     {W, "select a from t", ") T", W, "WHERE ", "  \"a\" = 1"}},
    {"a WHERE marker on line 0 counts when the caller says so",
     {W, "select a from t", ") T"},
     condition({"WHERE b"}, FirstLine::Counts),
     {W, "WHERE b"}},
    {"a marker line may have blanks around the marker",
     with(kBare, {"  " + W, "WHERE old", O + " ", "ORDER BY \"a\""}),
     condition({"WHERE new"}, FirstLine::Ignored),
     with(kBare, {W, "WHERE new", O + " ", "ORDER BY \"a\""})},
    // A filter value holding a marker's text stands inside its condition line.
    {"title sort after a filter on the ORDER BY marker's text keeps the filter",
     with(kBare, {W, "WHERE ", "  \"a\" = '" + O + "'"}), titleSort("b"),
     with(kBare, {W, "WHERE ", "  \"a\" = '" + O + "'", O, "ORDER BY \"b\""})},
    {"a new filter replaces a filter on the WHERE marker's text whole",
     with(kBare, {W, "WHERE ", "  \"a\" = '" + W + "'", O, "ORDER BY \"a\""}),
     condition({"WHERE ", "  \"a\" = 1"}, FirstLine::Ignored),
     with(kBare, {W, "WHERE ", "  \"a\" = 1", O, "ORDER BY \"a\""})},
    {"no criteria remove a filter on the ORDER BY marker's text whole",
     with(kBare, {W, "WHERE ", "  \"a\" = '" + O + "'"}), condition({}, FirstLine::Ignored),
     kBare},
    {"a marker's text in the caller's last line does not count",
     {"SELECT * FROM (", "select a from t -- " + O, ") T"},
     titleSort("a"),
     {"SELECT * FROM (", "select a from t -- " + O, ") T", W, O, "ORDER BY \"a\""}},
    {"an order replacement keeps the condition",
     with(kBare, {W, "WHERE \"a\" LIKE 'x%' ", O, "ORDER BY \"a\""}),
     [](QStringList& l) { replaceOrder(l, {"ORDER BY \"b\""}); },
     with(kBare, {W, "WHERE \"a\" LIKE 'x%' ", O, "ORDER BY \"b\""})},
    {"missing markers are appended in layout order", kBare,
     [](QStringList& l) { appendMissingMarkers(l); }, with(kBare, {W, O})},
    {"present markers are not appended again", with(kBare, {W, "WHERE a", O}),
     [](QStringList& l) { appendMissingMarkers(l); }, with(kBare, {W, "WHERE a", O})},
};

class StatementShape : public ::testing::TestWithParam<Shape> {};

TEST_P(StatementShape, Edit) {
    QStringList lines = GetParam().input;
    GetParam().edit(lines);
    EXPECT_EQ(lines, GetParam().expected) << GetParam().name << "\n"
                                          << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layout, StatementShape, ::testing::ValuesIn(kShapes));

TEST(StatementLayout, FindsTheLastMarkerLineAndHonoursTheFirstLineRule) {
    const QStringList lines = {O, W, " " + W + "\t", "x " + W, W + " y", "'" + W + "'", "z"};
    EXPECT_EQ(findWhereMarker(lines), 2);
    EXPECT_EQ(findOrderByMarker(lines), 0);
    EXPECT_EQ(findOrderByMarker(lines, FirstLine::Ignored), -1);
    EXPECT_EQ(findLastMarker({}, W), -1);
}

} // namespace
