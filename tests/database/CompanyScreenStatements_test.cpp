#include "tests/database/JournalGuardSuite.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The statements that the screens send to the company tables, in their shapes, with {c} for
// the company the screen works on (the chosen company, the session company or the entry's),
// {head} for the company whose chart it posts to, {conta} for an account number and {filial}
// for a branch number. Each is run for every company of the login, every account number and
// every branch number it names.
const struct {
    const char* screen;
    QString sql;
} kStatements[] = {
    // The journal browser: its companies, branches, default company and branch, affiliate test.
    {"journal companies",
     "SELECT CODIGO_EMPRESA  \"Codigo Empresa\", CODIGO_EMPRESA || '-' || RAZAO_SOCIAL EMPRESA, "
     "RAZAO_SOCIAL \"Razão Social\" FROM ORVIK_FIS.EMPRESA WHERE CODIGO_EMPRESA NOT IN ( "
     "SELECT CODIGO_EMPRESA_FILIAL FROM ORVIK_FIS.FILIAL WHERE CODIGO_EMPRESA <> "
     "CODIGO_EMPRESA_FILIAL AND COLIGADA = 0) AND CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
     "ORVIK.EMPRESAS_PERMITIDAS) ORDER BY CODIGO_EMPRESA"},
    {"journal branches",
     "SELECT * FROM (SELECT (F.ID_FILIAL + 1) ID_FILIAL, F.CODIGO_EMPRESA, "
     "F.CODIGO_EMPRESA_FILIAL, F.CODIGO_FILIAL, '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '"
     "||E.RAZAO_SOCIAL RAZAO_SOCIAL, 0 ordenar FROM ORVIK_FIS.FILIAL F JOIN ORVIK_FIS.EMPRESA E "
     "ON F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA WHERE F.CODIGO_EMPRESA_FILIAL = CASE "
     "CAST({c} AS numeric) WHEN 0 THEN F.CODIGO_EMPRESA ELSE {c} END AND COLIGADA = 1 AND "
     "F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM ORVIK.EMPRESAS_PERMITIDAS) UNION "
     "SELECT (F.ID_FILIAL + 1) ID_FILIAL, F.CODIGO_EMPRESA, F.CODIGO_EMPRESA_FILIAL, "
     "F.CODIGO_FILIAL, '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL, "
     "1 ordenar FROM ORVIK_FIS.FILIAL F JOIN ORVIK_FIS.EMPRESA E ON F.CODIGO_EMPRESA_FILIAL = "
     "E.CODIGO_EMPRESA WHERE F.CODIGO_EMPRESA = CASE CAST({c} AS numeric) WHEN 0 THEN "
     "F.CODIGO_EMPRESA ELSE {c} END AND COLIGADA = 0 AND F.CODIGO_EMPRESA_FILIAL IN (SELECT "
     "CODIGO_EMPRESA FROM ORVIK.EMPRESAS_PERMITIDAS) UNION SELECT 1, 1, 1, 1, '<Matriz>', 1 "
     "UNION SELECT 0, 0, 0, 0, '<Todas>', 1) T ORDER BY ordenar,RAZAO_SOCIAL"},
    {"journal default company",
     "SELECT CODIGO_EMPRESA FROM (SELECT CODIGO_EMPRESA, 0 ordem FROM ORVIK_FIS.FILIAL WHERE "
     "CODIGO_EMPRESA_FILIAL = {c} AND COLIGADA = 0 UNION SELECT CODIGO_EMPRESA, 1 ordem FROM "
     "ORVIK_FIS.EMPRESA WHERE CODIGO_EMPRESA = {c}) T ORDER BY ordem, CODIGO_EMPRESA LIMIT 1"},
    {"journal affiliate",
     " select /*6033*/ 1 from orvik_fis.filial where codigo_empresa_filial = {c} and "
     "coligada = 1 "},
    {"journal default branch",
     "SELECT k, pkg_filial.empresa_filial({c}, k) codigo_empresa FROM generate_series(0, 45) k "
     "ORDER BY k"},
    // The item editor: the account with its commitment, its cost-object facts, the branch.
    {"item account",
     "SELECT /*PRG# 4826*/ C.DESCRICAO, C.ORIGEM_ANALITICA, C.ATIVA, C.PERMITE_LANCAMENTO_ME, "
     "E.CODIGO_EMPENHO FROM ORVIK_FIS.CONTA_CONTABIL C LEFT JOIN ORVIK_GER.EMPENHO E ON C.CONTA "
     "= E.CODIGO_EMPENHO WHERE ( (C.CODIGO_EMPRESA = {c}) OR ( C.CODIGO_EMPRESA IN ( SELECT "
     "CODIGO_EMPRESA FROM ORVIK_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = {c} ) ) ) AND C.ATIVA = "
     "1 AND C.CONTA = {conta} ORDER BY CASE WHEN C.CODIGO_EMPRESA = {head} THEN 0 ELSE 1 END, "
     "C.CODIGO_EMPRESA LIMIT 1"},
    {"item cost-object facts",
     "SELECT /*PRG# 4826*/ Tmp.*, o.descricao FROM( SELECT COALESCE(e.codigo_empenho, 0) "
     "codigo_empenho, c.possui_centro_custo, (SELECT COUNT(1) FROM "
     "orvik_fis.conta_contabil_objeto_custo co WHERE co.codigo_conta_contabil = "
     "c.codigo_conta_contabil) possui_objeto_custo, CASE (SELECT COUNT(1) FROM "
     "orvik_fis.conta_contabil_objeto_custo co WHERE co.codigo_conta_contabil = "
     "c.codigo_conta_contabil) WHEN 1 THEN (SELECT co.codigo_objeto_custo FROM "
     "orvik_fis.conta_contabil_objeto_custo co WHERE co.codigo_conta_contabil = "
     "c.codigo_conta_contabil) ELSE NULL END codigo_objeto_custo, c.codigo_conta_contabil, "
     "c.conta FROM orvik_fis.conta_contabil c LEFT JOIN orvik_ger.empenho e ON "
     "e.codigo_empenho = c.conta WHERE c.conta = {conta} AND c.codigo_empresa = {head})tmp "
     "LEFT JOIN orvik_ger.objeto_custo o ON tmp.codigo_objeto_custo = o.codigo_objeto_custo"},
    {"item account search",
     "SELECT * FROM (SELECT C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\", C.DESCRICAO "
     "\"Descrição\" FROM ORVIK_FIS.CONTA_CONTABIL C WHERE (C.CODIGO_EMPRESA = {c} OR "
     "C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ORVIK_FIS.FILIAL F WHERE "
     "F.CODIGO_EMPRESA_FILIAL = {c})) AND C.ATIVA = 1 AND C.POSSUI_FILHOS = 0 ORDER BY "
     "C.CLASSIFICACAO) T"},
    {"item allowed cost object",
     "SELECT O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\" FROM "
     "ORVIK_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 AND EXISTS (SELECT 1 FROM "
     "orvik_fis.conta_contabil_objeto_custo co WHERE co.codigo_objeto_custo = "
     "o.codigo_objeto_custo AND co.codigo_conta_contabil = (SELECT c.codigo_conta_contabil "
     "FROM orvik_fis.conta_contabil c WHERE c.conta = {conta} AND c.codigo_empresa = {head}))"},
    {"item branch name",
     "SELECT /*PRG# 4826*/ EMPRESA.RAZAO_SOCIAL FROM ORVIK_FIS.FILIAL, ORVIK_FIS.EMPRESA WHERE "
     "FILIAL.CODIGO_EMPRESA_FILIAL = EMPRESA.CODIGO_EMPRESA AND FILIAL.CODIGO_FILIAL = {filial} "
     "AND FILIAL.CODIGO_EMPRESA = {c}"},
    // The double-entry dialog: its branch check and its account check.
    {"double-entry branch check",
     "SELECT /*PRG# 8154*/ EMPRESA.RAZAO_SOCIAL FROM ORVIK_FIS.FILIAL, ORVIK_FIS.EMPRESA WHERE "
     "FILIAL.CODIGO_EMPRESA_FILIAL = EMPRESA.CODIGO_EMPRESA AND FILIAL.CODIGO_FILIAL = {filial} "
     "AND FILIAL.CODIGO_EMPRESA = {c} AND FILIAL.COLIGADA = 0 UNION ALL SELECT /*PRG# 8154*/ "
     "EMPRESA.RAZAO_SOCIAL FROM ORVIK_FIS.FILIAL, ORVIK_FIS.EMPRESA WHERE "
     "FILIAL.CODIGO_EMPRESA_FILIAL = EMPRESA.CODIGO_EMPRESA AND FILIAL.CODIGO_FILIAL = {filial} "
     "AND FILIAL.CODIGO_EMPRESA_FILIAL = {c} AND FILIAL.COLIGADA = 1 union all select "
     "EMPRESA.RAZAO_SOCIAL from orvik_fis.empresa Where codigo_empresa = {c} and {filial} = 0 "
     "and codigo_empresa not in(select codigo_empresa_filial from orvik_fis.filial)"},
    {"double-entry account check",
     "SELECT /*PRG# 8154*/ C.DESCRICAO, C.ORIGEM_ANALITICA, C.POSSUI_CENTRO_CUSTO, C.ATIVA "
     "FROM ORVIK_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = {head} AND C.ATIVA = 1 AND "
     "pkg_conta_contabil.possui_filhos(C.CODIGO_CONTA_CONTABIL) = 0 AND C.CONTA = {conta}"},
    // The posting run: its companies, branches, default company, chart and closing tests.
    {"posting companies",
     "SELECT /*6033*/ * FROM( SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, to_char(CODIGO_EMPRESA,'00') "
     "|| '-' || RAZAO_SOCIAL EMPRESA, CGC, INSCRICAO_ESTADUAL FROM ORVIK_FIS.EMPRESA WHERE "
     "CODIGO_EMPRESA NOT IN ( SELECT CODIGO_EMPRESA_FILIAL FROM ORVIK_FIS.FILIAL WHERE "
     "CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0) ORDER BY RAZAO_SOCIAL ) T WHERE "
     "CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ORVIK.EMPRESAS_PERMITIDAS) ORDER BY "
     "RAZAO_SOCIAL"},
    {"posting branches",
     "SELECT /*6033*/ * FROM ( SELECT (F.ID_FILIAL + 1) ID_FILIAL, F.CODIGO_EMPRESA, "
     "F.CODIGO_EMPRESA_FILIAL, F.CODIGO_FILIAL, '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '"
     "||E.RAZAO_SOCIAL RAZAO_SOCIAL, 0 ordenar FROM ORVIK_FIS.FILIAL F, ORVIK_FIS.EMPRESA E "
     "WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA) AND (F.CODIGO_EMPRESA_FILIAL = {c}) "
     "AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM ORVIK.EMPRESAS_PERMITIDAS) AND "
     "COLIGADA = 1 union all SELECT (F.ID_FILIAL + 1) ID_FILIAL, F.CODIGO_EMPRESA, "
     "F.CODIGO_EMPRESA_FILIAL, F.CODIGO_FILIAL, '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '"
     "||E.RAZAO_SOCIAL RAZAO_SOCIAL, 1 ordenar FROM ORVIK_FIS.FILIAL F, ORVIK_FIS.EMPRESA E "
     "WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA) AND (F.CODIGO_EMPRESA = {c}) AND "
     "F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM ORVIK.EMPRESAS_PERMITIDAS) AND "
     "COLIGADA = 0 UNION ALL SELECT (1),(1),(1),(1), '<Matriz>', 1 UNION ALL SELECT "
     "(0),(0),(0),(0), '<Todas>', 1 ) T ORDER BY ordenar,RAZAO_SOCIAL"},
    {"posting default company",
     "SELECT CODIGO_EMPRESA FROM ( SELECT CODIGO_EMPRESA FROM ORVIK_FIS.FILIAL WHERE "
     "CODIGO_EMPRESA_FILIAL = {c} AND COLIGADA = 0 UNION ALL SELECT CODIGO_EMPRESA FROM "
     "ORVIK_FIS.EMPRESA WHERE CODIGO_EMPRESA = {c} ) T ORDER BY CODIGO_EMPRESA = CAST({c} AS "
     "numeric) LIMIT 1"},
    {"posting chart not validated",
     "select count(t.estrutura_valida)qtde from orvik_fis.conta_contabil t where "
     "t.estrutura_valida = 0 and t.ativa = 1 and t.codigo_empresa = {c}"},
    {"posting closing test",
     "select distinct c.id_configuracao_exercicio, c.identificador, c.data_inicio, "
     "c.data_final, c.situacao, e.data_base from orvik_fis.configuracao_exercicio c, "
     "orvik_fis.encerramento_exercicio e where e.id_configuracao_exercicio = "
     "c.id_configuracao_exercicio and e.data_cancelamento is null and e.data_base between "
     "'2024-12-01' and '2025-01-31' and c.codigo_empresa = {c} union select "
     "c.id_configuracao_exercicio, c.identificador, c.data_inicio, c.data_final, c.situacao, "
     "null from orvik_fis.configuracao_exercicio c where c.codigo_empresa = {c} and exists "
     "(select 1 from orvik_fis.encerramento_exercicio e where e.id_configuracao_exercicio = "
     "c.id_configuracao_exercicio and e.data_cancelamento is null and e.data_base between "
     "c.data_inicio and c.data_final) and '2024-12-01' <= c.data_final and '2025-01-31' >= "
     "c.data_inicio order by 3, 2"},
    {"structure validation roots",
     "select tmp.codigo_empresa , tmp.classificacao_raiz , tmp.qtde qtde_por_linha , "
     "sum(tmp.qtde)over()qtde_total from(select t.codigo_conta_contabil , t.codigo_empresa , "
     "classificacao , coalesce(nullif(substr(t.classificacao,1,(orvik.instr(t.classificacao,"
     "'.',-(REGEXP_COUNT(t.classificacao, '\\.'))))), ''),t.classificacao)classificacao_raiz , "
     "count(classificacao)over(partition by coalesce(nullif(substr(classificacao,1,(orvik.instr("
     "classificacao,'.',-(REGEXP_COUNT(t.classificacao, '\\.'))))), ''),classificacao))qtde "
     "from "
     "orvik_fis.conta_contabil t where t.estrutura_valida = 0 and t.ativa = 1 and "
     "t.codigo_empresa = {c} )tmp group by tmp.codigo_empresa , tmp.classificacao_raiz , "
     "tmp.qtde order by tmp.classificacao_raiz desc"},
    // The ICMS history editor: the account search and the account check.
    {"ICMS account search",
     "SELECT conta \"Código\", descricao \"Descrição\" FROM (SELECT codigo_conta_contabil, "
     "conta, descricao FROM orvik_fis.conta_contabil WHERE ativa = 1 AND (codigo_empresa = {c} "
     "OR codigo_empresa IN (SELECT codigo_empresa FROM orvik_fis.filial WHERE "
     "codigo_empresa_filial = {c})) AND possui_filhos = 0 ORDER BY Descricao) C"},
    {"ICMS account check",
     "SELECT codigo_conta_contabil, conta, descricao FROM orvik_fis.conta_contabil WHERE conta "
     "= {conta} AND ativa = 1 AND (codigo_empresa = {c} OR codigo_empresa IN (SELECT "
     "e.codigo_empresa FROM orvik_fis.filial e WHERE e.codigo_empresa_filial = {c})) AND "
     "pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0 ORDER BY CASE WHEN "
     "codigo_empresa = {c} THEN 0 ELSE 1 END, codigo_empresa LIMIT 1"},
    // What no screen lists but a login may read: the books, the day counters, the chart's
    // write counters and the login's own companies.
    {"ICMS book", "SELECT * FROM orvik_fis.livro_icms WHERE codigo_empresa = {c} AND data BETWEEN "
                  "'2026-03-01' AND '2026-03-31' ORDER BY data, id_livro_icms"},
    {"day counters",
     "SELECT * FROM orvik_fis.sequencial_dia_lancamento WHERE codigo_empresa = {c} ORDER BY "
     "data"},
    {"chart write counter",
     "SELECT * FROM orvik_fis.plano_contas_alteracao WHERE codigo_empresa = {c}"},
    {"permitted companies", "SELECT * FROM orvik.empresas_permitidas ORDER BY 1"},
};

