#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace testsupport;

namespace {

// The posting run over the ICMS books: company 1 heads the plain branches 2 (row 1) and 3
// (row 2) and the affiliate 10 (row 3); company 20 heads branch 21 (row 4). Every test starts
// from the same book lines and no generated entry.
class PostingRun : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        const char* setup[] = {
            "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Um'), "
            "(2, 'Dois'), (3, 'Três'), (10, 'Dez'), (20, 'Vinte'), (21, 'Vinte e um')",
            "INSERT INTO orvik_fis.filial VALUES (1, 1, 2, 2, 0), (2, 1, 3, 3, 0), "
            "(3, 1, 10, 10, 1), (4, 20, 21, 2, 0)",
            "INSERT INTO orvik_fis.origem VALUES (0, 'Manual'), (1, 'Faturamento'), "
            "(20, 'Livros Fiscais - ICMS'), (99, 'Integração WS')",
            "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) VALUES "
            "(10, 1, 'Compra'), (20, 2, 'Venda')",
            "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
            "descricao, classificacao, ativa, possui_centro_custo, estrutura_valida) VALUES "
            "(11, 1, 11, 'Ativo', '1', 1, 0, 1), (12, 1, 12, 'ICMS a recuperar', '1.1', 1, 0, 1), "
            "(21, 1, 21, 'Passivo', '2', 1, 0, 1), (22, 1, 22, 'ICMS a recolher', '2.1', 1, 0, "
            "1), "
            "(31, 1, 31, 'Despesa', '3', 1, 0, 1), (32, 1, 32, 'ICMS sobre vendas', '3.1', 1, 0, "
            "1), (33, 1, 33, 'Antiga', '3.2', 0, 0, 1), (34, 1, 34, 'Rateada', '3.3', 1, 1, 1), "
            "(201, 20, 1, 'Outra', '1', 1, 0, 1)",
            // Histories: 1 and 2 post; 3 is not posted; 4..11 each have one problem.
            "INSERT INTO orvik_fis.historico_icms (id_historico_icms, tipo, contabilizar, "
            "codigo_conta_contabil_debito, codigo_conta_contabil_credito, id_historico) VALUES "
            "(1, 'C', 1, 12, 22, 10), (2, 'D', 1, 32, 22, 20), (3, 'T', NULL, 12, 22, 10), "
            "(4, 'D', 1, NULL, 22, 20), (5, 'D', 1, 32, NULL, 20), (6, 'D', 1, 32, 22, NULL), "
            "(7, 'D', 1, 201, 22, 20), (8, 'D', 1, 32, 33, 20), (9, 'D', 1, 11, 22, 20), "
            "(10, 'D', 1, 34, 22, 20), (11, 'D', 0, 32, 22, 20)",
            "INSERT INTO orvik_fis.configuracao_exercicio VALUES "
            "(1, 1, '2025', '2025-01-01', '2025-12-31', 'E'), "
            "(2, 10, '2025', '2025-01-01', '2025-12-31', 'E')",
            "INSERT INTO orvik_fis.encerramento_exercicio VALUES "
            "(1, 1, '2025-12-31', '2026-01-10'), (2, 2, '2025-12-31', NULL)",
        };
        for (const char* sql : setup)
            exec(s_conn, sql);
    }

    void SetUp() override {
        exec(s_conn, "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()");
        exec(s_conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
        exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil");
        exec(s_conn, "DELETE FROM orvik_fis.sequencial_dia_lancamento");
        exec(s_conn, "DELETE FROM orvik_fis.livro_icms");
        exec(s_conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1");
        // March 2026: the head office, both branches and the affiliate; a history that is not
        // posted, a line without value, and a line of another month.
        exec(s_conn, "INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, "
                     "especie, documento, id_historico_icms, valor_icms) VALUES "
                     "(1, 1, '2026-03-02', 'NF-e', '101', 1, 100.00), "
                     "(2, 1, '2026-03-02', 'NF-e', '102', 2, 250.50), "
                     "(3, 2, '2026-03-03', 'NF-e', '201', 2, 80.00), "
                     "(4, 3, '2026-03-31', 'NF-e', '301', 1, 40.25), "
                     "(5, 10, '2026-03-05', 'CT-e', '1001', 2, 60.00), "
                     "(6, 1, '2026-03-06', 'NF-e', '103', 3, 999.00), "
                     "(7, 1, '2026-03-06', 'NF-e', '104', 2, 0.00), "
                     "(8, 1, '2026-04-01', 'NF-e', '105', 2, 75.00)");
    }

    static QString run(PGconn* conn, const QString& empresa, const QString& filial,
                       const QString& origem = "0", const QString& inicio = "2026-03-01",
                       const QString& fim = "2026-03-31 00:00:00") {
        return scalar(conn, "SELECT pkg_contabilizacao.gera_contabilizacao($1, $2, $3, $4, $5)",
                      {empresa, filial, inicio, fim, origem});
    }

    // Each generated entry: company, day, document, value, then its items as type:account:branch.
    static QStringList entries(PGconn* conn) {
        return rows(conn,
                    "SELECT l.codigo_empresa, to_char(l.data, 'DD'), l.documento, l.valor, "
                    "l.id_historico, string_agg(i.tipo || ':' || i.codigo_conta_contabil || "
                    "':' || coalesce(i.id_filial::text, '-') || ':' || i.valor, ' ' "
                    "ORDER BY i.tipo DESC) "
                    "FROM orvik_fis.lancamento_contabil l "
                    "JOIN orvik_fis.item_lancamento_contabil i USING (id_lancamento_contabil) "
                    "WHERE l.origem = 20 GROUP BY l.id_lancamento_contabil "
                    "ORDER BY l.codigo_empresa, l.data, l.documento");
    }

    static QStringList problems(PGconn* conn) {
        return rows(conn, "SELECT codigo_empresa, chave, especie, documento, descricao_erro "
                          "FROM orvik_fis.inconsistencia_contabilizacao ORDER BY chave, "
                          "descricao_erro");
    }

    static void manualEntry(const QString& origem, const QString& filial) {
        exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, "
                     "id_historico, codigo_empresa, data, origem) VALUES "
                     "(nextval('orvik_fis.sq_lancamento_contabil'), 10, 1, '2026-03-02', " +
                         origem + ")");
        exec(s_conn, "INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, "
                     "codigo_conta_contabil, id_filial, tipo, valor) VALUES "
                     "(currval('orvik_fis.sq_lancamento_contabil'), 12, " +
                         filial + ", 'D', 1)");
    }
};

