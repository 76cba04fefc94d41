// Cost of the posting run (pkg_contabilizacao.gera_contabilizacao) on 100,000 ICMS book lines
// (three establishments x 30 days x three histories), and of the chart-of-accounts structure
// validation on a generated chart of about 11,000 accounts.
//
//   bench_contabilizacao [conninfo]
//
// Without an argument the connection string is read from $RAVENMOOR_PG_STATE/conninfo, or from
// the build's own test cluster (<build>/pg/conninfo). The benchmark works in a database of its
// own, cloned from the template the tests load (orvik_template), and drops it at the end.
//
// Each round runs a first generation (no entries of the origin yet), a replacing generation
// (the same again) and a plain INSERT ... SELECT writing the same headers and items without any
// check; every generation is verified (one balanced entry per line, posted total = source
// total). Figures are medians over the rounds. The structure validation runs as its window runs
// it, one call per root, first with the item table's statistics as the rounds left them and then
// with the items analysed; validation_ratio sets the first against one plain pass over the
// chart's accounts and their items.
#include "bench/BenchKit.h"

#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

using bench::median;
using bench::scalar;

constexpr int kRounds = 5;
constexpr int kLines = 100000;
constexpr double kItems = 2.0 * kLines;
constexpr int kRoots = 585;
const char* const kDatabase = "bench_contabilizacao";
const char* const kPeriod = "'2026-03-01', '2026-03-30'";

