#include "tests/database/JournalGuardSuite.h"
#include "tests/support/TestDatabase.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kRefusal = QString::fromUtf8(
    "Você não tem permissão para gravar registros desta empresa; o registro não foi gravado.");

// The company tables besides the journal, by plain SQL over the logins' own connections. Beside
// the base's companies: the plain branches 3 of company 1 and 21 of company 20; ICMS book lines,
// a fiscal year with its closing and a day counter of the companies 1, 2 and 20; a cost object
// allowed on the accounts 101 (company 1) and 201 (company 20).
class CompanyGuards : public JournalGuardSuite {
protected:
    static void SetUpTestSuite() {
        JournalGuardSuite::SetUpTestSuite();
        exec(s_conn, R"SQL(
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES
    (3, 'Filial Blumenau'), (21, 'Filial da Outra');
INSERT INTO orvik_fis.filial VALUES (2, 1, 3, 3, 0), (4, 20, 21, 2, 0);
INSERT INTO orvik_fis.historico_icms (id_historico_icms, tipo, contabilizar,
    codigo_conta_contabil_debito, codigo_conta_contabil_credito, id_historico) VALUES
    (1, 'C', 1, 101, 102, 10), (2, 'C', 1, 201, 202, 10);
INSERT INTO orvik_fis.livro_icms (id_livro_icms, codigo_empresa, data, especie, documento,
    id_historico_icms, valor_icms) VALUES
    (1, 1, '2026-03-02', 'NF-e', '101', 1, 100.00), (2, 2, '2026-03-02', 'NF-e', '102', 1, 20.00),
    (10, 10, '2026-03-02', 'NF-e', '110', 1, 30.00),
    (20, 20, '2026-03-02', 'NF-e', '120', 2, 50.00),
    (21, 21, '2026-03-02', 'NF-e', '121', 2, 60.00);
INSERT INTO orvik_fis.configuracao_exercicio VALUES
    (1, 1, '2025', '2025-01-01', '2025-12-31', 'E'), (2, 2, '2025', '2025-01-01', '2025-12-31', 'E'),
    (20, 20, '2025', '2025-01-01', '2025-12-31', 'E');
INSERT INTO orvik_fis.encerramento_exercicio VALUES
    (1, 1, '2025-12-31', NULL), (2, 2, '2025-12-31', NULL), (20, 20, '2025-12-31', NULL);
INSERT INTO orvik_fis.sequencial_dia_lancamento VALUES
    (1, '2026-03-02', 5), (2, '2026-03-02', 3), (20, '2026-03-02', 7);
INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (1, 'Geral');
INSERT INTO orvik_fis.conta_contabil_objeto_custo VALUES (101, 1), (201, 1);
)SQL");
    }

    // The connection of a login as the screens reach the tables: a library's own connection
    // (the role enabled) for the application's logins, the login itself for the integration.
    static std::unique_ptr<ScopedConnection> session(const QString& user) {
        return login(user, user != "integracao_ws");
    }

    // Everything the guarded tables hold, as the owner reads it.
    static QStringList guardedRows() {
        QStringList all;
        for (const QString& table : testsupport::companyGuardedTables())
            all << rows(s_conn, QString("SELECT '%1', t::text FROM %1 t ORDER BY 2").arg(table));
        return all;
    }
};

// The distinct values of an expression over a table, in order, joined by commas.
QString valuesOf(const QString& expression, const QString& table) {
    return QString("SELECT coalesce(string_agg(v::text, ',' ORDER BY v), '') "
                   "FROM (SELECT DISTINCT %1 AS v FROM %2) t")
        .arg(expression, table);
}