TEST_F(PostingRun, BadArgumentsAreRefusedWithPlainTexts) {
    const struct {
        QStringList args; // company, branch key, first day, last day, origin
        QString text;
    } cases[] = {
        {{QString(), "0", "2026-03-01", "2026-03-31", "0"}, "Empresa não informada."},
        {{"1", QString(), "2026-03-01", "2026-03-31", "0"}, "Filial não informada."},
        {{"1", "0", QString(), "2026-03-31", "0"}, "Período inicial e/ou final não informado."},
        {{"1", "0", "2026-03-01", QString(), "0"}, "Período inicial e/ou final não informado."},
        {{"1", "0", "2026-03-01", "2026-03-31", QString()}, "Origem não informada."},
        {{"1", "0", "2026-03-02", "2026-03-01 23:59:59", "0"},
         "Período inicial não pode ser maior que o final."},
        {{"77", "0", "2026-03-01", "2026-03-31", "0"}, "Empresa 77 não cadastrada."},
        {{"1", "0", "2026-03-01", "2026-03-31", "77"}, "Origem 77 não cadastrada."},
        {{"1", "4", "2026-03-01", "2026-03-31", "0"}, "Filial 4 não pertence à empresa 1."},
        {{"1", "5", "2026-03-01", "2026-03-31", "0"}, "Filial 5 não pertence à empresa 1."},
        {{"10", "2", "2026-03-01", "2026-03-31", "0"}, "Filial 2 não pertence à empresa 10."},
        {{"2", "0", "2026-03-01", "2026-03-31", "0"},
         "A empresa 2 é filial da empresa 1: a contabilização é processada pela empresa 1."},
    };
    for (const auto& c : cases) {
        std::string err;
        try {
            scalar(s_conn, "SELECT pkg_contabilizacao.gera_contabilizacao($1, $2, $3, $4, $5)",
                   c.args);
        } catch (const std::runtime_error& e) {
            err = e.what();
        }
        EXPECT_NE(err.find("ERROR:  " + c.text.toStdString() + "\n"), std::string::npos)
            << c.args.join(',').toStdString() << ": " << err;
    }
    EXPECT_EQ(entries(s_conn), QStringList{});
}