// The account numbers and branch numbers the statements are run with: accounts of every
// generated chart (a parent among them) and of company 1's, and a number no chart holds; the
// head office, the branch numbers of the groups and one that no group has.
const QStringList kContas = {"1001", "1102", "2203", "3305", "3101", "21", "9999"};
const QStringList kFiliais = {"0", "1", "2", "3", "9"};

// The screens' statements on generated data, as each login sees them with the guards and as it
// saw them before (the same tables without their policies): for the login's own companies the
// same rows, in the same order, with the same values. Besides the base's companies, ten groups
// of a head company with two plain branches and an affiliate, and an independent company, each
// head and independent with a chart, cost objects on some accounts, ICMS books, fiscal years
// with closings and day counters. The logins are given companies of several groups: contador a
// plain branch, an affiliate and an independent company besides the base's, auditor a head
// company.
class CompanyScreenStatements : public JournalGuardSuite {
protected:
    static void SetUpTestSuite() {
        JournalGuardSuite::SetUpTestSuite();
        exec(s_conn, R"SQL(
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social)
SELECT 100 + 10 * g + k, format('Empresa %s-%s', g, k)
  FROM generate_series(0, 9) g, generate_series(0, 4) k;
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Filial Blumenau');
INSERT INTO orvik_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial, codigo_filial,
                              coligada)
SELECT 10 + 3 * g + k, 100 + 10 * g, 101 + 10 * g + k, k + 1, CASE k WHEN 2 THEN 1 ELSE 0 END
  FROM generate_series(0, 9) g, generate_series(0, 2) k
UNION ALL SELECT 2, 1, 3, 3, 0;

-- Charts of the heads and of the independent companies: three roots, three groups under each,
-- five posting accounts under each group. Every seventh account is inactive, every fifth not
-- validated; every third posting account requires a cost object.
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, origem_analitica, ativa, possui_centro_custo, estrutura_valida)
SELECT e.c * 1000 + a.n, e.c, a.conta, format('Conta %s da empresa %s', a.conta, e.c),
       a.classificacao, (ARRAY['.', 'B', 'C', 'F', 'L', 'R'])[1 + a.n % 6],
       CASE WHEN a.n % 7 = 0 THEN 0 ELSE 1 END,
       CASE WHEN a.folha AND a.n % 3 = 0 THEN 1 ELSE 0 END,
       CASE WHEN a.n % 5 = 0 THEN 0 ELSE 1 END
  FROM (SELECT 100 + 10 * g + k AS c FROM generate_series(0, 9) g, (VALUES (0), (4)) v(k)) e,
       (SELECT row_number() OVER (ORDER BY classificacao) AS n, * FROM (
            SELECT r::text AS classificacao, r AS conta, false AS folha
              FROM generate_series(1, 3) r
            UNION ALL
            SELECT r || '.' || s, r * 10 + s, false
              FROM generate_series(1, 3) r, generate_series(1, 3) s
            UNION ALL
            SELECT r || '.' || s || '.0' || l, r * 1000 + s * 100 + l, true
              FROM generate_series(1, 3) r, generate_series(1, 3) s, generate_series(1, 5) l) t
       ) a;
INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao)
SELECT o, 'Objeto ' || o FROM generate_series(1, 3) o;
INSERT INTO orvik_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
SELECT c.codigo_conta_contabil, o
  FROM orvik_fis.conta_contabil c, generate_series(1, 3) o
 WHERE c.possui_centro_custo = 1 AND o <= 1 + c.conta::integer % 3
UNION ALL SELECT 101, 2 UNION ALL SELECT 201, 3;
INSERT INTO orvik_ger.empenho (codigo_empenho) SELECT DISTINCT conta FROM orvik_fis.conta_contabil
 WHERE conta::integer % 2 = 1;

-- An ICMS history on every chart; the books of every company; three fiscal years of each, the
-- first closed, the second's closing cancelled; day counters.
INSERT INTO orvik_fis.historico_icms (id_historico_icms, tipo, contabilizar,
    codigo_conta_contabil_debito, codigo_conta_contabil_credito, id_historico)
SELECT row_number() OVER (ORDER BY p.c), 'C', 1, min(d.codigo_conta_contabil),
       max(d.codigo_conta_contabil), 10
  FROM (SELECT DISTINCT codigo_empresa AS c FROM orvik_fis.conta_contabil) p
  JOIN orvik_fis.conta_contabil d ON d.codigo_empresa = p.c AND d.possui_filhos = 0
 GROUP BY p.c;