double secondsOf(PGconn* conn, const QByteArray& sql) {
    const auto start = std::chrono::steady_clock::now();
    scalar(conn, "BEGIN");
    scalar(conn, sql);
    scalar(conn, "COMMIT");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void setUp(PGconn* conn) {
    const char* sql[] = {
        "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz'), "
        "(2, 'Filial A'), (3, 'Filial B'), (50, 'Plano grande')",
        "INSERT INTO orvik_fis.filial VALUES (1, 1, 2, 2, 0), (2, 1, 3, 3, 0)",
        "INSERT INTO orvik_fis.origem VALUES (20, 'Livros Fiscais - ICMS')",
        "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) VALUES "
        "(10, 1, 'Compra'), (20, 2, 'Venda'), (30, 3, 'Diferencial')",
        "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao, estrutura_valida) VALUES (1, 1, 1, 'Ativo', '1', 1), "
        "(2, 1, 2, 'ICMS a recuperar', '1.1', 1), (3, 1, 3, 'Passivo', '2', 1), "
        "(4, 1, 4, 'ICMS a recolher', '2.1', 1), (5, 1, 5, 'Despesa', '3', 1), "
        "(6, 1, 6, 'ICMS sobre vendas', '3.1', 1), (7, 1, 7, 'DIFAL', '2.2', 1)",
        "INSERT INTO orvik_fis.historico_icms (id_historico_icms, tipo, contabilizar, "
        "codigo_conta_contabil_debito, codigo_conta_contabil_credito, id_historico) VALUES "
        "(1, 'C', 1, 2, 4, 10), (2, 'D', 1, 6, 4, 20), (3, 'D', 1, 6, 7, 30)",
        "INSERT INTO orvik_fis.livro_icms (codigo_empresa, data, especie, documento, "
        "id_historico_icms, valor_icms) "
        "SELECT 1 + n % 3, timestamp '2026-03-01' + (n / 3 % 30) * interval '1 day', 'NF-e', "
        "lpad(n::text, 9, '0'), 1 + n / 90 % 3, (1 + n % 997) * 1.25 "
        "FROM generate_series(0, 99999) n",
        // A chart of 11,430 accounts in four levels, not validated yet.
        "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao) SELECT 100000 + row_number() OVER (), 50, "
        "row_number() OVER (), 'Conta', c FROM ("
        "SELECT a::text c FROM generate_series(1, 9) a "
        "UNION ALL SELECT a || '.' || b FROM generate_series(1, 9) a, generate_series(1, 9) b "
        "UNION ALL SELECT a || '.' || b || '.' || lpad(c::text, 2, '0') "
        "FROM generate_series(1, 9) a, generate_series(1, 9) b, generate_series(1, 20) c "
        "UNION ALL SELECT a || '.' || b || '.' || lpad(c::text, 2, '0') || '.' || "
        "lpad(d::text, 3, '0') FROM generate_series(1, 9) a, generate_series(1, 9) b, "
        "generate_series(1, 6) c, generate_series(1, 20) d) t",
        "ANALYZE",
    };
    for (const char* s : sql)
        scalar(conn, s);
}

// One balanced entry per book line, and the posted total equals the source total.
void verify(PGconn* conn, const char* what) {
    const QByteArray check = scalar(
        conn,
        "SELECT (SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE origem = 20) || ' ' || "
        "(SELECT count(*) FROM orvik_fis.item_lancamento_contabil) || ' ' || "
        "(SELECT count(*) FROM (SELECT 1 FROM orvik_fis.item_lancamento_contabil "
        "GROUP BY id_lancamento_contabil HAVING sum(CASE tipo WHEN 'D' THEN valor "
        "ELSE -valor END) <> 0) u) || ' ' || "
        "((SELECT sum(valor) FROM orvik_fis.item_lancamento_contabil WHERE tipo = 'D') = "
        "(SELECT sum(valor_icms) FROM orvik_fis.livro_icms))");
    if (check != "100000 200000 0 true") {
        std::fprintf(stderr, "%s: verification failed (entries items unbalanced totals): %s\n",
                     what, check.constData());
        std::exit(1);
    }
}

const QByteArray kGeneration =
    QByteArray("SELECT pkg_contabilizacao.gera_contabilizacao(1, 0, ") + kPeriod + ", 0)";

// The same headers and items written by a plain statement, without any check: the day numbers
// come with the rows (counted within each day, above any number the rounds have used), as the
// generation's do.
const QByteArray kPlainInsert =
    "WITH b AS MATERIALIZED (SELECT l.*, h.id_historico, h.descricao, "
    "h.codigo_conta_contabil_debito AS debito, h.codigo_conta_contabil_credito AS credito, "
    "nextval('orvik_fis.sq_lancamento_contabil') AS id, "
    "row_number() OVER (PARTITION BY l.data ORDER BY l.id_livro_icms) AS n "
    "FROM orvik_fis.livro_icms l JOIN orvik_fis.historico_icms h USING (id_historico_icms) "
    "WHERE l.codigo_empresa IN (1, 2, 3) AND l.data BETWEEN '2026-03-01' AND '2026-03-30'), "
    "c AS (INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico, "
    "codigo_empresa, data, documento, complemento, valor, origem, sequencial_dia) "
    "SELECT b.id, b.id_historico, 1, b.data, b.documento, b.descricao, b.valor_icms, 20, "
    "500000 + b.n FROM b RETURNING 1) "
    "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
    "id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, valor, origem_analitica) "
    "SELECT nextval('orvik_fis.sq_item_lancamento_contabil'), b.id, "
    "CASE t.tipo WHEN 'D' THEN b.debito ELSE b.credito END, nullif(b.codigo_empresa - 1, 0), "
    "t.tipo, b.valor_icms, '.' FROM b CROSS JOIN (VALUES ('D'), ('C')) t(tipo)";

// The validation window's work: the roots of the unvalidated accounts of the chart of company
// 50, one call per root in descending order, each committed by itself. Returns milliseconds.
double validationLoop(PGconn* conn) {
    const auto start = std::chrono::steady_clock::now();
    PGresult* roots = PQexec(
        conn, "SELECT DISTINCT coalesce(nullif(substr(t.classificacao, 1, orvik.instr("
              "t.classificacao, '.', -(regexp_count(t.classificacao, '\\.')))), ''), "
              "t.classificacao) FROM orvik_fis.conta_contabil t WHERE t.estrutura_valida = 0 "
              "AND t.ativa = 1 AND t.codigo_empresa = 50 ORDER BY 1 DESC");
    const int rootCount = PQntuples(roots);
    for (int i = 0; i < rootCount; ++i) {
        const char* values[] = {PQgetvalue(roots, i, 0)};
        PGresult* v =
            PQexecParams(conn, "SELECT pkg_conta_contabil.atualizaestruturavalida(50, $1)", 1,
                         nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(v) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "validation failed: %s", PQresultErrorMessage(v));
            std::exit(1);
        }
        PQclear(v);
    }
    PQclear(roots);
    if (rootCount != kRoots) {
        std::fprintf(stderr, "validation: %d roots instead of %d\n", rootCount, kRoots);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// One plain pass over the chart's accounts and their items, the data the validation reads.
const QByteArray kChartPass =
    "SELECT count(*), count(i.codigo_conta_contabil) FROM orvik_fis.conta_contabil c "
    "LEFT JOIN orvik_fis.item_lancamento_contabil i "
    "ON i.codigo_conta_contabil = c.codigo_conta_contabil WHERE c.codigo_empresa = 50";

double millisecondsOf(PGconn* conn, const QByteArray& sql) {
    const auto start = std::chrono::steady_clock::now();
    scalar(conn, sql);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    const QString conninfo = bench::conninfoFrom(argc, argv);
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "no connection string: give one or start build/pg\n");
        return 1;
    }
    PGconn* admin = bench::connectTo(conninfo);
    scalar(admin, QByteArray("DROP DATABASE IF EXISTS ") + kDatabase + " WITH (FORCE)");
    PGresult* r = PQexec(
        admin,
        (QByteArray("CREATE DATABASE ") + kDatabase + " TEMPLATE orvik_template").constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr,
                     "%sload the template first: database/load CONNINFO orvik_template "
                     "--template\n",
                     PQresultErrorMessage(r));
        return 1;
    }
    PQclear(r);
    PGconn* conn = bench::connectTo(conninfo + " dbname=" + kDatabase);
    setUp(conn);

    std::vector<double> first, replace, plain, ratio;
    for (int round = 0; round < kRounds; ++round) {
        scalar(conn, "DELETE FROM orvik_fis.lancamento_contabil");
        scalar(conn, "VACUUM ANALYZE orvik_fis.lancamento_contabil, "
                     "orvik_fis.item_lancamento_contabil");
        first.push_back(secondsOf(conn, kGeneration));
        verify(conn, "first run");
        replace.push_back(secondsOf(conn, kGeneration));
        verify(conn, "replacing run");
        scalar(conn, "DELETE FROM orvik_fis.lancamento_contabil");
        scalar(conn, "VACUUM ANALYZE orvik_fis.lancamento_contabil, "
                     "orvik_fis.item_lancamento_contabil");
        plain.push_back(secondsOf(conn, kPlainInsert));
        verify(conn, "plain insert");
        ratio.push_back(first.back() / plain.back());
        std::fprintf(stderr, "round %d: first %.2f s, replace %.2f s, plain %.2f s\n", round + 1,
                     first.back(), replace.back(), plain.back());
    }

    // The validation window's work, with the item table's statistics as the posting rounds left
    // them (analysed while empty, unless autovacuum came by since): no ANALYZE before it.
    const double validationMs = validationLoop(conn);
    const QByteArray left = scalar(conn, "SELECT count(*) FROM orvik_fis.conta_contabil "
                                         "WHERE codigo_empresa = 50 AND estrutura_valida = 0");
    std::vector<double> passMs;
    for (int i = 0; i < kRounds; ++i)
        passMs.push_back(millisecondsOf(conn, kChartPass));
    // The same again with the items analysed: 200,000 items on four accounts.
    scalar(conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    scalar(conn, "UPDATE orvik_fis.conta_contabil SET estrutura_valida = 0 "
                 "WHERE codigo_empresa = 50");
    scalar(conn, "VACUUM orvik_fis.conta_contabil");
    scalar(conn, "ANALYZE orvik_fis.item_lancamento_contabil");
    const double analysedMs = validationLoop(conn);

    std::printf("lines: %d\n", kLines);
    std::printf("first_run_ms: %.0f\n", median(first) * 1000);
    std::printf("replace_run_ms: %.0f\n", median(replace) * 1000);
    std::printf("plain_insert_ms: %.0f\n", median(plain) * 1000);
    std::printf("items_per_s: %.0f\n", kItems / median(first));
    std::printf("replace_items_per_s: %.0f\n", kItems / median(replace));
    std::printf("generation_ratio: %.2f\n", median(ratio));
    std::printf("validation_roots: %d\n", kRoots);
    std::printf("validation_accounts_left_unvalidated: %s\n", left.constData());
    std::printf("validation_ms: %.0f\n", validationMs);
    std::printf("validation_analysed_ms: %.0f\n", analysedMs);
    std::printf("chart_pass_ms: %.1f\n", median(passMs));
    std::printf("validation_ratio: %.1f\n", validationMs / median(passMs));

    PQfinish(conn);
    scalar(admin, QByteArray("DROP DATABASE ") + kDatabase + " WITH (FORCE)");
    PQfinish(admin);
    return 0;
}
