/*
 * Tests that orvik_fin.valor_indice returns an index's rate for a date, from rates the suite seeds
 * only for index 1 on three days, and that the configured foreign currency's rate can be read for
 * today.
 */
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class ExchangeRate : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fin.indice VALUES (1, 'USD', 'Dólar'), "
                     "(2, 'EUR', 'Euro')");
        exec(s_conn, "INSERT INTO orvik_fin.cotacao_indice VALUES "
                     "(1, '2026-03-02', 5.1), (1, '2026-03-03', 5.2345), (1, '2026-03-06', 5.3)");
    }
};

TEST_F(ExchangeRate, RateOfTheDayOrTheLatestBefore) {
    struct Case {
        const char* indice;
        const char* data;
        QString taxa;
    };
    // Rate of the day, else of the latest day before it: 2026-03-05 has no row and gets 5.2345 of
    // 03-03, 03-08 gets 5.3 of 03-06, and a time of day changes nothing; before the first rate,
    // index 2 without rates and unknown index 3 give NULL.
    const Case cases[] = {
        {"1", "2026-03-03", "5.23450000"}, {"1", "2026-03-03 14:30:00", "5.23450000"},
        {"1", "2026-03-05", "5.23450000"}, {"1", "2026-03-08", "5.30000000"},
        {"1", "2026-03-02", "5.10000000"}, {"1", "2026-03-01", "<null>"},
        {"2", "2026-03-03", "<null>"},     {"3", "2026-03-03", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(s_conn, "SELECT orvik_fin.valor_indice($1, $2)", {c.indice, c.data}),
                  c.taxa)
            << c.indice << " " << c.data;
}

TEST_F(ExchangeRate, TodaysRateOfTheConfiguredCurrency) {
    const QString sql = "SELECT orvik_fin.valor_indice(moeda_estrangeira1, "
                        "date_trunc('day', LOCALTIMESTAMP)) cambio FROM orvik.config_orvik";
    EXPECT_TRUE(rows(s_conn, sql).isEmpty()); // no configuration row: no row

    exec(s_conn, "INSERT INTO orvik_fin.indice VALUES (4, 'GBP', 'Libra')");
    exec(s_conn, "INSERT INTO orvik.config_orvik (moeda_estrangeira1) VALUES (4)");
    // Dated yesterday, so today's lookup falls back to it.
    exec(s_conn, "INSERT INTO orvik_fin.cotacao_indice VALUES "
                 "(4, date_trunc('day', LOCALTIMESTAMP) - interval '1 day', 4.9876)");
    EXPECT_EQ(rows(s_conn, sql), QStringList{"4.98760000"});
}

} // namespace