INSERT INTO orvik_fis.livro_icms (codigo_empresa, data, especie, documento, id_historico_icms,
                                  valor_icms)
SELECT e.codigo_empresa, date '2026-03-01' + (n % 28), 'NF-e', e.codigo_empresa || '-' || n,
       1 + n % 10, round((e.codigo_empresa * 7 + n * 13.37)::numeric % 5000, 2)
  FROM orvik_fis.empresa e, generate_series(1, 12) n;
INSERT INTO orvik_fis.configuracao_exercicio
SELECT e.codigo_empresa * 10 + k, e.codigo_empresa, (2023 + k)::text,
       make_date(2023 + k, 1, 1), make_date(2023 + k, 12, 31), CASE k WHEN 1 THEN 'E' ELSE 'A' END
  FROM orvik_fis.empresa e, generate_series(1, 3) k;
INSERT INTO orvik_fis.encerramento_exercicio
SELECT c.id_configuracao_exercicio, c.id_configuracao_exercicio, c.data_final,
       CASE WHEN c.identificador = '2025' THEN c.data_final + interval '45 days' END
  FROM orvik_fis.configuracao_exercicio c WHERE c.identificador IN ('2024', '2025');
INSERT INTO orvik_fis.sequencial_dia_lancamento
SELECT e.codigo_empresa, date '2026-03-01' + d, e.codigo_empresa % 17 + d
  FROM orvik_fis.empresa e, generate_series(0, 4) d;

