/*
 * Checks, against a test database, that row-level policies limit the journal header and item
 * tables to the companies of each login. After the base suite's setup, three headers are created
 * once and their ids kept in static strings that every test splices into its SQL. Each test opens
 * connections per login through login and compares what they read or write with the owner's
 * connection s_conn. Reads are checked for visible rows, for the screens' statements and for index
 * use. Writes are checked for refusal outside the login's companies, success inside them, and the
 * integration login writing any company.
 */
#include "tests/database/JournalGuardSuite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The journal headers and items are seen and written only within the companies of the login.
class CompanyRows : public JournalGuardSuite {
protected:
    // The base setup runs first. The three headers are then created once for the whole suite, not
    // per test.
    static void SetUpTestSuite() {
        JournalGuardSuite::SetUpTestSuite();
        s_matriz = entry(1, "M1");
        s_coligada = entry(10, "C10");
        s_outra = entry(20, "O20");
    }

    // Header ids of the entries with documents M1, C10 and O20. The expectations below treat them
    // as companies 1, 10 and 20, and company 20 is outside both the auditor's and the contador's
    // companies.
    static QString s_matriz;
    static QString s_coligada;
    static QString s_outra;
};

// Out-of-class definitions the static members need; they stay empty until SetUpTestSuite fills
// them.
QString CompanyRows::s_matriz;
QString CompanyRows::s_coligada;
QString CompanyRows::s_outra;

TEST_F(CompanyRows, EachLoginSeesTheEntriesOfItsCompaniesOnly) {
    // documents is the comma-joined list of visible document codes in text order. itemHeaders is
    // the list of header ids that have visible items, in ascending order.
    const struct {
        const char* login; // empty: the owner
        bool enableRole;
        QString documents;
        QStringList itemHeaders;
    } cases[] = {
        {"auditor", true, "M1", {s_matriz}},
        // The host's connection is the login itself, without SET ROLE.
        {"contador", false, "C10,M1", {s_matriz, s_coligada}},
        {"contador", true, "C10,M1", {s_matriz, s_coligada}},
        {"integracao_ws", false, "C10,M1,O20", {s_matriz, s_coligada, s_outra}},
        {"", false, "C10,M1,O20", {s_matriz, s_coligada, s_outra}},
    };
    for (const auto& c : cases) {
        // An empty login selects the owner's connection; otherwise own holds the login's
        // connection for this iteration only. Example: "auditor" with the role enabled expects
        // documents "M1" and headers {s_matriz}.
        auto own = *c.login ? login(c.login, c.enableRole) : nullptr;
        PGconn* conn = own ? own->get() : s_conn;
        // string_agg sorts by document text, so two companies give "C10,M1". The item list is
        // sorted numerically and matches the creation order only if the ids rise in that order.
        EXPECT_EQ(scalar(conn, "SELECT string_agg(documento, ',' ORDER BY documento) "
                               "FROM orvik_fis.lancamento_contabil"),
                  c.documents)
            << c.login;
        // The items are judged by their header's company, also when read without it.
        EXPECT_EQ(rows(conn, "SELECT DISTINCT id_lancamento_contabil "
                             "FROM orvik_fis.item_lancamento_contabil ORDER BY 1"),
                  c.itemHeaders)
            << c.login;
    }
}

