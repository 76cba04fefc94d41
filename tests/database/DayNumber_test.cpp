#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// sequencial_dia, the number of an entry within its company and day.
class DayNumber : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(1, 'Um'), (2, 'Dois')");
        exec(s_conn, "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, "
                     "descricao) VALUES (10, 1, 'Um')");
    }

    static QString insert(PGconn* conn, int empresa, const QString& day,
                          const QString& number = {}) {
        return scalar(conn,
                      "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, "
                      "data, sequencial_dia) VALUES (10, $1, $2, $3) RETURNING sequencial_dia",
                      {QString::number(empresa), day, number});
    }

    static QString numbers(int empresa, const QString& day) {
        return scalar(s_conn,
                      "SELECT string_agg(sequencial_dia::text, ',' ORDER BY sequencial_dia) "
                      "FROM orvik_fis.lancamento_contabil WHERE codigo_empresa = $1 AND data = $2",
                      {QString::number(empresa), day});
    }
};

// Several writers of one company and day, each in its own transactions of a few entries; under
// REPEATABLE READ and SERIALIZABLE a writer that meets a concurrent one gets the serialization
// failure and retries, as a client must. Every level ends with the numbers 1..n, each once.
TEST_F(DayNumber, ConcurrentWritersGetEveryNumberOnceUnderEachIsolationLevel) {
    const char* levels[] = {"READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE"};
    const int writers = 4, transactions = 25, perTransaction = 2;
    int day = 1;
    for (const char* level : levels) {
        const QString date = QString("2026-05-%1").arg(day++, 2, 10, QChar('0'));
        std::vector<std::thread> threads;
        std::vector<std::string> failures(writers);
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                ScopedConnection conn(s_conninfo);
                const std::string begin = std::string("BEGIN ISOLATION LEVEL ") + level;
                const std::string ins = "INSERT INTO orvik_fis.lancamento_contabil "
                                        "(id_historico, codigo_empresa, data) VALUES (10, 1, '" +
                                        date.toStdString() + "')";
                for (int t = 0; t < transactions; ++t) {
                    for (int attempt = 0;; ++attempt) {
                        PQclear(PQexec(conn, begin.c_str()));
                        bool ok = true;
                        for (int i = 0; i < perTransaction && ok; ++i) {
                            PGresult* r = PQexec(conn, ins.c_str());
                            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                            if (!ok && std::string(state ? state : "") != "40001")
                                failures[w] = PQresultErrorMessage(r);
                            PQclear(r);
                        }
                        PGresult* r = PQexec(conn, ok ? "COMMIT" : "ROLLBACK");
                        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK &&
                             std::string(PQcmdStatus(r)) == "COMMIT";
                        PQclear(r);
                        if (ok || !failures[w].empty() || attempt > 500)
                            break;
                    }
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (const std::string& f : failures)
            EXPECT_TRUE(f.empty()) << level << ": " << f;
        QStringList expected;
        for (int i = 1; i <= writers * transactions * perTransaction; ++i)
            expected << QString::number(i);
        EXPECT_EQ(numbers(1, date), expected.join(',')) << level;
    }
}

// The number is taken from one counter row of the company and day: inserting the 2,001st entry
// of a day reads no entry of that day.
TEST_F(DayNumber, NumberingReadsNoEntriesOfTheDay) {
    exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data) "
                 "SELECT 10, 1, '2026-06-01' FROM generate_series(1, 2000)");
    ScopedConnection conn(s_conninfo);
    exec(conn, "BEGIN");
    EXPECT_EQ(insert(conn, 1, "2026-06-01 10:00:00"), "2001");
    EXPECT_EQ(scalar(conn, "SELECT seq_tup_read + coalesce(idx_tup_fetch, 0) "
                           "FROM pg_stat_xact_user_tables WHERE relid = "
                           "'orvik_fis.lancamento_contabil'::regclass"),
              "0");
    exec(conn, "COMMIT");
}

TEST_F(DayNumber, GivenNumbersAreKeptAndARepeatedNumberIsRefused) {
    const QString day = "2026-07-01";
    EXPECT_EQ(insert(s_conn, 1, day), "1");
    EXPECT_EQ(insert(s_conn, 1, day), "2");
    // A writer that brings a number keeps it; later entries continue after it.
    EXPECT_EQ(insert(s_conn, 1, day, "10"), "10");
    EXPECT_EQ(insert(s_conn, 1, day), "11");
    EXPECT_EQ(insert(s_conn, 2, day, "5"), "5");
    EXPECT_EQ(insert(s_conn, 2, day), "6");

    const QString err = errorOf(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                                        "codigo_empresa, data, sequencial_dia) "
                                        "VALUES (10, 1, '" +
                                            day + "', 2)");
    EXPECT_TRUE(err.contains("duplicate key value violates unique constraint \"fis0569_0026\""))
        << err.toStdString();
    const QString update = errorOf(s_conn, "UPDATE orvik_fis.lancamento_contabil "
                                           "SET sequencial_dia = 1 WHERE codigo_empresa = 1 "
                                           "AND data = '" +
                                               day + "' AND sequencial_dia = 2");
    EXPECT_TRUE(update.contains("\"fis0569_0026\"")) << update.toStdString();

    // A move to another day takes the next number there; a move that brings its number keeps it.
    exec(s_conn, "UPDATE orvik_fis.lancamento_contabil SET data = '2026-07-02' "
                 "WHERE codigo_empresa = 1 AND data = '" +
                     day + "' AND sequencial_dia = 11");
    exec(s_conn, "UPDATE orvik_fis.lancamento_contabil SET data = '2026-07-02', "
                 "sequencial_dia = 7 WHERE codigo_empresa = 1 AND data = '" +
                     day + "' AND sequencial_dia = 10");
    EXPECT_EQ(numbers(1, day), "1,2");
    EXPECT_EQ(numbers(1, "2026-07-02"), "1,7");
    EXPECT_EQ(insert(s_conn, 1, "2026-07-02"), "8");
}

