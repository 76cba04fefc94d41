/*
 * Tests the server routines that run with rights of their own: the posting run, the double-entry
 * write, the chart's structure validation and the day counters. Each test logs in as demo users
 * through the base suite's helpers, calls a routine for a company the login may not see and for
 * one it may, and checks the translated refusal and that the journal, the counters or the marks
 * stay as they were. The suite seeds two ICMS book rows, for companies 1 and 20, so a posting run
 * for either has something to generate. The tests share the suite's data, and most remove the
 * entries they add before ending.
 */
#include "tests/database/JournalGuardSuite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The server routines that work for a company: refused for a company the caller may not see,
// and the only way to the day counters and the accounts' validation mark.
class GuardedRoutines : public JournalGuardSuite {
protected:
    // Each book row has its own ICMS history with a debit and a credit account, so a run over
    // March 2026 turns it into one entry of two items, the count generated() reports.
    static void SetUpTestSuite() {
        JournalGuardSuite::SetUpTestSuite();
        exec(s_conn, R"SQL(
INSERT INTO orvik_fis.historico_icms (id_historico_icms, tipo, contabilizar,
    codigo_conta_contabil_debito, codigo_conta_contabil_credito, id_historico) VALUES
    (1, 'C', 1, 101, 102, 10), (2, 'C', 1, 201, 202, 10);
INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, especie, documento,
    id_historico_icms, valor_icms) VALUES
    (1, 1, '2026-03-02', 'NF-e', '101', 1, 100.00),
    (2, 20, '2026-03-02', 'NF-e', '201', 2, 50.00);
)SQL");
    }

    // Builds the run for the whole of March 2026, which holds both book rows dated 2026-03-02.
    static QString posting(const QString& empresa) {
        return "SELECT pkg_contabilizacao.gera_contabilizacao(" + empresa +
               ", 0, '2026-03-01', '2026-03-31', 0)";
    }

    // The generated entries: company, creating login, number of items.
    static QStringList generated() {
        // Origin 20 marks the entries the posting run writes; the left join keeps an entry without
        // items, counted as 0.
        return rows(s_conn, "SELECT l.codigo_empresa, l.usuario_criacao, "
                            "count(i.*) FROM orvik_fis.lancamento_contabil l "
                            "LEFT JOIN orvik_fis.item_lancamento_contabil i "
                            "USING (id_lancamento_contabil) WHERE l.origem = 20 "
                            "GROUP BY l.id_lancamento_contabil ORDER BY 1");
    }

    // Compared before and after the refused calls to show that no day number was taken.
    static QStringList counters() {
        return rows(s_conn, "SELECT codigo_empresa, data, ultimo "
                            "FROM orvik_fis.sequencial_dia_lancamento ORDER BY 1, 2");
    }

    static QString companyRefusal(const QString& empresa) {
        return "Você não tem permissão para trabalhar com a empresa " + empresa +
               "; nada foi gravado.";
    }
};

TEST_F(GuardedRoutines, PostingRunWorksOnlyForTheCallersCompanies) {
    const QStringList countersBefore = counters();
    for (const char* user : {"auditor", "contador"}) {
        auto conn = login(user);
        // 42501 is the SQLSTATE for insufficient privilege; the raw text names the company, and
        // its translation is the company refusal.
        EXPECT_EQ(sqlStateOf(*conn, posting("20")), "42501") << user;
        const QString error = errorOf(*conn, posting("20"));
        EXPECT_TRUE(error.contains("permission denied for company 20")) << error.toStdString();
        EXPECT_EQ(shown(error), companyRefusal("20"));
        // A refused run leaves nothing pending in the inconsistency table either.
        EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao"),
                  "0");
    }
    EXPECT_EQ(generated(), QStringList{});
    EXPECT_EQ(counters(), countersBefore);

    // Within its companies a login runs it as before; the entries carry the caller's login.
    for (const char* user : {"contador", "auditor"}) {
        auto conn = login(user);
        EXPECT_EQ(scalar(*conn, posting("1")), "1") << user;
        // After the second login's run only one company-1 entry remains, now with the auditor's
        // login, so a rerun over the same company and period replaces the earlier entry.
        EXPECT_EQ(generated(), QStringList{"1|" + QString(user) + "|2"});
    }
    // A login without company rows runs it for every company.
    auto integracao = login("integracao_ws", false);
    EXPECT_EQ(scalar(*integracao, posting("20")), "1");
    // Company 1's entry from the auditor stays; the run for company 20 adds its own.
    EXPECT_EQ(generated(), (QStringList{"1|auditor|2", "20|integracao_ws|2"}));
    // Removed so later tests start without generated entries.
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil WHERE origem = 20");
}

