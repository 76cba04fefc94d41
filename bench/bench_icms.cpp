// Cost of the account search that F3 opens in the ICMS history editor, on a generated chart of
// 11,110 accounts, against the same selection without its test for child accounts.
//
//   bench_icms [conninfo] [rounds]     (an empty conninfo picks the default)
//
// Without a connection string it reads $RAVENMOOR_PG_STATE/conninfo, or the build's own test
// cluster (<build>/pg/conninfo). The work database is cloned from the loaded template
// orvik_template (a test run leaves it there) and dropped at the end.
//
// The two statements run interleaved, one of each per round, as the search dialog wraps them;
// the figures are the medians over the rounds.
#include "bench/BenchKit.h"
#include "fiscal/icms_history/TF_HistoricoICMSDetalhe.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace {

using bench::connectTo;
using bench::conninfoFrom;
using bench::median;
using bench::run;

constexpr int kSessionCompany = 2;
constexpr const char* kDatabase = "bench_icms";

// Company 1 holds a four-level chart: 10 groups, 100 subgroups, 1,000 sub-subgroups and
// 10,000 accounts that take postings (classifications "1" .. "10.10.10.10"). Company 2, the
// session's company, is its branch and has no accounts of its own. The rows are stored in a
// scattered order, as a chart's rows are not stored in the order of their descriptions: both
// statements sort, and neither meets its rows already sorted.
void buildChart(PGconn* conn) {
    run(conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES"
              " (1, 'Matriz'), (2, 'Filial')");
    run(conn, "INSERT INTO orvik_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial,"
              " codigo_filial, coligada) VALUES (1, 1, 2, 1, 0)");
    run(conn, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa,"
              " conta, descricao, classificacao, ativa)"
              " SELECT row_number() OVER (ORDER BY c), 1, row_number() OVER (ORDER BY c) + 1000,"
              "        'Conta ' || c, c, 1"
              "   FROM (SELECT a::text AS c FROM generate_series(1, 10) a"
              "         UNION ALL SELECT a || '.' || b FROM generate_series(1, 10) a,"
              "                          generate_series(1, 10) b"
              "         UNION ALL SELECT a || '.' || b || '.' || d FROM generate_series(1, 10) a,"
              "                          generate_series(1, 10) b, generate_series(1, 10) d"
              "         UNION ALL SELECT a || '.' || b || '.' || d || '.' || e"
              "           FROM generate_series(1, 10) a, generate_series(1, 10) b,"
              "                generate_series(1, 10) d, generate_series(1, 10) e) t"
              "  ORDER BY md5(c)");
    run(conn, "ANALYZE orvik_fis.conta_contabil");
    run(conn, "ANALYZE orvik_fis.filial");
}

QByteArray wrapped(const QString& statement) {
    // The search dialog's wrapping of the caller's statement.
    return QStringList{"SELECT * FROM (", statement, ") T", "/* Clausula WHERE */",
                       "/* Clausula ORDER BY */"}
        .join('\n')
        .toUtf8();
}

double timed(PGconn* conn, const QByteArray& sql, int& rows) {
    const auto start = std::chrono::steady_clock::now();
    rows = run(conn, sql);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    const QString conninfo = conninfoFrom(argc, argv);
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "no connection string (start the test cluster: scripts/pgcluster "
                             "start build/pg, and run the tests once)\n");
        return 1;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    PGconn* admin = connectTo(conninfo);
    run(admin, QByteArray("DROP DATABASE IF EXISTS ") + kDatabase);
    run(admin, QByteArray("CREATE DATABASE ") + kDatabase + " TEMPLATE orvik_template");
    PGconn* conn = connectTo(conninfo + " dbname=" + kDatabase);
    buildChart(conn);

    const QString lookup = TF_HistoricoICMSDetalhe::accountSearchSql(kSessionCompany);
    QStringList plain = lookup.split('\n');
    plain.removeIf([](const QString& line) { return line.contains("possui_filhos"); });
    const QByteArray withChildrenTest = wrapped(lookup);
    const QByteArray withoutChildrenTest = wrapped(plain.join('\n'));

    int rows = 0;
    int plainRows = 0;
    timed(conn, withoutChildrenTest, plainRows);
    std::vector<double> lookupMs;
    std::vector<double> plainMs;
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i) {
        lookupMs.push_back(timed(conn, withChildrenTest, rows));
        plainMs.push_back(timed(conn, withoutChildrenTest, plainRows));
        ratios.push_back(lookupMs.back() / plainMs.back());
    }
    std::printf("accounts: %d offered of %d active\n", rows, plainRows);
    std::printf("plain_select_ms: %.1f\n", median(plainMs));
    std::printf("account_lookup_ms: %.1f\n", median(lookupMs));
    std::printf("account_lookup_ratio: %.2f\n", median(ratios));

    PQfinish(conn);
    run(admin, QByteArray("DROP DATABASE ") + kDatabase);
    PQfinish(admin);
    return rows == 10000 ? 0 : 1;
}