TEST_F(PostingRun, EachLineBecomesABalancedEntryOnItsEstablishment) {
    EXPECT_EQ(run(s_conn, "1", "0"), "4");
    EXPECT_EQ(entries(s_conn), (QStringList{"1|02|101|100.00|10|D:12:-:100.00 C:22:-:100.00",
                                            "1|02|102|250.50|20|D:32:-:250.50 C:22:-:250.50",
                                            "1|03|201|80.00|20|D:32:1:80.00 C:22:1:80.00",
                                            "1|31|301|40.25|10|D:12:2:40.25 C:22:2:40.25"}));
    EXPECT_EQ(problems(s_conn), QStringList{});
    // Running again, the entries take the numbers of those they replace; a line more takes the
    // next number after the entries the day already has.
    manualEntry("0", "NULL");
    exec(s_conn, "INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, "
                 "especie, documento, id_historico_icms, valor_icms) VALUES "
                 "(9, 1, '2026-03-02', 'NF-e', '106', 1, 5.00)");
    EXPECT_EQ(run(s_conn, "1", "1"), "3");
    EXPECT_EQ(rows(s_conn, "SELECT origem, documento, sequencial_dia "
                           "FROM orvik_fis.lancamento_contabil "
                           "WHERE data = '2026-03-02' ORDER BY sequencial_dia"),
              (QStringList{"20|101|1", "20|102|2", "0|<null>|3", "20|106|4"}));

    // The affiliate posts its own book on its own branch row, to its head company's accounts;
    // a plain branch key and the head office key post only that establishment.
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil");
    EXPECT_EQ(run(s_conn, "10", "4"), "1");
    EXPECT_EQ(run(s_conn, "1", "3"), "1");
    EXPECT_EQ(entries(s_conn), (QStringList{"1|31|301|40.25|10|D:12:2:40.25 C:22:2:40.25",
                                            "10|05|1001|60.00|20|D:32:3:60.00 C:22:3:60.00"}));
}

TEST_F(PostingRun, EachProblemIsOneInconsistencyRowOfTheSession) {
    exec(s_conn, "INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, "
                 "especie, documento, id_historico_icms, valor_icms) VALUES "
                 "(40, 1, '2026-03-10', 'NF-e', 'P4', 4, 1), (50, 1, '2026-03-10', 'NF-e', 'P5', "
                 "5, 1), (60, 2, '2026-03-10', 'NF-e', 'P6', 6, 1), (70, 1, '2026-03-10', 'NF-e', "
                 "'P7', 7, 1), (80, 1, '2026-03-10', 'NF-e', 'P8', 8, 1), (90, 1, '2026-03-10', "
                 "'NF-e', 'P9', 9, 1), (100, 1, '2026-03-10', 'NF-e', 'P10', 10, 1), "
                 "(110, 1, '2026-03-10', 'NF-e', 'P11', 11, 1), (120, 3, '2026-03-10', 'NF-e', "
                 "'P12', 2, -5)");
    EXPECT_EQ(run(s_conn, "1", "0"), "4");
    EXPECT_EQ(problems(s_conn),
              (QStringList{
                  "1|40|NF-e|P4|Histórico de ICMS sem conta contábil de débito.",
                  "1|50|NF-e|P5|Histórico de ICMS sem conta contábil de crédito.",
                  "2|60|NF-e|P6|Histórico de ICMS sem histórico contábil.",
                  "1|70|NF-e|P7|Conta contábil de débito 1 fora do plano de contas da empresa 1.",
                  "1|80|NF-e|P8|Conta contábil de crédito 33 inativa.",
                  "1|90|NF-e|P9|Conta contábil de débito 11 possui contas inferiores.",
                  "1|100|NF-e|P10|Conta contábil de débito 34 exige objeto de custo.",
                  "3|120|NF-e|P12|Valor do ICMS negativo.",
              }));
    EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM orvik_fis.lancamento_contabil "
                             "WHERE data = '2026-03-10'"),
              "0");
    // The rows are the session's own.
    ScopedConnection other(s_conninfo);
    EXPECT_EQ(problems(other), QStringList{});
}

