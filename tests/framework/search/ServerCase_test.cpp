/*
 * Checks that server_case::upper and server_case::lower give, for each sample text, exactly the
 * string the PostgreSQL server returns from its own upper() and lower(). Each sample goes to the
 * server as a bound parameter on the suite's connection s_conn, and the two results are compared
 * as std::string so a mismatch prints readably.
 */
#include "framework/search/ServerCase.h"
#include "tests/framework/search/SearchSuite.h"

#include <QStringList>
#include <libpq-fe.h>

namespace {

class ServerCaseTest : public SearchSuite {
protected:
    // upper($1) or lower($1) on the test database, whose collation is the cluster's C.UTF-8.
    static QString onServer(const char* function, const QString& text) {
        const QByteArray value = text.toUtf8();
        const char* values[] = {value.constData()};
        // Only the function name is spliced into the statement; the text travels as parameter $1,
        // so quotes and backslashes in the last sample reach the server unchanged.
        const QByteArray sql = QByteArray("SELECT ") + function + "($1::text)";
        PGresult* r =
            PQexecParams(s_conn, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        // The value is read from row 0, column 0 and turned into a QString before PQclear frees
        // the result it points into.
        const QString result = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return result;
    }
};

TEST_F(ServerCaseTest, EachCharacterAsTheServerConvertsIt) {
    const QStringList texts = {
        QStringLiteral("straße"),
        QStringLiteral("STRASSE"),
        QStringLiteral("İstanbul ıi"),
        QStringLiteral("ﬁnanças ﬂ ﬀ"),
        QStringLiteral("ǅemal ǆ Ǆ"),
        QStringLiteral("ŉ ΐ ΰ"),
        QStringLiteral("ΟΔΟΣ Ὀδυσσεύς"),
        QStringLiteral("Caução Ações Éé çÇ ñ"),
        QStringLiteral("ǰ ẞ µ ſ ᾳ ᾀ ᾈ ῃ ῳ ᾼ"),
        QStringLiteral("a1_%\\'x"),
    };
    // Each text is printed on failure, so the failing sample can be seen.
    for (const QString& text : texts) {
        EXPECT_EQ(server_case::upper(text).toStdString(), onServer("upper", text).toStdString())
            << text.toStdString();
        EXPECT_EQ(server_case::lower(text).toStdString(), onServer("lower", text).toStdString())
            << text.toStdString();
    }
    // Pinned apart from the server: upper keeps ß as ß rather than turning it into SS, and
    // accented letters get their capitals.
    EXPECT_EQ(server_case::upper(QStringLiteral("straße")), QStringLiteral("STRAßE"));
    EXPECT_EQ(server_case::upper(QStringLiteral("ação")), QStringLiteral("AÇÃO"));
}

} // namespace