TEST_F(CompanyGuards, EachLoginReadsTheRowsOfItsCompaniesAndTheChartItPostsTo) {
    const QStringList logins = {"auditor", "contador", "contador_joinville", "integracao_ws"};
    const struct {
        QString sql;
        QStringList seen; // by auditor, contador, contador_joinville, integracao_ws
    } cases[] = {
        {valuesOf("codigo_empresa", "orvik_fis.livro_icms"), {"1", "1,2,10", "2", "1,2,10,20,21"}},
        // A branch reads the chart of the company it posts to, and no other.
        {valuesOf("codigo_empresa", "orvik_fis.conta_contabil"), {"1", "1", "1", "1,20"}},
        {valuesOf("codigo_conta_contabil", "orvik_fis.conta_contabil_objeto_custo"),
         {"101", "101", "101", "101,201"}},
        // A branch row is read by the owning company's logins and by the branch's own.
        {valuesOf("codigo_empresa || '>' || codigo_empresa_filial", "orvik_fis.filial"),
         {"1>10,1>2,1>3", "1>10,1>2,1>3", "1>2", "1>10,1>2,1>3,20>21"}},
        {valuesOf("codigo_empresa", "orvik_fis.configuracao_exercicio"),
         {"1", "1,2", "2", "1,2,20"}},
        // A closing is judged by the company of its fiscal year.
        {valuesOf("id_encerramento_exercicio", "orvik_fis.encerramento_exercicio"),
         {"1", "1,2", "2", "1,2,20"}},
        {valuesOf("codigo_empresa", "orvik_fis.sequencial_dia_lancamento"),
         {"1", "1,2", "2", "1,2,20"}},
        // The chart's write counters are its own company's, not its branches'.
        {valuesOf("codigo_empresa", "orvik_fis.plano_contas_alteracao"), {"1", "1", "", "1,20"}},
        {valuesOf("usuario || ':' || codigo_empresa", "orvik.usuario_empresa"),
         {"auditor:1", "contador:1,contador:10,contador:2", "contador_joinville:2", ""}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < logins.size(); ++i) {
            auto conn = session(logins[i]);
            EXPECT_EQ(scalar(*conn, c.sql), c.seen[i])
                << logins[i].toStdString() << ": " << c.sql.toStdString();
        }
        // The owner reads every row.
        EXPECT_EQ(scalar(s_conn, c.sql), c.sql.contains("usuario_empresa")
                                             ? "auditor:1,contador:1,contador:10,"
                                               "contador:2,contador_joinville:2"
                                             : c.seen[3])
            << c.sql.toStdString();
    }
}

