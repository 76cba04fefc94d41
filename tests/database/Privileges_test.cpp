/*
 * Checks against a test database which reads, writes and routine calls a login working under the
 * orvik_user role is granted or refused. The suite setup seeds one company, one history and one
 * account through s_conn, so the user's writes have rows to refer to. Before each test a new
 * connection logs in as contador and takes the role. Allowed writes run in one transaction that is
 * rolled back, so the seed rows stay unchanged for later tests. Refusals are recognised by the
 * "permission denied" text in the error errorOf gives back.
 */
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// What a member of orvik_user may do once the library has enabled the role.
class Privileges : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        // Runs first so the base suite is ready before these inserts use s_conn.
        DatabaseSuite::SetUpTestSuite();
        // Company 1, history 10 and account 100 are the keys the later tests' inserts and routine
        // calls refer to.
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(1, 'Um')");
        exec(s_conn, "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, "
                     "descricao) VALUES (10, 1, 'Um')");
        exec(s_conn, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, "
                     "codigo_empresa, conta, descricao, classificacao) VALUES "
                     "(100, 1, 1, 'Caixa', '1')");
    }

    void SetUp() override {
        // Each test gets its own login, held by m_user until the fixture is destroyed.
        m_user = std::make_unique<ScopedConnection>(asUser(s_conninfo, "contador"));
        // From here on the session has only the role's grants, so each check measures orvik_user
        // and not contador's own rights.
        exec(*m_user, "SET ROLE orvik_user");
    }

    std::unique_ptr<ScopedConnection> m_user;
};

TEST_F(Privileges, ReadsEveryTableButTheRightsOfOthers) {
    const QStringList relations =
        rows(s_conn, "SELECT schemaname || '.' || tablename FROM pg_tables WHERE schemaname IN "
                     "('orvik', 'orvik_fis', 'orvik_fin', 'orvik_mat', 'orvik_ger', 'orvik_rh') "
                     "UNION ALL SELECT schemaname || '.' || viewname FROM pg_views "
                     "WHERE schemaname IN ('orvik', 'orvik_fis') ORDER BY 1");
    // Guards against an empty list, which would let the loop pass without checking anything.
    ASSERT_GT(relations.size(), 20);
    for (const QString& r : relations) {
        // Any error other than the expected denial, such as a missing column, also fails the else
        // branch below.
        const QString err = errorOf(*m_user, "SELECT * FROM " + r + " LIMIT 1");
        // The session work rows are read through their views, which show a session its own;
        // of the companies of users a login reads its own rows.
        if (r == "orvik.direito_usuario" || r == "orvik.orvik_session_linha" ||
            r == "orvik_fis.inconsistencia_contabilizacao_linha")
            EXPECT_TRUE(err.contains("permission denied")) << r.toStdString();
        else
            EXPECT_TRUE(err.isEmpty()) << r.toStdString() << ": " << err.toStdString();
    }
}

TEST_F(Privileges, WritesWhatTheScreensWriteAndNothingElse) {
    // Everything up to the ROLLBACK is undone, so the seeded rows and counts stay the same for
    // other tests.
    exec(*m_user, "BEGIN");
    exec(*m_user, "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, "
                  "id_historico, codigo_empresa, data) "
                  "VALUES (nextval('orvik_fis.sq_lancamento_contabil'), 10, 1, '2026-03-02')");
    // currval ties the item to the header inserted just before on this same session, so this must
    // follow that insert.
    exec(*m_user, "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
                  "id_lancamento_contabil, codigo_conta_contabil, tipo, valor) VALUES "
                  "(nextval('orvik_fis.sq_item_lancamento_contabil'), "
                  "currval('orvik_fis.sq_lancamento_contabil'), 100, 'D', 1)");
    // No WHERE clause, so the grant is checked on every item row the role can see.
    exec(*m_user, "UPDATE orvik_fis.item_lancamento_contabil SET valor = 2");
    exec(*m_user, "DELETE FROM orvik_fis.lancamento_contabil");
    exec(*m_user, "INSERT INTO orvik_fis.historico_icms (id_historico_icms, tipo) "
                  "VALUES (nextval('orvik_fis.sq_historico_icms'), 'D')");
    exec(*m_user, "UPDATE orvik_fis.historico_icms SET tipo = 'C'");
    exec(*m_user, "DELETE FROM orvik_fis.historico_icms");
    exec(*m_user, "INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa) "
                  "VALUES (1)");
    exec(*m_user, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    // The row is removed again on the next line by matching the same name prefix.
    exec(*m_user, "INSERT INTO orvik.orvik_session VALUES ('*BDE*LANGUAGE', 1, '1')");
    exec(*m_user, "DELETE FROM orvik.orvik_session WHERE name LIKE '*BDE*%'");
    exec(*m_user, "ROLLBACK");

    const char* refused[] = {
        "UPDATE orvik_fis.conta_contabil SET descricao = 'x'",
        "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) "
        "VALUES (11, 2, 'x')",
        "DELETE FROM orvik_fis.empresa",
        "UPDATE orvik.direito_usuario SET no_insert = 0",
        "INSERT INTO orvik.usuario_empresa VALUES ('contador', 1)",
        // The validation mark, the day counters and the day number are the server's.
        "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1",
        "INSERT INTO orvik_fis.sequencial_dia_lancamento VALUES (1, '2026-03-02', 999999)",
        "UPDATE orvik_fis.sequencial_dia_lancamento SET ultimo = 999999",
        "UPDATE orvik_fis.lancamento_contabil SET sequencial_dia = 999999",
    };
    // Each statement runs on its own outside a transaction, so one failure does not abort the rest
    // and hide their errors.
    for (const char* sql : refused)
        EXPECT_TRUE(errorOf(*m_user, sql).contains("permission denied")) << sql;
}

TEST_F(Privileges, RunsThePackageRoutines) {
    // set_empresa takes company 1, the one seeded for the suite.
    const char* calls[] = {
        "SELECT pkg_orvik.set_empresa(1)",
        "SELECT coalesce(pkg_orvik.get_no_insert(), 0), coalesce(pkg_orvik.get_no_update(), 0), "
        "coalesce(pkg_orvik.get_no_delete(), 0)",
        "SELECT orvik.set_nls_parameters()",
        "SELECT pkg_erro.mensagem_erro('Update failed')",
        "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()",
        "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()",
        "SELECT pkg_conta_contabil.possui_filhos(100)",
        "SELECT pkg_filial.empresa_filial(1, 0)",
        "SELECT pkg_lancamento_contabil.set_v_alteracao_item_lancamento(0)",
        "SELECT orvik_fin.valor_indice(1, LOCALTIMESTAMP)",
        "SELECT orvik.instr('1.1', '.', -1)",
    };
    // Google Test evaluates the streamed message only when the check fails, so the call is
    // repeated just to show its error.
    for (const char* sql : calls)
        EXPECT_TRUE(errorOf(*m_user, sql).isEmpty())
            << sql << ": " << errorOf(*m_user, sql).toStdString();
}

} // namespace
