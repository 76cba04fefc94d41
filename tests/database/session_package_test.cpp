#include "tests/database/ScopedConnection.h"
#include "tests/database/SqlHelpers.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using dbtest::asUser;
using dbtest::rows;
using dbtest::ScopedConnection;
using dbtest::value;
using testsupport::exec;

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
    EXPECT_EQ(value(first, "SELECT pkg_orvik.get_empresa()"), std::nullopt);

    // Bound as the client binds it: an untyped parameter.
    value(first, "SELECT pkg_orvik.set_empresa($1)", {"3"});
    value(second, "SELECT pkg_orvik.set_empresa($1)", {"7"});
    EXPECT_EQ(value(first, "SELECT pkg_orvik.get_empresa()"), "3");
    EXPECT_EQ(value(second, "SELECT pkg_orvik.get_empresa()"), "7");

    // It holds across later transactions and inside table queries.
    exec(first, "BEGIN");
    exec(first, "COMMIT");
    EXPECT_EQ(value(first, "SELECT razao_social FROM orvik_fis.empresa "
                           "WHERE codigo_empresa = pkg_orvik.get_empresa()"),
              "Três");

    exec(first, "SELECT pkg_orvik.set_empresa(NULL)");
    EXPECT_EQ(value(first, "SELECT pkg_orvik.get_empresa()"), std::nullopt);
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
    EXPECT_EQ(value(contador, list), "2,3");
    exec(contador, "SET ROLE orvik_user");
    EXPECT_EQ(value(contador, list), "2,3");

    // No row: the user is not restricted.
    EXPECT_EQ(value(s_conn, list), "1,2,3");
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
    EXPECT_EQ(value(first, get), "0");
    EXPECT_EQ(value(second, get), std::nullopt);
}

TEST_F(SessionPackage, LanguageParametersSetTheDateStyle) {
    ScopedConnection conn(s_conninfo);
    exec(conn, "SELECT orvik.set_nls_parameters()");
    EXPECT_EQ(value(conn, "SHOW datestyle"), "ISO, DMY");
    EXPECT_EQ(value(conn, "SELECT '2026-03-04'::date::text"), "2026-03-04");
}

} // namespace