// The posting run works as the routines' owner, yet in the caller's session: what it leaves
// pending for the error road is found by the caller afterwards, and by no one else.
TEST_F(GuardedRoutines, TheRoutinesWorkInTheCallersSession) {
    // Marking account 102 invalid makes contador's run fail with the CTB_ONLINE error and leaves
    // the inconsistency pending in that session; the other session of the same login records
    // nothing, so only contador sees the row for account 102.
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 0 "
                 "WHERE codigo_conta_contabil = 102");
    auto contador = login("contador");
    auto other = login("contador");
    EXPECT_TRUE(errorOf(*contador, posting("1")).contains("CTB_ONLINE")) << "contador";
    exec(*contador, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    exec(*other, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(rows(*contador, "SELECT codigo_empresa, chave, documento "
                              "FROM orvik_fis.inconsistencia_contabilizacao"),
              QStringList{"1|102|1.2"});
    EXPECT_EQ(rows(*other, "SELECT * FROM orvik_fis.inconsistencia_contabilizacao"),
              QStringList{});
    // Clears the session's pending state and its row, then every mark is restored for the other
    // tests.
    exec(*contador, "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()");
    exec(*contador, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1");
}

TEST_F(GuardedRoutines, DoubleEntryWriteWorksOnlyForTheCallersCompanies) {
    const QString own = scalar(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                                       "codigo_empresa, data) VALUES (10, 1, '2026-03-04') "
                                       "RETURNING id_lancamento_contabil");
    const QString foreign = scalar(s_conn, "INSERT INTO orvik_fis.lancamento_contabil "
                                           "(id_historico, codigo_empresa, data) "
                                           "VALUES (10, 20, '2026-03-04') "
                                           "RETURNING id_lancamento_contabil");
    // Writes a 5.00 pair on branch 0, from account 1001 to 1002, into the given header for the
    // given company.
    const auto write = [](const QString& header, const QString& empresa) {
        return "SELECT pkg_lancamento_contabil.insere_partida_dobrada(0, 1001, 1002, 0, 0, 0, "
               "0, 0, 0, 5, " +
               header + ", " + empresa + ", 'D', 'C')";
    };
    const QStringList before = journal();
    for (const char* user : {"auditor", "contador"}) {
        auto conn = login(user);
        // The header's company, as the dialog passes it.
        const QString refused = errorOf(*conn, write(foreign, "20"));
        EXPECT_EQ(shown(refused), companyRefusal("20")) << refused.toStdString();
        // A permitted company with another company's header: the items' row security.
        const QString mixed = errorOf(*conn, write(foreign, "1"));
        // Company 1 passes the company guard, but the items would land under company 20's header,
        // so the row security of item_lancamento_contabil refuses them.
        EXPECT_TRUE(mixed.contains("for table \"item_lancamento_contabil\""))
            << mixed.toStdString();
        EXPECT_EQ(shown(mixed), "Você não tem permissão para gravar registros desta empresa; o "
                                "registro não foi gravado.")
            << mixed.toStdString();
    }
    EXPECT_EQ(journal(), before);

    auto auditor = login("auditor");
    // On its own company's header the auditor writes both items, the debit on account 101 and the
    // credit on 102.
    EXPECT_EQ(errorOf(*auditor, write(own, "1")), QString());
    EXPECT_EQ(rows(s_conn, "SELECT tipo, codigo_conta_contabil, valor "
                           "FROM orvik_fis.item_lancamento_contabil "
                           "WHERE id_lancamento_contabil = " +
                               own + " ORDER BY tipo DESC"),
              (QStringList{"D|101|5.00", "C|102|5.00"}));
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil IN (" +
                     own + ", " + foreign + ")");
}

// The validation judges the chart by every item, also those of entries the caller may not see:
// an account of the head company with postings of the affiliate and with a child is invalid
// for the auditor, who sees only the head company.
TEST_F(GuardedRoutines, StructureValidationWorksOnlyForTheCallersCompaniesAndSeesEveryItem) {
    // The affiliate's entry gives account 1.1 postings the auditor cannot see, and the new account
    // 1.1.01 gives it a child; every mark is then cleared to 0.
    const QString coligada = entry(10, "C10");
    exec(s_conn, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
                 "conta, descricao, classificacao) VALUES (103, 1, 1003, 'Caixa filha', "
                 "'1.1.01')");
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 0");
    const QString marks = "SELECT string_agg(classificacao || '=' || estrutura_valida, ' ' "
                          "ORDER BY classificacao) FROM orvik_fis.conta_contabil "
                          "WHERE codigo_empresa = ";

    auto auditor = login("auditor");
    const QString refused =
        errorOf(*auditor, "SELECT pkg_conta_contabil.AtualizaEstruturaValida(20, '1')");
    EXPECT_EQ(shown(refused), companyRefusal("20")) << refused.toStdString();
    // The refused call for company 20 leaves its marks at 0.
    EXPECT_EQ(scalar(s_conn, marks + "20"), "1=0 1.1=0 1.2=0");

    exec(*auditor, "SELECT pkg_conta_contabil.AtualizaEstruturaValida(1, '1')");
    // Only 1.1, with both postings and a child, stays invalid; the others become valid and one
    // inconsistency row names account 101.
    EXPECT_EQ(scalar(s_conn, marks + "1"), "1=1 1.1=0 1.1.01=1 1.2=1");
    EXPECT_EQ(rows(*auditor, "SELECT chave, descricao_erro "
                             "FROM orvik_fis.inconsistencia_contabilizacao"),
              QStringList{"101|Conta 1.1 possui lançamentos e contas inferiores."});

    // Removes the auditor's inconsistency row, the affiliate's entry and the child account, then
    // restores every mark.
    exec(*auditor, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    exec(s_conn,
         "DELETE FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = " + coligada);
    exec(s_conn, "DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil = 103");
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1");
}

// A login takes day numbers only by writing entries: the functions that take them, and the
// routines' bodies behind their guards, are not its to call.
TEST_F(GuardedRoutines, DayNumbersAreTakenOnlyByWritingEntries) {
    const struct {
        const char* call;
        const char* function;
    } calls[] = {
        {"SELECT orvik_fis.proximo_sequencial_dia(20, '2026-03-10', 999999)",
         "proximo_sequencial_dia"},
        {"SELECT * FROM orvik_fis.reserva_sequencial_dia(ARRAY[20], "
         "ARRAY['2026-03-10'::timestamp], ARRAY[999999])",
         "reserva_sequencial_dia"},
        {"SELECT pkg_contabilizacao.gera_contabilizacao_corpo(20, 0, '2026-03-01', "
         "'2026-03-31', 0)",
         "gera_contabilizacao_corpo"},
        {"SELECT pkg_conta_contabil.atualizaestruturavalida_corpo(20, '1')",
         "atualizaestruturavalida_corpo"},
    };
    // Each login is refused each of the four calls, with the function's name in the message, and
    // no counter moves.
    const QStringList before = counters();
    for (const char* user : {"auditor", "contador"}) {
        auto conn = login(user);
        for (const auto& c : calls)
            EXPECT_EQ(shown(errorOf(*conn, c.call)),
                      "Você não tem permissão para esta operação (" + QString(c.function) + ").")
                << user << ": " << c.call;
    }
    EXPECT_EQ(counters(), before);

    auto contador = login("contador");
    for (int i = 0; i < 2; ++i)
        exec(*contador, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                        "codigo_empresa, data) VALUES (10, 1, '2026-03-10 14:00')");
    // Two inserts on the same day take numbers 1 and 2 and leave the day's counter at 2; the rows
    // inserted at 14:00 are found by the bare date.
    EXPECT_EQ(rows(s_conn, "SELECT sequencial_dia FROM orvik_fis.lancamento_contabil "
                           "WHERE data = '2026-03-10' ORDER BY 1"),
              (QStringList{"1", "2"}));
    EXPECT_EQ(rows(s_conn, "SELECT codigo_empresa, ultimo FROM "
                           "orvik_fis.sequencial_dia_lancamento WHERE data = '2026-03-10'"),
              QStringList{"1|2"});
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil WHERE data = '2026-03-10'");
}

// Every routine that runs with rights of its own runs as a role that cannot log in, with a
// search path that a caller's schemas cannot enter.
TEST_F(GuardedRoutines, RoutinesWithRightsOfTheirOwnRunAsANonLoginOwner) {
    // Lists every function running with its owner's rights in the orvik and pkg_ schemas, the
    // underscore escaped so it matches literally, with its owner, whether the owner can log in and
    // its settings. All nine run as orvik_rotinas, which cannot log in, with search_path pinned to
    // pg_catalog, pg_temp, so a new routine of this kind has to be added to this list.
    EXPECT_EQ(rows(s_conn, "SELECT p.oid::regprocedure, r.rolname, r.rolcanlogin, p.proconfig "
                           "FROM pg_proc p JOIN pg_roles r ON r.oid = p.proowner "
                           "JOIN pg_namespace n ON n.oid = p.pronamespace "
                           "WHERE p.prosecdef AND (n.nspname LIKE 'orvik%' "
                           "OR n.nspname LIKE 'pkg\\_%') ORDER BY p.oid::regprocedure::text"),
              (QStringList{
                  "orvik.remove_linhas_sessoes_encerradas()|orvik_rotinas|f|{\"search_path="
                  "pg_catalog, pg_temp\"}",
                  "orvik.sessao_atual()|orvik_rotinas|f|{\"search_path=pg_catalog, pg_temp\"}",
                  "orvik_fis.lancamento_contabil_completa()|orvik_rotinas|f|{\"search_path="
                  "pg_catalog, pg_temp\"}",
                  "orvik_fis.lancamento_contabil_eleva_sequencial()|orvik_rotinas|f|{\"search_"
                  "path=pg_catalog, pg_temp\"}",
                  "pkg_conta_contabil.atualizaestruturavalida(numeric,text)|orvik_rotinas|f|{"
                  "\"search_path=pg_catalog, pg_temp\"}",
                  "pkg_contabilizacao.gera_contabilizacao(numeric,numeric,timestamp without time "
                  "zone,timestamp without time zone,numeric)|orvik_rotinas|f|{\"search_path="
                  "pg_catalog, pg_temp\"}",
                  "pkg_orvik.get_no_delete()|orvik_rotinas|f|{\"search_path=pg_catalog, "
                  "pg_temp\"}",
                  "pkg_orvik.get_no_insert()|orvik_rotinas|f|{\"search_path=pg_catalog, "
                  "pg_temp\"}",
                  "pkg_orvik.get_no_update()|orvik_rotinas|f|{\"search_path=pg_catalog, "
                  "pg_temp\"}",
              }));
}

} // namespace
