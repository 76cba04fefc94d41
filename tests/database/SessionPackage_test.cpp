#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class SessionPackage : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(1, 'Um'), (2, 'Dois'), (3, 'Três')");
    }
};

TEST_F(SessionPackage, CurrentCompanyBelongsToItsSession) {
    ScopedConnection first(s_conninfo);
    ScopedConnection second(s_conninfo);
    EXPECT_EQ(scalar(first, "SELECT pkg_orvik.get_empresa()"), "<null>");

    // Bound as the client binds it: an untyped parameter.
    scalar(first, "SELECT pkg_orvik.set_empresa($1)", {"3"});
    scalar(second, "SELECT pkg_orvik.set_empresa($1)", {"2"});
    EXPECT_EQ(scalar(first, "SELECT pkg_orvik.get_empresa()"), "3");
    EXPECT_EQ(scalar(second, "SELECT pkg_orvik.get_empresa()"), "2");

    // It holds across later transactions and inside table queries.
    exec(first, "BEGIN");
    exec(first, "COMMIT");
    EXPECT_EQ(scalar(first, "SELECT razao_social FROM orvik_fis.empresa "
                            "WHERE codigo_empresa = pkg_orvik.get_empresa()"),
              "Três");

    exec(first, "SELECT pkg_orvik.set_empresa(NULL)");
    EXPECT_EQ(scalar(first, "SELECT pkg_orvik.get_empresa()"), "<null>");
}

TEST_F(SessionPackage, OnlyARegisteredCompanyBecomesTheSessionCompany) {
    ScopedConnection conn(asUser(s_conninfo, "contador"));
    exec(conn, "SET ROLE orvik_user");
    exec(conn, "SELECT pkg_orvik.set_empresa(2)");
    const struct {
        const char* empresa;
        const char* shown;
    } refused[] = {
        {"-5", "-5"}, {"0", "0"},     {"NaN", "NaN"}, {"1e20", "100000000000000000000"},
        {"4", "4"},   {"2.5", "2.5"},
    };
    for (const auto& c : refused) {
        const QString err =
            errorOf(conn, QString("SELECT pkg_orvik.set_empresa('%1')").arg(c.empresa));
        EXPECT_TRUE(err.startsWith(QString("ERROR:  Empresa %1 não cadastrada.\n").arg(c.shown)))
            << c.empresa << ": " << err.toStdString();
        // A refused company leaves the session company as it was.
        EXPECT_EQ(scalar(conn, "SELECT pkg_orvik.get_empresa()"), "2") << c.empresa;
    }
    exec(conn, "SELECT pkg_orvik.set_empresa(2.0)");
    EXPECT_EQ(scalar(conn, "SELECT pkg_orvik.get_empresa()"), "2");
}

// Like package variables, the session company and the item alteration mark keep the value last
// set, also when the transaction that set it is rolled back (wholly or to a savepoint).
TEST_F(SessionPackage, SessionVariablesSurviveARollback) {
    ScopedConnection conn(asUser(s_conninfo, "contador"));
    exec(conn, "SET ROLE orvik_user");
    const QString company = "SELECT pkg_orvik.get_empresa()";
    const QString mark = "SELECT pkg_lancamento_contabil.get_v_alteracao_item_lancamento()";

    exec(conn, "SELECT pkg_orvik.set_empresa(1), "
               "pkg_lancamento_contabil.set_v_alteracao_item_lancamento(1)");
    exec(conn, "BEGIN");
    exec(conn, "SELECT pkg_orvik.set_empresa(3), "
               "pkg_lancamento_contabil.set_v_alteracao_item_lancamento(0)");
    exec(conn, "ROLLBACK");
    EXPECT_EQ(scalar(conn, company), "3");
    EXPECT_EQ(scalar(conn, mark), "0");

    exec(conn, "BEGIN");
    exec(conn, "SAVEPOINT acao");
    exec(conn, "SELECT pkg_orvik.set_empresa(2), "
               "pkg_lancamento_contabil.set_v_alteracao_item_lancamento(7)");
    exec(conn, "ROLLBACK TO SAVEPOINT acao");
    EXPECT_EQ(scalar(conn, company), "2");
    EXPECT_EQ(scalar(conn, mark), "7");
    // A transaction that failed after setting them keeps them too.
    exec(conn, "SELECT pkg_orvik.set_empresa(1)");
    EXPECT_FALSE(errorOf(conn, "SELECT 1 / 0").isEmpty());
    exec(conn, "ROLLBACK");
    EXPECT_EQ(scalar(conn, company), "1");

    // Inside a table query.
    EXPECT_EQ(scalar(conn, "SELECT razao_social FROM orvik_fis.empresa "
                           "WHERE codigo_empresa = pkg_orvik.get_empresa()"),
              "Um");
}

TEST_F(SessionPackage, RightsComeFromTheLoginUserWithoutRegardToCase) {
    exec(s_conn, "INSERT INTO orvik.direito_usuario VALUES ('CONTADOR', 1, 0, NULL)");
    const QString getters = "SELECT pkg_orvik.get_no_insert(), pkg_orvik.get_no_update(), "
                            "pkg_orvik.get_no_delete()";

    ScopedConnection contador(asUser(s_conninfo, "contador"));
    EXPECT_EQ(rows(contador, getters), QStringList{"1|0|<null>"});
    // A library connection enables the role; the rights stay those of the person logged in.
    exec(contador, "SET ROLE orvik_user");
    EXPECT_EQ(rows(contador, getters), QStringList{"1|0|<null>"});

    // A user without a row gets null for every right.
    EXPECT_EQ(rows(s_conn, getters), QStringList{"<null>|<null>|<null>"});
}

TEST_F(SessionPackage, PermittedCompaniesFollowTheLoginUser) {
    exec(s_conn, "INSERT INTO orvik.usuario_empresa VALUES ('Contador', 2), ('contador', 3)");
    const QString list = "SELECT string_agg(codigo_empresa::text, ',' ORDER BY codigo_empresa) "
                         "FROM orvik.empresas_permitidas";

    ScopedConnection contador(asUser(s_conninfo, "contador"));
    EXPECT_EQ(scalar(contador, list), "2,3");
    exec(contador, "SET ROLE orvik_user");
    EXPECT_EQ(scalar(contador, list), "2,3");

    // No row: the user is not restricted.
    EXPECT_EQ(scalar(s_conn, list), "1,2,3");
}

TEST_F(SessionPackage, ItemAlterationMarkIsASessionVariable) {
    ScopedConnection first(s_conninfo);
    ScopedConnection second(s_conninfo);
    const QString get = "SELECT pkg_lancamento_contabil.get_v_alteracao_item_lancamento()";

    exec(first, "SELECT pkg_lancamento_contabil.set_v_alteracao_item_lancamento(1)");
    // The header editor's reset: the assignment, then a commit of the whole connection.
    exec(first, "BEGIN");
    exec(first, "SELECT pkg_lancamento_contabil.set_v_alteracao_item_lancamento(0)");
    exec(first, "COMMIT");
    EXPECT_EQ(scalar(first, get), "0");
    EXPECT_EQ(scalar(second, get), "<null>");
}

TEST_F(SessionPackage, LanguageParametersSetTheDateStyle) {
    ScopedConnection conn(s_conninfo);
    exec(conn, "SELECT orvik.set_nls_parameters()");
    EXPECT_EQ(scalar(conn, "SHOW datestyle"), "ISO, DMY");
    EXPECT_EQ(scalar(conn, "SELECT '2026-03-04'::date::text"), "2026-03-04");
}

} // namespace
