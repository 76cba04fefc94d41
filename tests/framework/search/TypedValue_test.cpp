/*
 * Table-driven checks of typed_value: criterionValue takes an operator, a column class and one or
 * two typed values, and returns a status with the SQL that follows the operator. Text always
 * becomes one quoted literal, numbers must be plain, dates are read as dd/mm/yyyy and rewritten
 * with TO_DATE, lists accept only literals or numbers, and any non-Ok status comes with empty SQL.
 * Separate tests cover the operator table, the removal of control characters from typed text, and
 * how a value list is split into items.
 */
#include "framework/search/TypedValue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

using typed_value::ColumnClass;
using Status = typed_value::Written::Status;

// w is the second value and is only used by ENTRE; the other operators ignore it.
struct Case {
    const char* name;
    const char* op;
    ColumnClass column;
    const char* v;
    const char* w;
    Status status;
    const char* sql; // what follows the SQL operator
};

// gtest prints a failing case through this, so it shows the readable name instead of the raw
// struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Short aliases keep each row of the table on one or two lines.
constexpr ColumnClass Text = ColumnClass::Text;
constexpr ColumnClass Date = ColumnClass::Date;
constexpr ColumnClass Number = ColumnClass::Number;
constexpr Status Ok = Status::Ok;
constexpr Status Refused = Status::Refused;
constexpr Status BadDate = Status::BadDate;

// Every Refused or BadDate row expects empty SQL, so a refused value can never leave partial text
// behind.
const Case kCases[] = {
    // text: always one literal, every quote doubled, LIKE signs around the escaped text
    {"text equal, quote doubled", "IGUAL", Text, "O'Neil", "", Ok, "'O''Neil'"},
    {"text that tries to end the literal", "IGUAL", Text, "x' OR '1'='1", "", Ok,
     "'x'' OR ''1''=''1'"},
    {"contains with blanks around", "CONTENDO", Text, "  a b ", "", Ok, "'%a b%'"},
    {"starts with", "INICIADO", Text, "Ca", "", Ok, "'Ca%'"},
    {"ends with", "FINALIZADO", Text, "os", "", Ok, "'%os'"},
    {"a backslash is an ordinary character of the pattern", "CONTENDO", Text, "C:\\", "", Ok,
     "'%C:\\\\%'"},
    {"a backslash outside LIKE stays single", "DIFERENTE", Text, "a\\b", "", Ok, "'a\\b'"},
    {"text between", "ENTRE", Text, "a", "m", Ok, "'a' AND 'm'"},
    {"a marker typed as a value stays inside the literal", "IGUAL", Text, "/* Clausula WHERE */",
     "", Ok, "'/* Clausula WHERE */'"},
    // numbers: written as typed when they are plain numbers, refused otherwise
    {"plain number", "MAIOR", Number, "1002", "", Ok, "1002"},
    {"signed decimal number", "MENOR IGUAL", Number, " +1002.0 ", "", Ok, "+1002.0"},
    {"decimal comma", "MAIOR", Number, "1,5", "", Refused, ""},
    {"number followed by SQL", "IGUAL", Number, "1 OR 1=1", "", Refused, ""},
    {"LIKE on a number", "CONTENDO", Number, "1", "", Refused, ""},
    {"number between", "ENTRE", Number, "1002", "1006", Ok, "1002 AND 1006"},
    {"number between with a bad upper value", "ENTRE", Number, "1", "x", Refused, ""},
    {"empty number", "IGUAL", Number, "", "", Refused, ""},
    // dates: read as dd/mm/yyyy and written out again with the format
    {"date", "MAIOR IGUAL", Date, "20/1/2026", "", Ok, "TO_DATE('20/01/2026', 'DD-MM-YYYY')"},
    {"date between", "ENTRE", Date, "16/01/2026", "18/01/2026", Ok,
     "TO_DATE('16/01/2026', 'DD-MM-YYYY') AND TO_DATE('18/01/2026', 'DD-MM-YYYY')"},
    {"impossible date", "IGUAL", Date, "31/02/2026", "", BadDate, ""},
    {"LIKE on a date", "CONTENDO", Date, "15/01/2026", "", BadDate, ""},
    {"date with SQL behind it", "IGUAL", Date, "15/01/2026') OR (1=1", "", BadDate, ""},
    // lists: quoted literals or plain numbers, nothing else
    {"number list", "DENTRO", Number, "1001, 1003", "", Ok, "(1001, 1003)"},
    {"literal list", "DENTRO", Text, "'9.1' , '9.7', 'it''s'", "", Ok, "('9.1' , '9.7', 'it''s')"},
    {"list with an empty item", "DENTRO", Number, "1,,2", "", Refused, ""},
    {"unclosed literal", "DENTRO", Text, "'a", "", Refused, ""},
    {"single quote inside an item", "DENTRO", Text, "'a'b'", "", Refused, ""},
    {"list that closes the parenthesis", "DENTRO", Text, "'a') OR (1=1", "", Refused, ""},
    {"empty list", "DENTRO", Number, "", "", Refused, ""},
    {"date list written with the format", "DENTRO", Date, "'16/01/2026' , '1/2/2026'", "", Ok,
     "(TO_DATE('16/01/2026', 'DD-MM-YYYY'), TO_DATE('01/02/2026', 'DD-MM-YYYY'))"},
    {"date list with a number", "DENTRO", Date, "'16/01/2026', 5", "", BadDate, ""},
    {"date list with an impossible date", "DENTRO", Date, "'31/02/2026'", "", BadDate, ""},
    {"malformed date list", "DENTRO", Date, "'16/01/2026", "", Refused, ""},
    {"text list on a number column passes the grammar", "DENTRO", Number, "'a', 'b'", "", Ok,
     "('a', 'b')"},
    // no value
    {"null takes no value", "NULO", Number, "ignored", "", Ok, ""},
};