TEST_F(DayNumber, BlocksOfNumbersForManyEntriesAtOnce) {
    EXPECT_EQ(insert(s_conn, 1, "2026-08-01"), "1");
    const QStringList blocks =
        rows(s_conn, "SELECT codigo_empresa, data, primeiro FROM "
                     "orvik_fis.reserva_sequencial_dia(ARRAY[2, 1, 1, 1], "
                     "ARRAY['2026-08-01', '2026-08-01 12:00', '2026-08-02', '2026-08-01']"
                     "::timestamp[], ARRAY[4, 3, 2, 1]) ORDER BY 1, 2");
    EXPECT_EQ(blocks, (QStringList{"1|2026-08-01 00:00:00|2", "1|2026-08-02 00:00:00|1",
                                   "2|2026-08-01 00:00:00|1"}));
    // The block 2..5 of company 1 is taken: the next entry gets 6.
    EXPECT_EQ(insert(s_conn, 1, "2026-08-01"), "6");
    EXPECT_EQ(insert(s_conn, 2, "2026-08-01"), "5");
    EXPECT_EQ(insert(s_conn, 1, "2026-08-01", "3"), "3");
}

// Numbers have six digits: once a day's last number is given, the next entry of that day, one
// by one or in a block, is refused with a text a user can read, and nothing is written.
TEST_F(DayNumber, AFullDayRefusesTheNextEntry) {
    const QString day = "2026-08-10";
    EXPECT_EQ(insert(s_conn, 1, day, "999998"), "999998");
    EXPECT_EQ(insert(s_conn, 1, day), "999999");
    const QString full = QString::fromUtf8("ERROR:  Limite de lançamentos do dia atingido.\n");
    const QString statements[] = {
        "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data) "
        "VALUES (10, 1, '" +
            day + "'), (10, 2, '" + day + "')",
        "SELECT * FROM orvik_fis.reserva_sequencial_dia(ARRAY[2, 1], "
        "ARRAY['" +
            day + "', '" + day + "']::timestamp[], ARRAY[1, 1])",
        "UPDATE orvik_fis.lancamento_contabil SET data = '" + day +
            "' "
            "WHERE codigo_empresa = 1 AND data = '2026-08-11'",
    };
    EXPECT_EQ(insert(s_conn, 1, "2026-08-11"), "1");
    for (const QString& sql : statements) {
        const QString err = errorOf(s_conn, sql);
        EXPECT_TRUE(err.startsWith(full)) << sql.toStdString() << ": " << err.toStdString();
    }
    EXPECT_EQ(numbers(1, day), "999998,999999");
    EXPECT_EQ(numbers(2, day), "<null>");
    EXPECT_EQ(numbers(1, "2026-08-11"), "1");
    // Other companies and days number on.
    EXPECT_EQ(insert(s_conn, 2, day), "1");
}

// Two transactions that each number entries on two days, in opposite orders, wait for each
// other: PostgreSQL breaks the deadlock by failing one of them, which writes nothing; the other
// goes on and commits both of its entries.
TEST_F(DayNumber, CrossDayDeadlockFailsOneTransactionWholly) {
    ScopedConnection a(s_conninfo), b(s_conninfo);
    exec(b, "SET deadlock_timeout = '50ms'");
    exec(a, "SET deadlock_timeout = '5s'");
    exec(a, "BEGIN");
    exec(b, "BEGIN");
    insert(a, 2, "2026-09-01");
    insert(b, 2, "2026-09-02");
    ASSERT_EQ(PQsendQuery(a, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                             "codigo_empresa, data) VALUES (10, 2, '2026-09-02')"),
              1);
    // b's second insert closes the circle and is the one the server fails.
    for (int i = 0;
         i < 100 && scalar(s_conn, "SELECT count(*) FROM pg_locks WHERE NOT granted") == "0"; ++i)
        exec(s_conn, "SELECT pg_sleep(0.02)");
    const QString err = errorOf(b, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                                   "codigo_empresa, data) VALUES (10, 2, '2026-09-01')");
    EXPECT_TRUE(err.contains("deadlock detected")) << err.toStdString();
    exec(b, "ROLLBACK");
    PGresult* r = PQgetResult(a);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    while ((r = PQgetResult(a)) != nullptr)
        PQclear(r);
    exec(a, "COMMIT");
    EXPECT_EQ(numbers(2, "2026-09-01"), "1");
    EXPECT_EQ(numbers(2, "2026-09-02"), "1");
    EXPECT_EQ(insert(s_conn, 2, "2026-09-02"), "2");
}

} // namespace