INSERT INTO orvik.usuario_empresa (usuario, codigo_empresa) VALUES
    ('contador', 101), ('contador', 123), ('contador', 134), ('auditor', 140);
ANALYZE;
)SQL");
    }

    static void guards(bool on) { setCompanyGuards(s_conn, on); }

    // The login's companies, as the owner reads them.
    static QStringList companiesOf(const QString& login) {
        return rows(s_conn, "SELECT codigo_empresa FROM orvik.usuario_empresa WHERE usuario = '" +
                                login + "' ORDER BY 1");
    }

    // Every statement of kStatements for the companies given, with the accounts and branches.
    static QList<QPair<QString, QString>> statementsFor(const QStringList& companies) {
        QList<QPair<QString, QString>> out;
        for (const auto& s : kStatements)
            for (const QString& c : companies) {
                const QString head =
                    scalar(s_conn, "SELECT pkg_contabilizacao.empresa_plano(" + c + ")");
                const QString withCompany =
                    QString(s.sql).replace("{c}", c).replace("{head}", head);
                for (const QString& conta : s.sql.contains("{conta}") ? kContas : QStringList{""})
                    for (const QString& filial :
                         s.sql.contains("{filial}") ? kFiliais : QStringList{""})
                        out << qMakePair(QString("%1, company %2").arg(s.screen, c),
                                         QString(withCompany)
                                             .replace("{conta}", conta)
                                             .replace("{filial}", filial));
                if (!s.sql.contains("{c}") && !s.sql.contains("{head}"))
                    break;
            }
        return out;
    }
};