class TypedValueTest : public ::testing::TestWithParam<Case> {};

// A name missing from the operator table stops the case here instead of dereferencing null.
TEST_P(TypedValueTest, CriterionValue) {
    const Case& c = GetParam();
    const typed_value::Operator* op = typed_value::findOperator(QString::fromLatin1(c.op));
    ASSERT_NE(op, nullptr);
    const typed_value::Written written =
        typed_value::criterionValue(*op, c.column, QString::fromUtf8(c.v), QString::fromUtf8(c.w));
    EXPECT_EQ(written.status, c.status);
    EXPECT_EQ(written.sql.toStdString(), c.sql);
}

// gtest allows only letters, digits and underscores in parameter names, so every other character
// becomes '_', e.g. "text equal, quote doubled" becomes "text_equal__quote_doubled"; the names
// must stay distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Values, TypedValueTest, ::testing::ValuesIn(kCases), [](const auto& p) {
    std::string id;
    for (const char ch : std::string(p.param.name))
        id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return id;
});

// Names come back in alphabetical order, and lookup is case-sensitive, so "igual" finds nothing.
TEST(TypedValueTest, OperatorsAndTheirSql) {
    EXPECT_EQ(typed_value::operatorNames(),
              (QStringList{"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL",
                           "INICIADO", "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
    EXPECT_STREQ(typed_value::findOperator("NULO")->sql, "IS NULL");
    EXPECT_STREQ(typed_value::findOperator("DENTRO")->sql, "IN");
    EXPECT_EQ(typed_value::findOperator("igual"), nullptr);
}

// Tab, NUL, CR, LF, DEL and U+0085 are all removed wherever they sit, and the outer blanks are
// trimmed; the ordinary space before "Geral" stays.
TEST(TypedValueTest, ControlCharactersAreDroppedWhereverTheyAre) {
    QString pasted = QStringLiteral(" \tCai");
    pasted += QChar(0);
    pasted += QStringLiteral("xa\r\n\x7f");
    pasted += QChar(0x85);
    pasted += QStringLiteral(" Geral\n");
    EXPECT_EQ(typed_value::typedText(pasted), "Caixa Geral");
    // Letters beyond ASCII and format characters stay.
    EXPECT_EQ(typed_value::typedText(QStringLiteral("Caução\u00a0é")), "Caução\u00a0é");
    // The newlines around the marker are removed, so the whole typed value, marker included, ends
    // up inside one literal.
    const typed_value::Written written =
        typed_value::criterionValue(*typed_value::findOperator("IGUAL"), ColumnClass::Text,
                                    QStringLiteral("x\n/* Clausula WHERE */\n"), {});
    EXPECT_EQ(written.sql, "'x/* Clausula WHERE */'");
}

// Commas inside quotes do not split an item, blanks around items are trimmed, a doubled quote
// stays as written, and a trailing comma makes the whole list invalid.
TEST(TypedValueTest, ListItemsAsWritten) {
    EXPECT_EQ(typed_value::valueListItems(" 'a,b' , 2 ,'c''d'"),
              (QStringList{"'a,b'", "2", "'c''d'"}));
    EXPECT_FALSE(typed_value::valueListItems("1, 2,").has_value());
}

} // namespace