// A writer that holds the tables' write rights (the application role holds none of them) still
// writes only its own companies' rows: another company's rows are not there to change, and a
// row written into another company, or moved into one, is refused with the user's text.
TEST_F(CompanyGuards, WritesReachOnlyTheLoginsOwnCompanies) {
    const QString tables =
        "orvik_fis.livro_icms, orvik_fis.conta_contabil, "
        "orvik_fis.conta_contabil_objeto_custo, orvik_fis.filial, "
        "orvik_fis.configuracao_exercicio, orvik_fis.encerramento_exercicio, "
        "orvik_fis.sequencial_dia_lancamento, orvik_fis.plano_contas_alteracao, "
        "orvik.usuario_empresa";
    exec(s_conn, "GRANT INSERT, UPDATE, DELETE ON " + tables + " TO orvik_user");
    const auto revoke = qScopeGuard(
        [&] { exec(s_conn, "REVOKE INSERT, UPDATE, DELETE ON " + tables + " FROM orvik_user"); });
    // {own} stands for the login's company, which is also the key of its rows in the fixture.
    const struct {
        const char* table;
        QString insertOther;
        QString updateOther;
        QString deleteOther;
        QString moveOwn;
        // The row moved is company 1's (the chart and the branch rows), not the login's own.
        bool companyOneRow;
    } cases[] = {
        {"livro_icms",
         "INSERT INTO orvik_fis.livro_icms (codigo_empresa, data, id_historico_icms, valor_icms) "
         "VALUES (20, '2026-03-03', 2, 1)",
         "UPDATE orvik_fis.livro_icms SET valor_icms = 0 WHERE id_livro_icms = 20",
         "DELETE FROM orvik_fis.livro_icms WHERE codigo_empresa = 21",
         "UPDATE orvik_fis.livro_icms SET codigo_empresa = 20 WHERE id_livro_icms = {own}", false},
        {"conta_contabil",
         "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
         "descricao, classificacao) VALUES (209, 20, 1009, 'Nova', '1.9')",
         "UPDATE orvik_fis.conta_contabil SET descricao = 'x' WHERE codigo_empresa = 20",
         "DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil = 200",
         "UPDATE orvik_fis.conta_contabil SET codigo_empresa = 20, conta = 9001 "
         "WHERE codigo_conta_contabil = 101",
         true},
        {"conta_contabil_objeto_custo",
         "INSERT INTO orvik_fis.conta_contabil_objeto_custo VALUES (202, 1)",
         "UPDATE orvik_fis.conta_contabil_objeto_custo SET codigo_objeto_custo = 1 "
         "WHERE codigo_conta_contabil = 201",
         "DELETE FROM orvik_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil = 201",
         "UPDATE orvik_fis.conta_contabil_objeto_custo SET codigo_conta_contabil = 202 "
         "WHERE codigo_conta_contabil = 101",
         true},
        {"filial", "INSERT INTO orvik_fis.filial VALUES (9, 20, 3, 9, 0)",
         "UPDATE orvik_fis.filial SET codigo_filial = 8 WHERE id_filial = 4",
         "DELETE FROM orvik_fis.filial WHERE codigo_empresa = 20",
         "UPDATE orvik_fis.filial SET codigo_empresa = 20, codigo_filial = 9 "
         "WHERE id_filial = 2",
         true},
        {"configuracao_exercicio",
         "INSERT INTO orvik_fis.configuracao_exercicio VALUES (21, 20, '2026', '2026-01-01', "
         "'2026-12-31', 'A')",
         "UPDATE orvik_fis.configuracao_exercicio SET situacao = 'A' "
         "WHERE id_configuracao_exercicio = 20",
         "DELETE FROM orvik_fis.configuracao_exercicio WHERE codigo_empresa = 20",
         "UPDATE orvik_fis.configuracao_exercicio SET codigo_empresa = 20 "
         "WHERE id_configuracao_exercicio = {own}",
         false},
        {"encerramento_exercicio",
         "INSERT INTO orvik_fis.encerramento_exercicio VALUES (21, 20, '2025-06-30', NULL)",
         "UPDATE orvik_fis.encerramento_exercicio SET data_cancelamento = '2026-01-15' "
         "WHERE id_encerramento_exercicio = 20",
         "DELETE FROM orvik_fis.encerramento_exercicio WHERE id_configuracao_exercicio = 20",
         "UPDATE orvik_fis.encerramento_exercicio SET id_configuracao_exercicio = 20 "
         "WHERE id_encerramento_exercicio = {own}",
         false},
        {"sequencial_dia_lancamento",
         "INSERT INTO orvik_fis.sequencial_dia_lancamento VALUES (20, '2026-03-03', 999999)",
         "UPDATE orvik_fis.sequencial_dia_lancamento SET ultimo = 999999 "
         "WHERE codigo_empresa = 20",
         "DELETE FROM orvik_fis.sequencial_dia_lancamento WHERE codigo_empresa = 20",
         "UPDATE orvik_fis.sequencial_dia_lancamento SET codigo_empresa = 21 "
         "WHERE codigo_empresa = {own}",
         false},
        {"plano_contas_alteracao", "INSERT INTO orvik_fis.plano_contas_alteracao VALUES (21, 1)",
         "UPDATE orvik_fis.plano_contas_alteracao SET alteracoes = 0 WHERE codigo_empresa = 20",
         "DELETE FROM orvik_fis.plano_contas_alteracao WHERE codigo_empresa = 20",
         "UPDATE orvik_fis.plano_contas_alteracao SET codigo_empresa = 21 "
         "WHERE codigo_empresa = 1",
         true},
        // A login never writes the companies of users, not even its own rows.
        {"usuario_empresa", "INSERT INTO orvik.usuario_empresa VALUES (session_user, 20)",
         "UPDATE orvik.usuario_empresa SET codigo_empresa = 1",
         "DELETE FROM orvik.usuario_empresa", QString(), false},
    };
    const QStringList before = guardedRows();
    for (const char* user : {"auditor", "contador", "contador_joinville"}) {
        // Each login's own company: the keys of its rows in the fixture are the company's.
        const QString own = QString(user) == "contador_joinville" ? "2" : "1";
        auto conn = session(user);
        for (const auto& c : cases) {
            const std::string where = std::string(user) + " on " + c.table + ": ";
            for (const QString& sql : {c.insertOther, c.moveOwn}) {
                if (sql.isEmpty())
                    continue;
                const QString statement = QString(sql).replace("{own}", own) + " RETURNING 1";
                const QString error = errorOf(*conn, statement);
                if (sql == c.moveOwn && c.companyOneRow && own != "1") {
                    // The branch's login reads the head company's chart and branch rows, but
                    // they are not its to write.
                    EXPECT_EQ(error, QString()) << where << statement.toStdString();
                    EXPECT_EQ(rows(*conn, statement), QStringList{})
                        << where << statement.toStdString();
                    continue;
                }
                EXPECT_TRUE(error.contains("new row violates row-level security policy"))
                    << where << error.toStdString();
                EXPECT_EQ(shown(error), kRefusal) << where << error.toStdString();
            }
            for (const QString& sql : {c.updateOther, c.deleteOther})
                EXPECT_EQ(rows(*conn, sql + " RETURNING 1"), QStringList{})
                    << where << sql.toStdString();
        }
    }
    EXPECT_EQ(guardedRows(), before);

    // The own rows remain the login's to write.
    auto joinville = session("contador_joinville");
    EXPECT_EQ(rows(*joinville, "UPDATE orvik_fis.livro_icms SET valor_icms = 21 "
                               "WHERE codigo_empresa = 2 RETURNING id_livro_icms"),
              QStringList{"2"});
    exec(s_conn, "UPDATE orvik_fis.livro_icms SET valor_icms = 20 WHERE id_livro_icms = 2");
}