TEST_F(CompanyScreenStatements, ALoginReadsOnItsCompaniesWhatItReadBefore) {
    const auto restore = qScopeGuard([] { guards(true); });
    const QStringList logins = {"contador", "auditor", "contador_joinville", ""};
    QList<QList<QPair<QString, QString>>> statements;
    QList<QList<QStringList>> before;
    for (const QString& user : logins) {
        // The owner is not restricted: every company, the others' included.
        statements << statementsFor(
            user.isEmpty() ? QStringList{"1", "2", "20", "100", "101", "113", "124", "140"}
                           : companiesOf(user));
    }
    guards(false);
    for (int i = 0; i < logins.size(); ++i) {
        auto own = logins[i].isEmpty() ? nullptr : login(logins[i]);
        PGconn* conn = own ? own->get() : s_conn;
        QList<QStringList> results;
        for (const auto& s : statements[i])
            results << rows(conn, s.second);
        before << results;
    }
    guards(true);
    int nonEmpty = 0;
    for (int i = 0; i < logins.size(); ++i) {
        auto own = logins[i].isEmpty() ? nullptr : login(logins[i]);
        PGconn* conn = own ? own->get() : s_conn;
        for (int k = 0; k < statements[i].size(); ++k) {
            const QStringList now = rows(conn, statements[i][k].second);
            nonEmpty += now.isEmpty() ? 0 : 1;
            EXPECT_EQ(now, before[i][k])
                << (logins[i].isEmpty() ? "owner" : logins[i].toStdString()) << ", "
                << statements[i][k].first.toStdString() << ":\n"
                << statements[i][k].second.toStdString();
        }
    }
    // The statements find rows: the comparison is not one of empty lists.
    EXPECT_GT(nonEmpty, 200);
}

