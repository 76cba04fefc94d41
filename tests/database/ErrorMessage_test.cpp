/*
 * Checks that the server function pkg_erro.mensagem_erro turns failure texts into the Portuguese
 * messages the users see. The suite seeds one company, one history and one entry that refers to
 * both, so tests can provoke duplicate-key, missing-reference and in-use failures against real
 * constraints. Each test provokes a failure and takes its text through errorOf, or its text and
 * SQLSTATE through failureOf, or writes a literal text, then passes it through one of the two
 * translate overloads. Unrecognised texts come back as given.
 */
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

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
        // The entry has to follow company 1 and history 10, which it refers to; it is what later
        // makes deleting history 10 fail and gives the UPDATE cases a row to fail on.
        exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, "
                     "data) VALUES (10, 1, '2026-03-02')");
    }

    // Passes the text alone, so only the function's text patterns can match; no SQLSTATE is known
    // to it.
    static QString translate(const QString& raw) {
        return scalar(s_conn, "SELECT pkg_erro.mensagem_erro($1) mensagem", {raw});
    }

    // A failure as the server reports it: its whole text and its SQLSTATE.
    struct Failure {
        QString text;
        QString sqlState;
    };
    // Runs the statement directly through libpq so the SQLSTATE can be read from the result next
    // to the message; unless the result is a fatal error both fields stay empty, and the result is
    // cleared on either path.
    static Failure failureOf(PGconn* conn, const QString& sql) {
        PGresult* r = PQexec(conn, sql.toUtf8().constData());
        Failure f;
        if (PQresultStatus(r) == PGRES_FATAL_ERROR) {
            f.text = QString::fromUtf8(PQresultErrorMessage(r));
            f.sqlState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        }
        PQclear(r);
        return f;
    }
    // Passes text and SQLSTATE, so a known SQLSTATE can choose the message whatever the text says.
    static QString translate(const Failure& f) {
        return scalar(s_conn, "SELECT pkg_erro.mensagem_erro($1, $2) mensagem",
                      {f.text, f.sqlState});
    }
};

TEST_F(ErrorMessage, ServerFailuresReadAsTheUserText) {
    struct Case {
        const char* failingSql;
        QString shown;
    };
    // The first case reuses the key 10 of the suite's history, the second refers to a history 99
    // that does not exist, the third deletes history 10 while the suite's entry refers to it; the
    // shown texts carry the constraint or referring table taken from the raw message.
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
        // Stops at a statement that unexpectedly succeeds, since an empty text would otherwise
        // reach translate.
        ASSERT_FALSE(raw.isEmpty()) << c.failingSql;
        EXPECT_EQ(translate(raw), c.shown) << raw.toStdString();
    }
}

TEST_F(ErrorMessage, LostConnectionAndClientTexts) {
    // A session ended by the server, as its client library reports it.
    ScopedConnection victim(s_conninfo);
    const QString pid = scalar(victim, "SELECT pg_backend_pid()::text");
    // The suite connection ends the victim's server process by its pid, so the victim's next
    // statement fails on the client side.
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

// Failures the server names by their SQLSTATE read in Portuguese, whatever language the server
// writes its own text in.
TEST_F(ErrorMessage, FailuresNamedByTheirSqlstateReadAsTheUserText) {
    // This second session holds a lock on history 10 until the ROLLBACK below, so the lock_timeout
    // case on the suite connection waits 20 ms and fails.
    ScopedConnection other(s_conninfo);
    exec(other, "BEGIN");
    exec(other, "SELECT 1 FROM orvik_fis.historico WHERE id_historico = 10 FOR UPDATE");
    const QString deadlock =
        "A operação esperava por dados que outro usuário também esperava e foi interrompida. "
        "Repita a operação.";
    // The timeout case sleeps a second under a 20 ms limit; the cancel case cancels its own
    // backend, which interrupts the sleep in the same statement.
    const struct {
        const char* failingSql;
        QString shown;
    } cases[] = {
        {"SET statement_timeout = '20ms'; SELECT pg_sleep(1)",
         "A operação demorou mais que o tempo permitido e foi cancelada. Tente novamente."},
        {"SELECT pg_cancel_backend(pg_backend_pid()), pg_sleep(1)", "A operação foi cancelada."},
        {"SET lock_timeout = '20ms'; "
         "SELECT 1 FROM orvik_fis.historico WHERE id_historico = 10 FOR UPDATE",
         "O registro está em uso por outro usuário e não foi liberado a tempo. Tente novamente "
         "em instantes."},
        {"DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'serialization_failure', MESSAGE = "
         "'could not serialize access due to concurrent update'; END $$",
         "Outro usuário alterou os mesmos dados ao mesmo tempo; a operação não foi concluída. "
         "Repita a operação."},
        {"DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'deadlock_detected', MESSAGE = "
         "'deadlock detected'; END $$",
         deadlock},
        {"SELECT codigo_historico FROM orvik_fis.historico WHERE codigo_historico = 'abc'",
         "O valor informado não é um número válido."},
        {"SELECT CAST('x' AS boolean)", "O valor informado não é válido para o campo."},
        // The server in another language: the SQLSTATE alone decides.
        {"DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'deadlock_detected', MESSAGE = "
         "'impasse detectado'; END $$",
         deadlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingSql);
        const Failure f = failureOf(s_conn, c.failingSql);
        // Resets both timeouts after each case so a 20 ms limit left by one case cannot cut short
        // the following statements, translate included.
        exec(s_conn, "RESET statement_timeout; RESET lock_timeout");
        ASSERT_FALSE(f.text.isEmpty());
        EXPECT_EQ(translate(f), c.shown)
            << f.sqlState.toStdString() << " " << f.text.toStdString();
    }
    exec(other, "ROLLBACK");

    // Each statement after a failure inside a transaction.
    exec(s_conn, "BEGIN");
    failureOf(s_conn, "SELECT 1 / 0");
    const Failure aborted = failureOf(s_conn, "SELECT 1");
    // The ROLLBACK has to come before translate, which runs on this same connection and would
    // itself fail inside the aborted transaction.
    exec(s_conn, "ROLLBACK");
    EXPECT_EQ(translate(aborted),
              "Um erro anterior interrompeu a transação em andamento; a operação não foi "
              "concluída. Repita a operação.")
        << aborted.text.toStdString();

    // Without its SQLSTATE a message is matched by the patterns alone.
    EXPECT_EQ(translate(aborted.text), aborted.text);
}

// A captured text is copied as it stands: group references inside it are not replaced again.
TEST_F(ErrorMessage, CapturedTextIsCopiedAsItStands) {
    // Each name carries backslash-digit sequences, and the expected message holds the same
    // characters: the table a\1b appears as (a\1b), not as any captured group.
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
    // Checks first that the routine failed with its own text, so the identity below is tested on a
    // real message.
    ASSERT_TRUE(ownRoutine.contains("CTB_ONLINE"));
    EXPECT_EQ(translate(ownRoutine), ownRoutine);

    const QString division = errorOf(s_conn, "SELECT 1 / 0");
    EXPECT_EQ(translate(division), division);
    EXPECT_EQ(translate("Sequence X não existe!"), "Sequence X não existe!");
    // A SQL NULL argument returns NULL, which scalar renders as <null>.
    EXPECT_EQ(scalar(s_conn, "SELECT pkg_erro.mensagem_erro(NULL)"), "<null>");
}

} // namespace