// The routines that work for a company refuse one that is not registered in the words they use
// for it, whoever calls them; a registered company still passes or is refused by the login's
// companies, and a missing one is left to the routine to name.
TEST_F(CompanyGuards, AnUnregisteredCompanyIsRefusedInTheRoutinesOwnWords) {
    const struct {
        QString call;
        QString refusal; // empty: the guard lets it through
    } cases[] = {
        {"SELECT orvik.verifica_empresa_permitida(77)", "Empresa 77 não cadastrada."},
        {"SELECT orvik.verifica_empresa_permitida(20.4)", "Empresa 20.4 não cadastrada."},
        {"SELECT orvik.verifica_empresa_permitida('NaN')", "Empresa NaN não cadastrada."},
        {"SELECT orvik.verifica_empresa_permitida(NULL)", QString()},
        {"SELECT pkg_contabilizacao.gera_contabilizacao(77, 0, '2026-03-01', '2026-03-31', 0)",
         "Empresa 77 não cadastrada."},
        {"SELECT pkg_conta_contabil.AtualizaEstruturaValida(77, '1')",
         "Empresa 77 não cadastrada."},
        {"SELECT pkg_lancamento_contabil.insere_partida_dobrada(0, 1001, 1002, 0, 0, 0, 0, 0, "
         "0, 5, 1, 77, 'D', 'C')",
         "Empresa 77 não cadastrada."},
        {"SELECT pkg_contabilizacao.gera_contabilizacao(NULL, 0, '2026-03-01', '2026-03-31', 0)",
         "Empresa não informada."},
    };
    for (const char* user : {"", "auditor", "contador", "contador_joinville"}) {
        auto own = *user ? session(user) : nullptr;
        PGconn* conn = own ? own->get() : s_conn;
        for (const auto& c : cases) {
            const QString error = errorOf(conn, c.call);
            if (c.refusal.isEmpty())
                EXPECT_EQ(error, QString()) << user << ": " << c.call.toStdString();
            else
                EXPECT_TRUE(error.startsWith("ERROR:  " + c.refusal + "\n"))
                    << user << ": " << c.call.toStdString() << "\n"
                    << error.toStdString();
        }
    }
    // Registered companies, by the login's companies.
    const struct {
        const char* login;
        QStringList passing; // of 1, 2, 10, 20
    } logins[] = {{"auditor", {"1"}},
                  {"contador", {"1", "2", "10"}},
                  {"contador_joinville", {"2"}},
                  {"integracao_ws", {"1", "2", "10", "20"}}};
    for (const auto& l : logins) {
        auto conn = session(l.login);
        for (const char* empresa : {"1", "2", "10", "20"}) {
            const QString state = sqlStateOf(
                *conn, QString("SELECT orvik.verifica_empresa_permitida(%1)").arg(empresa));
            EXPECT_EQ(state, l.passing.contains(empresa) ? "" : "42501")
                << l.login << ": " << empresa;
        }
    }
}