// The posting run reads the books, the chart and the fiscal years as its owner: a login's run of
// its company generates what it generated before, the books of branches the login may not see
// included (company 3 is not contador's), and a company the login may not see, or one that is
// not registered, is refused as before. Each run is a trial: rolled back.
TEST_F(CompanyScreenStatements, ThePostingRunOfALoginsCompanyGeneratesWhatItGeneratedBefore) {
    const auto restore = qScopeGuard([] { guards(true); });
    const auto posting = [](PGconn* conn, const QString& empresa) {
        exec(conn, "BEGIN");
        QStringList result;
        const QString error = errorOf(conn, "SELECT pkg_contabilizacao.gera_contabilizacao(" +
                                                empresa + ", 0, '2026-03-01', '2026-03-31', 0)");
        if (!error.isEmpty()) {
            result << error.section('\n', 0, 0);
        } else {
            result << rows(conn, "SELECT l.codigo_empresa, l.data, l.documento, l.valor, "
                                 "l.sequencial_dia, i.tipo, i.codigo_conta_contabil, "
                                 "i.id_filial, i.valor FROM orvik_fis.lancamento_contabil l "
                                 "JOIN orvik_fis.item_lancamento_contabil i "
                                 "USING (id_lancamento_contabil) WHERE l.origem = 20 "
                                 "ORDER BY l.data, l.documento, i.tipo");
            result << rows(conn, "SELECT codigo_empresa, data, chave, especie, documento, "
                                 "descricao_erro FROM orvik_fis.inconsistencia_contabilizacao "
                                 "ORDER BY data, chave, descricao_erro");
        }
        exec(conn, "ROLLBACK");
        return result;
    };
    const QStringList logins = {"contador", "auditor", "contador_joinville", ""};
    // The login's companies, one it may not see and one that is not registered; the owner's run
    // of two head companies.
    const auto companies = [](const QString& user) {
        return (user.isEmpty() ? QStringList{"1", "100"} : companiesOf(user)) +
               QStringList{"20", "77"};
    };
    QList<QStringList> before;
    guards(false);
    for (const QString& user : logins) {
        auto own = user.isEmpty() ? nullptr : login(user);
        PGconn* conn = own ? own->get() : s_conn;
        for (const QString& empresa : companies(user))
            before << posting(conn, empresa);
    }
    guards(true);
    int k = 0;
    int generated = 0;
    for (const QString& user : logins) {
        auto own = user.isEmpty() ? nullptr : login(user);
        PGconn* conn = own ? own->get() : s_conn;
        for (const QString& empresa : companies(user)) {
            const QStringList now = posting(conn, empresa);
            generated += now.size() > 1 ? 1 : 0;
            if (user == "contador" && empresa == "1") {
                EXPECT_FALSE(now.filter(QRegularExpression("^1\\|[^|]*\\|3-")).isEmpty())
                    << "the book of branch 3";
            }
            EXPECT_EQ(now, before[k++])
                << user.toStdString() << ", company " << empresa.toStdString();
        }
    }
    EXPECT_GT(generated, 3);
}