// The journal browser's statements, in their shape: the header list with each entry's balance
// and branch filter, the items with their account and branch, the period's totals.
TEST_F(CompanyRows, ScreenStatementsReadForAPermittedCompanyWhatTheOwnerReads) {
    // The owner sets a branch on C10's items, so the item statement's LEFT JOINs to branch and
    // company have a row to match for company 10.
    exec(s_conn, "UPDATE orvik_fis.item_lancamento_contabil SET id_filial = 3 "
                 "WHERE id_lancamento_contabil = " +
                     s_coligada);
    // :EMPRESA is a textual placeholder replaced in the string before sending, not a bound
    // parameter.
    const QString statements[] = {
        "SELECT LC.SEQUENCIAL_DIA, LC.ID_LANCAMENTO_CONTABIL, HI.CODIGO_HISTORICO, "
        "LC.DOCUMENTO, LC.USUARIO_CRIACAO, LC.DATA_CRIACAO, "
        "COALESCE((SELECT SUM(CASE i.tipo WHEN 'C' THEN i.valor ELSE -i.valor END) "
        "FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL i "
        "WHERE i.ID_LANCAMENTO_CONTABIL = LC.ID_LANCAMENTO_CONTABIL), 0) \"Diferença\" "
        "FROM ORVIK_FIS.LANCAMENTO_CONTABIL LC "
        "JOIN ORVIK_FIS.HISTORICO HI ON LC.ID_HISTORICO = HI.ID_HISTORICO "
        "WHERE LC.CODIGO_EMPRESA = :EMPRESA AND LC.DATA BETWEEN '2026-03-01' AND '2026-03-31' "
        "AND (EXISTS (SELECT 1 FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL I "
        "WHERE I.ID_LANCAMENTO_CONTABIL = LC.ID_LANCAMENTO_CONTABIL) "
        "OR NOT EXISTS (SELECT 1 FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL I "
        "WHERE I.ID_LANCAMENTO_CONTABIL = LC.ID_LANCAMENTO_CONTABIL)) "
        "ORDER BY LC.SEQUENCIAL_DIA, LC.DATA, LC.ID_LANCAMENTO_CONTABIL",
        "SELECT IL.ID_ITEM_LANCAMENTO, IL.TIPO, FI.CODIGO_FILIAL, EM.RAZAO_SOCIAL, CC.CONTA, "
        "IL.VALOR, LC.CODIGO_EMPRESA "
        "FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL IL "
        "JOIN ORVIK_FIS.CONTA_CONTABIL CC ON IL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL "
        "JOIN ORVIK_FIS.LANCAMENTO_CONTABIL LC "
        "ON LC.ID_LANCAMENTO_CONTABIL = IL.ID_LANCAMENTO_CONTABIL "
        "LEFT JOIN ORVIK_FIS.FILIAL FI ON IL.ID_FILIAL = FI.ID_FILIAL "
        "LEFT JOIN ORVIK_FIS.EMPRESA EM ON FI.CODIGO_EMPRESA_FILIAL = EM.CODIGO_EMPRESA "
        "WHERE LC.CODIGO_EMPRESA = :EMPRESA ORDER BY 1",
        "SELECT SUM(VALOR_CREDITO) CREDITO, SUM(VALOR_DEBITO) DEBITO, "
        "(SUM(VALOR_DEBITO) - SUM(VALOR_CREDITO)) DIFERENCA "
        "FROM (SELECT SUM(CASE I.TIPO WHEN 'C' THEN I.VALOR ELSE 0 END) VALOR_CREDITO, "
        "SUM(CASE I.TIPO WHEN 'D' THEN I.VALOR ELSE 0 END) VALOR_DEBITO "
        "FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL I "
        "JOIN ORVIK_FIS.LANCAMENTO_CONTABIL L "
        "ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL "
        "WHERE L.DATA BETWEEN '2026-03-01' AND '2026-03-31' AND L.CODIGO_EMPRESA = :EMPRESA) T",
    };
    auto contador = login("contador");
    auto auditor = login("auditor");
    for (const QString& statement : statements) {
        // Each statement is run by the owner and the contador for companies 1 and 10. The owner's
        // result must be non-empty, so an equal, empty contador result cannot pass by accident.
        for (const char* empresa : {"1", "10"}) {
            const QString sql = QString(statement).replace(":EMPRESA", empresa);
            const QStringList owner = rows(s_conn, sql);
            ASSERT_FALSE(owner.isEmpty()) << sql.toStdString();
            EXPECT_EQ(rows(*contador, sql), owner) << sql.toStdString();
        }
        // The auditor may not see company 10: the lists are empty, the totals null.
        const QStringList hidden = rows(*auditor, QString(statement).replace(":EMPRESA", "10"));
        // rows renders a null column as <null> and joins columns with |. The totals statement
        // still returns one row of null aggregates when no item is visible, while the list
        // statements return none.
        EXPECT_TRUE(hidden.isEmpty() || hidden == QStringList{"<null>|<null>|<null>"})
            << hidden.join('\n').toStdString();
    }
}