TEST_F(PostingRun, RunningAgainReplacesOnlyTheRunsOwnEntries) {
    manualEntry("0", "NULL");
    manualEntry("99", "1");
    manualEntry("1", "NULL");
    EXPECT_EQ(run(s_conn, "1", "0"), "4");
    const QStringList first = entries(s_conn);
    EXPECT_EQ(run(s_conn, "1", "0"), "4");
    EXPECT_EQ(entries(s_conn), first);
    EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM orvik_fis.lancamento_contabil"), "7");

    // A branch key replaces that branch's entries only; an origin the run does not generate
    // neither writes nor deletes anything.
    exec(s_conn, "UPDATE orvik_fis.livro_icms SET valor_icms = 81 WHERE id_livro_icms = 3");
    exec(s_conn, "UPDATE orvik_fis.livro_icms SET valor_icms = 101 WHERE id_livro_icms = 1");
    EXPECT_EQ(run(s_conn, "1", "2"), "1");
    EXPECT_EQ(run(s_conn, "1", "0", "1"), "0");
    EXPECT_EQ(run(s_conn, "1", "0", "99"), "0");
    EXPECT_EQ(entries(s_conn),
              (QStringList{first[0], first[1], "1|03|201|81.00|20|D:32:1:81.00 C:22:1:81.00",
                           first[3]}));
    EXPECT_EQ(rows(s_conn, "SELECT origem, count(*) FROM orvik_fis.lancamento_contabil "
                           "GROUP BY origem ORDER BY origem"),
              (QStringList{"0|1", "1|1", "20|4", "99|1"}));
    // A one-day period replaces that day's entries only.
    EXPECT_EQ(run(s_conn, "1", "0", "20", "2026-03-03", "2026-03-03"), "1");
    EXPECT_EQ(entries(s_conn).size(), 4);
}

// Day numbers have six digits. Runs again and again over a day near the last number keep
// working on the numbers of the entries they replace; a day whose numbers are all given stops
// the run with its own text, and the run writes nothing.
TEST_F(PostingRun, RunningAgainReusesTheDayNumbersAndAFullDayStopsTheRun) {
    exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data, "
                 "sequencial_dia) VALUES (10, 1, '2026-03-02', 999997)");
    const QString numbers = "SELECT string_agg(to_char(data, 'DD') || ':' || coalesce(documento, "
                            "'-') || ':' || sequencial_dia, ' ' ORDER BY data, sequencial_dia) "
                            "FROM orvik_fis.lancamento_contabil WHERE codigo_empresa = 1";
    const QString first = "02:-:999997 02:101:999998 02:102:999999 03:201:1 31:301:1";
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(run(s_conn, "1", "0"), "4") << round;
        EXPECT_EQ(scalar(s_other, numbers).toStdString(), first.toStdString()) << round;
    }
    const QStringList posted = entries(s_other);

    // One line more on the full day: no number is left for it.
    exec(s_conn, "INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, "
                 "especie, documento, id_historico_icms, valor_icms) VALUES "
                 "(9, 1, '2026-03-02', 'NF-e', '106', 1, 5.00), "
                 "(10, 1, '2026-03-04', 'NF-e', '107', 1, 6.00)");
    const QString err = errorOf(s_conn, "SELECT pkg_contabilizacao.gera_contabilizacao(1, 0, "
                                        "'2026-03-01', '2026-03-31', 0)");
    EXPECT_TRUE(err.startsWith(QString::fromUtf8("ERROR:  Limite de lançamentos do dia "
                                                 "atingido.\n")))
        << err.toStdString();
    EXPECT_EQ(scalar(s_other, numbers).toStdString(), first.toStdString());
    EXPECT_EQ(entries(s_other), posted);
    EXPECT_EQ(scalar(s_other, "SELECT max(ultimo) FROM orvik_fis.sequencial_dia_lancamento "
                              "WHERE codigo_empresa = 1 AND data = '2026-03-04'"),
              "<null>");
    EXPECT_EQ(problems(s_conn), QStringList{});
}

