#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class ErrorMessage : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(1, 'Um')");
        exec(s_conn, "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, "
                     "descricao) VALUES (10, 1, 'Um')");
        exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, "
                     "data) VALUES (10, 1, '2026-03-02')");
    }

    static QString translate(const QString& raw) {
        return scalar(s_conn, "SELECT pkg_erro.mensagem_erro($1) mensagem", {raw});
    }
};

TEST_F(ErrorMessage, ServerFailuresReadAsTheUserText) {
    struct Case {
        const char* failingSql;
        QString shown;
    };
    const Case cases[] = {
        {"INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) "
         "VALUES (10, 2, 'Dois')",
         "Já existe um registro com esta chave; o registro não foi gravado.\n"
         "Restrição: fis0248_0005"},
        {"INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data) "
         "VALUES (99, 1, '2026-03-02')",
         "O registro se refere a um dado que não está cadastrado; o registro não foi gravado.\n"
         "Restrição: lancamento_contabil_historico_fk"},
        {"DELETE FROM orvik_fis.historico WHERE id_historico = 10",
         "O registro não pode ser excluído nem ter sua chave alterada: existem registros "
         "ligados a ele (lancamento_contabil)."},
        {"INSERT INTO orvik_fis.historico (id_historico, codigo_historico) VALUES (11, 3)",
         "O campo descricao é obrigatório."},
        {"UPDATE orvik_fis.lancamento_contabil SET documento = repeat('x', 41)",
         "O texto informado é maior que o permitido (até 40 caracteres)."},
        {"UPDATE orvik_fis.lancamento_contabil SET valor = 1e14",
         "O número informado é maior que o permitido para o campo."},
        {"INSERT INTO orvik_fis.filial VALUES (1, 1, 1, 1, 2)",
         "O valor informado não é aceito; o registro não foi gravado.\n"
         "Restrição: filial_coligada_ck"},
    };
    for (const Case& c : cases) {
        const QString raw = errorOf(s_conn, c.failingSql);
        ASSERT_FALSE(raw.isEmpty()) << c.failingSql;
        EXPECT_EQ(translate(raw), c.shown) << raw.toStdString();
    }
}

TEST_F(ErrorMessage, LostConnectionAndClientTexts) {
    // A session ended by the server, as its client library reports it.
    ScopedConnection victim(s_conninfo);
    const QString pid = scalar(victim, "SELECT pg_backend_pid()::text");
    exec(s_conn, "SELECT pg_terminate_backend(" + pid + ")");
    const QString lost = errorOf(victim, "SELECT 1");
    ASSERT_FALSE(lost.isEmpty());
    const QString connectionLost =
        "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.";
    EXPECT_EQ(translate(lost), connectionLost) << lost.toStdString();

    EXPECT_EQ(translate("server closed the connection unexpectedly\n\tThis probably means the "
                        "server terminated abnormally\n"),
              connectionLost);
    EXPECT_EQ(translate("no connection to the server\n"), connectionLost);
    EXPECT_EQ(translate("Update failed"),
              "O registro foi alterado ou excluído por outro usuário. Leia os dados novamente e "
              "repita a operação.");
}

// A captured text is copied as it stands: group references inside it are not replaced again.
TEST_F(ErrorMessage, CapturedTextIsCopiedAsItStands) {
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"ERROR:  update or delete on table \"t\" violates foreign key constraint \"y\" on "
         "table \"a\\1b\"",
         "O registro não pode ser excluído nem ter sua chave alterada: existem registros "
         "ligados a ele (a\\1b)."},
        {"ERROR:  insert or update on table \"x\" violates foreign key constraint \"a\\1\\2b\"",
         "O registro se refere a um dado que não está cadastrado; o registro não foi gravado.\n"
         "Restrição: a\\1\\2b"},
        {"ERROR:  null value in column \"\\\\1 %\" of relation \"r\"",
         "O campo \\\\1 % é obrigatório."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translate(c.raw), c.shown) << c.raw;
}

TEST_F(ErrorMessage, UnknownTextsPassUnchanged) {
    const QString ownRoutine =
        errorOf(s_conn, "SELECT pkg_inconsistencia_contabil.simula_ctb_online(1, 1)");
    ASSERT_TRUE(ownRoutine.contains("CTB_ONLINE"));
    EXPECT_EQ(translate(ownRoutine), ownRoutine);

    const QString division = errorOf(s_conn, "SELECT 1 / 0");
    EXPECT_EQ(translate(division), division);
    EXPECT_EQ(translate("Sequence X não existe!"), "Sequence X não existe!");
    EXPECT_EQ(scalar(s_conn, "SELECT pkg_erro.mensagem_erro(NULL)"), "<null>");
}

} // namespace