// The ICMS history browser lists every history, with the accounts of the charts the login reads;
// an account of a chart it does not read shows empty, the rest as before. The list has no order
// of its own (the screen's statement has none): its rows come as the join's plan yields them,
// before the guards as after, so they are compared by history.
TEST_F(CompanyScreenStatements, TheIcmsHistoryListShowsTheAccountsOfTheChartsTheLoginReads) {
    const auto restore = qScopeGuard([] { guards(true); });
    const QString list =
        "SELECT * FROM ( SELECT H.ID_HISTORICO_ICMS \"ID Histórico ICMS\", H.DESCRICAO "
        "\"Fundamentação Legal\", H.TIPO \"Tipo\", H.ESTORNO \"Estorno\", "
        "H.DESCRICAO_FUNDAMENTACAO_LEGAL \"Descrição Fundamentação Legal\", H.CODIGO_SUBITEM "
        "\"Código\", H.EFD_GIA \"EFD e GIA\", H.DIEF \"DIEF\", H.EXTRA_APURACAO "
        "\"Extra-Apuração\", H.CONTABILIZAR \"Contabilizar\", H.CODIGO_CONTA_CONTABIL_DEBITO "
        "\"Sequencial Conta Débito\", CCD.CONTA \"Conta Débito\", CCD.DESCRICAO \"Descrição Conta "
        "Débito\", H.CODIGO_CONTA_CONTABIL_CREDITO \"Sequencial Conta Crédito\", CCC.CONTA "
        "\"Conta Crédito\", CCC.DESCRICAO \"Descrição Conta Crédito\", H.ID_HISTORICO "
        "\"Sequencial Histórico\", HIST.CODIGO_HISTORICO \"Código Histórico\", HIST.DESCRICAO "
        "\"Descrição Histórico\" FROM ORVIK_FIS.HISTORICO_ICMS H LEFT JOIN "
        "ORVIK_FIS.CONTA_CONTABIL CCD ON H.CODIGO_CONTA_CONTABIL_DEBITO = "
        "CCD.CODIGO_CONTA_CONTABIL LEFT JOIN ORVIK_FIS.CONTA_CONTABIL CCC ON "
        "H.CODIGO_CONTA_CONTABIL_CREDITO = CCC.CODIGO_CONTA_CONTABIL LEFT JOIN "
        "ORVIK_FIS.HISTORICO HIST ON H.ID_HISTORICO = HIST.ID_HISTORICO ) T";
    // Each history's accounts lie in one chart; the charts each login reads.
    const struct {
        const char* login;
        QStringList charts;
    } cases[] = {{"contador", {"1", "100", "120", "134"}},
                 {"auditor", {"1", "140"}},
                 {"contador_joinville", {"1"}}};
    QHash<QString, QString> chartOfAccount;
    for (const QString& row : rows(
             s_conn, "SELECT codigo_conta_contabil, codigo_empresa FROM orvik_fis.conta_contabil"))
        chartOfAccount.insert(row.section('|', 0, 0), row.section('|', 1, 1));
    const auto byHistory = [](const QStringList& listed) {
        QHash<QString, QString> found;
        for (const QString& row : listed)
            found.insert(row.section('|', 0, 0), row);
        return found;
    };
    const int histories = scalar(s_conn, "SELECT count(*) FROM orvik_fis.historico_icms").toInt();
    for (const auto& c : cases) {
        auto conn = login(c.login);
        guards(false);
        const auto before = byHistory(rows(*conn, list));
        guards(true);
        const auto now = byHistory(rows(*conn, list));
        ASSERT_EQ(before.size(), histories) << c.login;
        ASSERT_EQ(now.size(), histories) << c.login;
        QStringList seen;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString chart = chartOfAccount.value(it.value().section('|', 10, 10));
            QStringList expected = it.value().split('|');
            if (c.charts.contains(chart)) {
                seen << chart;
            } else {
                // The history itself, without the other chart's account numbers and texts.
                for (int column : {11, 12, 14, 15})
                    expected[column] = "<null>";
            }
            EXPECT_EQ(now.value(it.key()), expected.join('|')) << c.login;
        }
        seen.removeDuplicates();
        seen.sort();
        QStringList charts = c.charts;
        charts.sort();
        EXPECT_EQ(seen, charts) << c.login;
    }
}

} // namespace