// Book documents hold 60 characters, entry documents 40: a longer one is the line's problem.
TEST_F(PostingRun, ABookDocumentTooLongForTheEntryIsReportedAndTheOtherLinesPost) {
    const QString forty(40, QChar('D'));
    const QString fortyOne = "NF-" + QString(38, QChar('9'));
    const QString sixty = QString::fromUtf8("Ç") + QString(59, QChar('x'));
    exec(s_conn, "INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, "
                 "especie, documento, id_historico_icms, valor_icms) VALUES "
                 "(20, 1, '2026-03-09', 'NF-e', '" +
                     forty +
                     "', 1, 1), "
                     "(21, 2, '2026-03-09', 'NF-e', '" +
                     fortyOne +
                     "', 1, 2), "
                     "(22, 1, '2026-03-09', 'CT-e', '" +
                     sixty + "', 2, -3)");
    EXPECT_EQ(run(s_conn, "1", "0"), "5");
    EXPECT_EQ(problems(s_conn),
              (QStringList{
                  "2|21|NF-e|" + fortyOne +
                      QString::fromUtf8("|Documento com 41 caracteres; o documento do lançamento "
                                        "contábil aceita até 40."),
                  "1|22|CT-e|" + sixty +
                      QString::fromUtf8("|Documento com 60 caracteres; o documento do lançamento "
                                        "contábil aceita até 40."),
                  "1|22|CT-e|" + sixty + "|Valor do ICMS negativo.",
              }));
    EXPECT_EQ(scalar(s_conn, "SELECT string_agg(DISTINCT to_char(data, 'DD/MM/YYYY'), ',') "
                             "FROM orvik_fis.inconsistencia_contabilizacao"),
              "09/03/2026");
    EXPECT_EQ(rows(s_other, "SELECT to_char(data, 'DD'), documento "
                            "FROM orvik_fis.lancamento_contabil ORDER BY data, documento"),
              (QStringList{"02|101", "02|102", "03|201", "09|" + forty, "31|301"}));
}