// A header and a header's items are found by key through their indexes, also under the
// policies: the statement's own condition on the numeric key reaches the index.
TEST_F(CompanyRows, KeyLookupsUnderThePoliciesUseTheIndexes) {
    auto contador = login("contador");
    // With sequential scans off, the planner takes an index whenever one can serve the condition.
    // A plan without the expected Index Scan therefore means the policy kept the key condition
    // from reaching the index.
    exec(*contador, "SET enable_seqscan = off");
    const struct {
        QString table;
        QString index;
    } cases[] = {{"lancamento_contabil", "lancamento_contabil_pk"},
                 {"item_lancamento_contabil", "fis0567_0025"}};
    for (const auto& c : cases) {
        const QString plan =
            rows(*contador, "EXPLAIN (COSTS OFF) SELECT * FROM orvik_fis." + c.table +
                                " WHERE id_lancamento_contabil = " + s_matriz)
                .join('\n');
        EXPECT_TRUE(plan.contains("Index Scan using " + c.index + " on " + c.table))
            << plan.toStdString();
        // The plan prints the spliced id as a literal cast to numeric, so the text compared here
        // must carry the quotes and the ::numeric cast.
        EXPECT_TRUE(
            plan.contains("Index Cond: (id_lancamento_contabil = '" + s_matriz + "'::numeric)"))
            << plan.toStdString();
    }
}

TEST_F(CompanyRows, WritesToAnotherCompanyAreRefusedAndWriteNothing) {
    const QString header = "lancamento_contabil";
    const QString item = "item_lancamento_contabil";
    const struct {
        QString sql;
        QString refusal; // the table refused; empty: the statement runs and touches no row
    } cases[] = {
        {"INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data) "
         "VALUES (10, 20, '2026-03-03') RETURNING 1",
         header},
        {"UPDATE orvik_fis.lancamento_contabil SET documento = 'X' "
         "WHERE id_lancamento_contabil = " +
             s_outra + " RETURNING 1",
         {}},
        {"DELETE FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = " + s_outra +
             " RETURNING 1",
         {}},
        // An own entry cannot be moved into the other company.
        {"UPDATE orvik_fis.lancamento_contabil SET codigo_empresa = 20 "
         "WHERE id_lancamento_contabil = " +
             s_matriz + " RETURNING 1",
         header},
        {"INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, "
         "codigo_conta_contabil, tipo, valor) VALUES (" +
             s_outra + ", 201, 'D', 1) RETURNING 1",
         item},
        {"UPDATE orvik_fis.item_lancamento_contabil SET valor = 99 "
         "WHERE id_lancamento_contabil = " +
             s_outra + " RETURNING 1",
         {}},
        {"DELETE FROM orvik_fis.item_lancamento_contabil WHERE id_lancamento_contabil = " +
             s_outra + " RETURNING 1",
         {}},
        {"UPDATE orvik_fis.item_lancamento_contabil SET id_lancamento_contabil = " + s_outra +
             " WHERE id_lancamento_contabil = " + s_matriz + " RETURNING 1",
         item},
    };
    // One snapshot taken before both logins run is compared at the end, so any row written by
    // either login in any case fails the test.
    const QStringList before = journal();
    for (const char* user : {"auditor", "contador"}) {
        auto conn = login(user);
        for (const auto& c : cases) {
            // A case with no refusal is run twice, once by errorOf and once by rows. Both runs
            // must succeed and return no row, because the policy hides the other company's rows
            // from the UPDATE or DELETE.
            const QString error = errorOf(*conn, c.sql);
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(error, QString()) << user << ": " << c.sql.toStdString();
                EXPECT_EQ(rows(*conn, c.sql), QStringList{})
                    << user << ": " << c.sql.toStdString();
            } else {
                // A refused case must fail with the row-level security error naming the refused
                // table. shown must turn that raw error into the user-facing message below.
                EXPECT_TRUE(error.contains("new row violates row-level security policy"))
                    << user << ": " << error.toStdString();
                EXPECT_TRUE(error.contains("for table \"" + c.refusal + "\""))
                    << error.toStdString();
                EXPECT_EQ(shown(error), "Você não tem permissão para gravar registros desta "
                                        "empresa; o registro não foi gravado.")
                    << error.toStdString();
            }
        }
    }
    EXPECT_EQ(journal(), before);
}