// Under the policies the statements' own conditions on the keys still reach the indexes, and
// the login's companies are read once per statement; a row whose company stands in another
// table reads it by key.
TEST_F(CompanyGuards, KeyLookupsStayOnTheirIndexesAndThePermittedCompaniesAreReadOnce) {
    auto contador = session("contador");
    exec(*contador, "SET enable_seqscan = off");
    const struct {
        QString sql;
        QString index;
        QStringList conditions; // the statement's own, each an index condition
        QString keyProbe;       // the index a row's company is read through, if any
    } cases[] = {
        {"SELECT * FROM orvik_fis.livro_icms WHERE id_livro_icms = 2",
         "livro_icms_pk",
         {"id_livro_icms = '2'::numeric"},
         {}},
        {"SELECT * FROM orvik_fis.livro_icms WHERE codigo_empresa = 2 "
         "AND data BETWEEN '2026-03-01' AND '2026-03-31'",
         "livro_icms_empresa_data_ix",
         {"codigo_empresa = '2'::numeric",
          "data >= '2026-03-01 00:00:00'::timestamp without time zone",
          "data <= '2026-03-31 00:00:00'::timestamp without time zone"},
         {}},
        {"SELECT * FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil = 101",
         "conta_contabil_pk",
         {"codigo_conta_contabil = '101'::numeric"},
         {}},
        {"SELECT * FROM orvik_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil = 101",
         "conta_contabil_objeto_custo_pk",
         {"codigo_conta_contabil = '101'::numeric"},
         "conta_contabil_pk"},
        {"SELECT * FROM orvik_fis.filial WHERE id_filial = 1",
         "filial_pk",
         {"id_filial = '1'::numeric"},
         {}},
        {"SELECT * FROM orvik_fis.filial WHERE codigo_empresa_filial = 2",
         "filial_empresa_filial_ix",
         {"codigo_empresa_filial = '2'::numeric"},
         {}},
        {"SELECT * FROM orvik_fis.configuracao_exercicio WHERE id_configuracao_exercicio = 2",
         "configuracao_exercicio_pk",
         {"id_configuracao_exercicio = '2'::numeric"},
         {}},
        {"SELECT * FROM orvik_fis.encerramento_exercicio WHERE id_configuracao_exercicio = 2",
         "encerramento_exercicio_configuracao_ix",
         {"id_configuracao_exercicio = '2'::numeric"},
         "configuracao_exercicio_pk"},
        {"SELECT * FROM orvik_fis.sequencial_dia_lancamento WHERE codigo_empresa = 2 "
         "AND data = '2026-03-02'",
         "sequencial_dia_lancamento_pk",
         {"codigo_empresa = '2'::numeric",
          "data = '2026-03-02 00:00:00'::timestamp without time zone"},
         {}},
        {"SELECT * FROM orvik_fis.plano_contas_alteracao WHERE codigo_empresa = 1",
         "plano_contas_alteracao_pk",
         {"codigo_empresa = '1'::numeric"},
         {}},
    };
    for (const auto& c : cases) {
        const QStringList plan = rows(*contador, "EXPLAIN (COSTS OFF) " + c.sql);
        const QString text = plan.join('\n');
        EXPECT_TRUE(text.contains("Index Scan using " + c.index) ||
                    text.contains("Index Only Scan using " + c.index) ||
                    text.contains("Bitmap Index Scan on " + c.index))
            << text.toStdString();
        // The first index condition is the table's own (a key probe's comes after it).
        const QString own = plan.filter("Index Cond: ").value(0);
        for (const QString& condition : c.conditions)
            EXPECT_TRUE(own.contains(condition)) << condition.toStdString() << "\n"
                                                 << text.toStdString();
        // The permitted companies are an initplan, read once whatever the rows; only a row
        // whose company stands in another table reads it, by that table's key.
        EXPECT_TRUE(text.contains("InitPlan")) << text.toStdString();
        if (c.keyProbe.isEmpty())
            EXPECT_FALSE(text.contains("SubPlan")) << text.toStdString();
        else
            EXPECT_TRUE(text.contains("SubPlan") &&
                        text.contains("Index Scan using " + c.keyProbe))
                << text.toStdString();
    }
}

} // namespace