TEST_F(PostingRun, ClosingOrUnvalidatedChartStopsTheRunWithPendingRows) {
    // The affiliate's fiscal year 2025 has a closing in force; the head company's was cancelled.
    EXPECT_EQ(run(s_conn, "1", "0", "0", "2025-12-01", "2026-03-31"), "4");
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil");
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 0 WHERE conta = 22");
    const struct {
        const char* empresa;
        const char* filial;
        const char* inicio;
        QStringList pending;
    } cases[] = {
        {"10",
         "4",
         "2025-12-31",
         {"10|22|PLANO DE CONTAS|2.1|Conta contábil 22 (2.1) do plano de contas da empresa 1 com "
          "a estrutura não validada.",
          "10|<null>|<null>|2025|Existe um processamento de encerramento do exercício nessa data "
          "que impede de processar a contabilidade. E necessário cancela-lo para prosseguir com "
          "a operação."}},
        {"1",
         "0",
         "2026-03-01",
         {"1|22|PLANO DE CONTAS|2.1|Conta contábil 22 (2.1) do plano de contas da empresa 1 com "
          "a estrutura não validada."}},
    };
    for (const auto& c : cases) {
        const QString err =
            errorOf(s_conn, QString("SELECT pkg_contabilizacao.gera_contabilizacao(%1, %2, "
                                    "'%3', '2026-03-31', 0)")
                                .arg(c.empresa, c.filial, c.inicio));
        EXPECT_TRUE(err.startsWith(
            "ERROR:  CTB_ONLINE: a contabilização da empresa " + QString(c.empresa) +
            " não foi gerada: " + QString::number(c.pending.size()) + " inconsistência(s).\n"))
            << err.toStdString();
        // The error road: the pending rows, written after the failure.
        exec(s_conn, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
        EXPECT_EQ(problems(s_conn), c.pending) << c.empresa;
        exec(s_conn, "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()");
        exec(s_conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
        EXPECT_EQ(entries(s_conn), QStringList{}) << c.empresa;
    }
}

TEST_F(PostingRun, ASecondRunOfTheCompanyWaitsAndReplaces) {
    ScopedConnection a(s_conninfo), b(s_conninfo);
    exec(a, "BEGIN");
    EXPECT_EQ(run(a, "1", "0"), "4");
    ASSERT_EQ(PQsendQuery(b, "SELECT pkg_contabilizacao.gera_contabilizacao(1, 0, '2026-03-01', "
                             "'2026-03-31', 0)"),
              1);
    for (int i = 0;
         i < 200 && scalar(s_conn, "SELECT count(*) FROM pg_locks "
                                   "WHERE locktype = 'advisory' AND NOT granted") != "1";
         ++i)
        exec(s_conn, "SELECT pg_sleep(0.02)");
    EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM pg_locks "
                             "WHERE locktype = 'advisory' AND NOT granted"),
              "1");
    // Another company's run does not wait.
    EXPECT_EQ(run(s_conn, "10", "4"), "1");
    exec(a, "COMMIT");
    PGresult* r = PQgetResult(b);
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    EXPECT_EQ(QString(PQgetvalue(r, 0, 0)), "4");
    PQclear(r);
    while ((r = PQgetResult(b)) != nullptr)
        PQclear(r);
    EXPECT_EQ(entries(s_conn).size(), 5);
}