// The screens' header and item statements, by a login within its companies.
TEST_F(CompanyRows, PermittedLoginsWriteTheirCompaniesAsBefore) {
    const struct {
        const char* login;
        const char* empresa;
    } cases[] = {{"auditor", "1"}, {"contador", "10"}, {"contador", "1"}};
    for (const auto& c : cases) {
        auto conn = login(c.login);
        // The sequence name is passed as $1 and cast to regclass. The id drawn is then spliced
        // into every step, so all six statements address the same new header.
        const QString id =
            scalar(*conn, "SELECT nextval($1::regclass)", {"ORVIK_FIS.SQ_LANCAMENTO_CONTABIL"});
        // The steps run in this order: header insert, item insert, header update, item update,
        // item delete, then header delete last. A successful run leaves no row behind.
        const QString steps[] = {
            "INSERT INTO /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, "
            "ID_HISTORICO, CODIGO_EMPRESA, DATA, DOCUMENTO, COMPLEMENTO, DATA_CRIACAO, ORIGEM, "
            "VALOR) SELECT " +
                id + ", ID_HISTORICO, " + c.empresa +
                ", '2026-03-05', 'NOVO', NULL, LOCALTIMESTAMP(0), 0, 5 "
                "FROM ORVIK_FIS.HISTORICO WHERE CODIGO_HISTORICO = 1 RETURNING 1",
            "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
            "id_lancamento_contabil, codigo_conta_contabil, tipo, valor) VALUES "
            "(nextval('orvik_fis.sq_item_lancamento_contabil'), " +
                id + ", 101, 'D', 5) RETURNING 1",
            "UPDATE ORVIK_FIS.LANCAMENTO_CONTABIL SET ID_LANCAMENTO_CONTABIL = " + id +
                ", DOCUMENTO = 'ALTERADO', USUARIO_ALTERACAO = TRIM(session_user), "
                "DATA_ALTERACAO = LOCALTIMESTAMP(0) WHERE ID_LANCAMENTO_CONTABIL = " +
                id + " RETURNING 1",
            "UPDATE orvik_fis.item_lancamento_contabil SET valor = 6 "
            "WHERE id_lancamento_contabil = " +
                id + " RETURNING 1",
            "DELETE FROM orvik_fis.item_lancamento_contabil WHERE id_lancamento_contabil = " + id +
                " RETURNING 1",
            "DELETE FROM /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL WHERE "
            "ID_LANCAMENTO_CONTABIL = " +
                id + " RETURNING 1",
        };
        // Each step must return exactly one "1" row. A policy that refuses the write or hides the
        // row fails here, naming the login and the step.
        for (const QString& step : steps)
            EXPECT_EQ(rows(*conn, step), QStringList{"1"})
                << c.login << ": " << step.toStdString();
    }
}

// The web-service integration writes the entries of origin 99 of every company through its own
// login, which has no company rows; the database numbers and stamps them as it does the screens'.
TEST_F(CompanyRows, IntegrationLoginWritesTheEntriesOfEveryCompany) {
    // The second argument false opens the integration login without SET ROLE.
    auto integracao = login("integracao_ws", false);
    // The insert gives no id, day sequence or creator. The id comes back through RETURNING, and
    // the database fills the other two.
    const QString id =
        scalar(*integracao, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                            "codigo_empresa, data, documento, origem, valor) "
                            "VALUES (10, 20, '2026-03-09', 'WS-1', 99, 7) "
                            "RETURNING id_lancamento_contabil");
    exec(*integracao, "INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, "
                      "codigo_conta_contabil, tipo, valor) VALUES (" +
                          id + ", 201, 'D', 7), (" + id + ", 202, 'C', 7)");
    // The joined row reads company 20, day sequence 1, creator integracao_ws and two items. The
    // sequence and creator come from the database, not from the insert.
    EXPECT_EQ(rows(s_conn, "SELECT l.codigo_empresa, l.sequencial_dia, l.usuario_criacao, "
                           "count(i.*) FROM orvik_fis.lancamento_contabil l "
                           "JOIN orvik_fis.item_lancamento_contabil i USING "
                           "(id_lancamento_contabil) WHERE l.id_lancamento_contabil = " +
                               id + " GROUP BY 1, 2, 3"),
              QStringList{"20|1|integracao_ws|2"});
    // The owner removes the new header by its id.
    exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = " + id);
}

} // namespace
