#include "platform/data/SqlText.h"
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>

using namespace platform::data;
using testsupport::scalar;

namespace {

TEST(SqlText, QuotesIdentifiersAndLiterals) {
    EXPECT_EQ(quoteIdentifier("Conta"), "\"Conta\"");
    EXPECT_EQ(quoteIdentifier("a\"b\"\""), "\"a\"\"b\"\"\"\"\"");
    EXPECT_EQ(quoteLiteral("O'Neil"), "'O''Neil'");
    EXPECT_EQ(quoteLiteral("x' OR '1'='1"), "'x'' OR ''1''=''1'");
    EXPECT_EQ(quoteLiteral("a\\'b"), "'a\\''b'");
    EXPECT_EQ(quoteLiteral(""), "''");
}

class SqlTextOnServer : public testsupport::DatabaseSuite {};

// The server reads back exactly the text that was quoted: nothing typed ends the literal or
// the name early.
TEST_F(SqlTextOnServer, ServerReadsQuotedTextAsWritten) {
    for (const QString text : {"O'Neil", "x' OR '1'='1", "a\\'b", "\"Conta Débito\"", "''"}) {
        const QString sql = "SELECT " + quoteLiteral(text) + " AS " + quoteIdentifier(text);
        EXPECT_EQ(scalar(s_conn, sql), text) << sql.toStdString();
    }
}

// A typed backslash is an ordinary character of the pattern; % and _ stay wildcards.
TEST_F(SqlTextOnServer, LikePatternKeepsBackslashesOrdinary) {
    struct Case {
        const char* value;
        const char* pattern;
        const char* matches;
    };
    const Case cases[] = {
        {"a\\b", "a\\b", "t"},      {"ab", "a\\b", "f"}, {"a\\%", "a\\%", "t"},
        {"a\\xyz", "a\\%", "t"},    {"a_b", "a_b", "t"}, {"axb", "a_b", "t"},
        {"C:\\dir", "%\\dir", "t"},
    };
    for (const Case& c : cases) {
        const QString sql = "SELECT " + quoteLiteral(QString::fromUtf8(c.value)) + " LIKE " +
                            quoteLiteral(escapeLikePattern(QString::fromUtf8(c.pattern)));
        EXPECT_EQ(scalar(s_conn, sql), c.matches) << sql.toStdString();
    }
}

} // namespace