TEST_F(PostingRun, ATrialRunRolledBackLeavesEntriesAndWorkRowsAsTheyWere) {
    EXPECT_EQ(run(s_conn, "1", "0"), "4");
    const QStringList before = entries(s_conn);
    exec(s_conn, "INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, "
                 "especie, documento, id_historico_icms, valor_icms) VALUES "
                 "(40, 1, '2026-03-10', 'NF-e', 'P4', 4, 1)");
    exec(s_conn, "UPDATE orvik_fis.livro_icms SET valor_icms = 7 WHERE id_livro_icms = 2");
    exec(s_conn, "BEGIN");
    exec(s_conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    EXPECT_EQ(run(s_conn, "1", "0"), "4");
    EXPECT_EQ(problems(s_conn).size(), 1);
    exec(s_conn, "ROLLBACK");
    EXPECT_EQ(entries(s_conn), before);
    EXPECT_EQ(problems(s_conn), QStringList{});
}

// The structure validation of one root: each kind of problem, the mark it leaves on the
// accounts, and the rows of an earlier validation of the subtree replaced.
TEST_F(PostingRun, StructureValidationRecordsEachProblemAndMarksTheAccounts) {
    exec(s_conn, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
                 "conta, descricao, classificacao, ativa, estrutura_valida) VALUES "
                 "(501, 20, 501, 'a', '5', 1, 0), (502, 20, 502, 'b', '5.1', 1, 0), "
                 "(503, 20, 503, 'c', '5.1.01', 1, 0), (504, 20, 504, 'd', '5.1.02', 1, 0), "
                 "(505, 20, 505, 'e', '5.1.003', 1, 0), (506, 20, 506, 'f', '5.1.02', 1, 0), "
                 "(507, 20, 507, 'g', '5.1.x1', 1, 0), (508, 20, 508, 'h', '5.2.01', 1, 0), "
                 "(509, 20, 509, 'i', '5.3', 0, 1), (510, 20, 510, 'j', '5.3.01', 1, 0), "
                 "(511, 20, 511, 'k', '5.1.01.001', 1, 0), (512, 20, 512, 'l', '6.1', 1, 0)");
    exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data) "
                 "VALUES (10, 20, '2026-03-02')");
    exec(s_conn, "INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, "
                 "codigo_conta_contabil, tipo, valor) VALUES "
                 "(currval('orvik_fis.sq_lancamento_contabil'), 503, 'D', 1)");
    // A row of another subtree stays.
    exec(s_conn, "SELECT pkg_conta_contabil.atualizaestruturavalida(20, '6.')");
    const QStringList other = {"20|512|PLANO DE CONTAS|6.1|Conta superior 6 não cadastrada."};
    EXPECT_EQ(problems(s_conn), other);

    exec(s_conn, "SELECT pkg_conta_contabil.atualizaestruturavalida(20, '5')");
    const QStringList found = {
        "20|503|PLANO DE CONTAS|5.1.01|Conta 5.1.01 possui lançamentos e contas inferiores.",
        "20|504|PLANO DE CONTAS|5.1.02|Classificação 5.1.02 repetida no plano de contas.",
        "20|505|PLANO DE CONTAS|5.1.003|Último segmento de 5.1.003 com 3 caractere(s); os demais "
        "do mesmo nível têm 2.",
        "20|506|PLANO DE CONTAS|5.1.02|Classificação 5.1.02 repetida no plano de contas.",
        "20|507|PLANO DE CONTAS|5.1.x1|Classificação 5.1.x1 fora do formato de números "
        "separados por pontos.",
        "20|508|PLANO DE CONTAS|5.2.01|Conta superior 5.2 não cadastrada.",
        "20|510|PLANO DE CONTAS|5.3.01|Conta superior 5.3 inativa.",
        "20|512|PLANO DE CONTAS|6.1|Conta superior 6 não cadastrada.",
    };
    EXPECT_EQ(problems(s_conn), found);
    EXPECT_EQ(scalar(s_conn, "SELECT string_agg(classificacao || '=' || estrutura_valida, ' ' "
                             "ORDER BY codigo_conta_contabil) FROM orvik_fis.conta_contabil "
                             "WHERE codigo_empresa = 20 AND codigo_conta_contabil > 500"),
              "5=1 5.1=1 5.1.01=0 5.1.02=0 5.1.003=0 5.1.02=0 5.1.x1=0 5.2.01=0 5.3=1 5.3.01=0 "
              "5.1.01.001=1 6.1=0");

    // Mended, validated again: the subtree's rows are replaced, the accounts marked valid.
    exec(s_conn, "DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil = 511");
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET ativa = 0 "
                 "WHERE codigo_conta_contabil IN (505, 506, 507, 508, 510)");
    exec(s_conn, "SELECT pkg_conta_contabil.atualizaestruturavalida(20, '5.1.')");
    EXPECT_EQ(problems(s_conn), (QStringList{found[5], found[6], found[7]}));
    EXPECT_EQ(scalar(s_conn, "SELECT string_agg(classificacao || '=' || estrutura_valida, ' ' "
                             "ORDER BY codigo_conta_contabil) FROM orvik_fis.conta_contabil "
                             "WHERE codigo_empresa = 20 AND codigo_conta_contabil IN (503, 504)"),
              "5.1.01=1 5.1.02=1");
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil");
    exec(s_conn, "DELETE FROM orvik_fis.conta_contabil WHERE codigo_empresa = 20 "
                 "AND codigo_conta_contabil > 500");
}

} // namespace
