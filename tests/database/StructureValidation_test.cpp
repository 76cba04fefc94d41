// pkg_conta_contabil.atualizaestruturavalida over a whole chart, as the validation window calls
// it (one call per root, roots in descending order), against the routine as it stood before it
// was made fast (StructureValidationReference.sql): the same inconsistency rows in the same
// order and the same marks, on a generated chart with every kind of problem.
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class StructureValidation : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        QString errors;
        ASSERT_EQ(runPsqlFile(s_conninfo,
                              qEnvironmentVariable("RAVENMOOR_SOURCE_DIR") +
                                  "/tests/database/StructureValidationReference.sql",
                              &errors),
                  0)
            << errors.toStdString();
        // Every row the validations record, in the order they record them.
        exec(s_conn, "CREATE TABLE registro (n bigserial PRIMARY KEY, linha text)");
        // The routine runs with its owner's rights and search path: the recorder runs with
        // its own, so that both routines' rows reach the table alike.
        exec(s_conn, "CREATE FUNCTION registra() RETURNS trigger LANGUAGE plpgsql "
                     "SECURITY DEFINER SET search_path = public AS $$ BEGIN "
                     "INSERT INTO registro (linha) VALUES (concat_ws('|', NEW.codigo_empresa, "
                     "NEW.data, NEW.chave, NEW.especie, NEW.documento, NEW.descricao_erro)); "
                     "RETURN NULL; END $$");
        exec(s_conn, "CREATE TRIGGER registra AFTER INSERT ON "
                     "orvik_fis.inconsistencia_contabilizacao_linha "
                     "FOR EACH ROW EXECUTE FUNCTION registra()");
        buildChart();
    }

    // Company 60: a four-level chart of 2,195 accounts, about one in seven already marked
    // valid, with every kind of problem added; company 61 holds some of the same
    // classifications and the items of most of the entries.
    static void buildChart() {
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(60, 'Plano'), (61, 'Vizinha')");
        exec(s_conn, "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, "
                     "descricao) VALUES (10, 1, 'Um')");
        exec(
            s_conn,
            "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
            "conta, descricao, classificacao, estrutura_valida) "
            "SELECT 200000 + row_number() OVER (ORDER BY c), 60, row_number() OVER (ORDER BY c), "
            "'c', c, CASE WHEN row_number() OVER (ORDER BY c) % 7 = 0 THEN 1 ELSE 0 END "
            "FROM (SELECT a::text c FROM generate_series(1, 5) a "
            "UNION ALL SELECT a || '.' || b FROM generate_series(1, 5) a, generate_series(1, 6) b "
            "UNION ALL SELECT a || '.' || b || '.' || lpad(c::text, 2, '0') "
            "  FROM generate_series(1, 5) a, generate_series(1, 6) b, generate_series(1, 12) c "
            "UNION ALL SELECT a || '.' || b || '.' || lpad(c::text, 2, '0') || '.' || "
            "  lpad(d::text, 3, '0') FROM generate_series(1, 5) a, generate_series(1, 6) b, "
            "  generate_series(1, 4) c, generate_series(1, 15) d) t");
        exec(s_conn,
             "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
             "conta, descricao, classificacao, ativa, estrutura_valida) VALUES "
             // out of format
             "(1, 60, 90001, 'f', '2.3.x1', 1, 0), (2, 60, 90002, 'f', '2.3.05.00a', 1, 1), "
             "(3, 60, 90003, 'f', '1..2', 1, 0), (4, 60, 90004, 'f', '4.1.01.', 1, 0), "
             "(5, 60, 90005, 'f', 'á.1', 1, 0), (18, 60, 90018, 'f', '.5', 1, 0), "
             "(19, 60, 90019, 'f', '.5.1', 1, 0), (20, 60, 90020, 'f', '.5.22', 1, 0), "
             // repeated, and repeated by an inactive account only
             "(6, 60, 90006, 'r', '1.2.03', 1, 0), (7, 60, 90007, 'r', '1.2.04', 0, 0), "
             // missing parents
             "(8, 60, 90008, 'm', '7.1', 1, 0), (9, 60, 90009, 'm', '7.1.01', 1, 0), "
             "(10, 60, 90010, 'm', '3.7.01', 1, 1), "
             // a parent at a place with an inactive account beside an active one, and one
             // with inactive accounts only
             "(21, 60, 90021, 'p', '4.3', 0, 0), (22, 60, 90022, 'p', '4.4', 0, 0), "
             // last segments of another width
             "(11, 60, 90011, 'w', '1.1.003', 1, 0), (12, 60, 90012, 'w', '5.6.01.0001', 1, 0), "
             "(13, 60, 90013, 'w', '10', 1, 0), "
             // the other company
             "(14, 61, 1, 'o', '3', 1, 0), (15, 61, 2, 'o', '3.2', 1, 0), "
             "(16, 61, 3, 'o', '3.2.01', 1, 0), (17, 61, 4, 'o', '3.2.01.001', 1, 0)");
        // Inactive parents: their active children are reported.
        exec(s_conn, "UPDATE orvik_fis.conta_contabil SET ativa = 0 WHERE codigo_empresa = 60 "
                     "AND classificacao IN ('2.4', '2.5.03', '4.4')");
        // Items on accounts with children (3.2, 3.2.01, the inactive 2.4) and on leaves; most
        // items are on two accounts of the other company.
        exec(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, "
                     "id_historico, codigo_empresa, data, usuario_criacao) "
                     "VALUES (1, 10, 60, '2026-03-02', 'x')");
        exec(s_conn, "INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, "
                     "codigo_conta_contabil, tipo, valor) "
                     "SELECT 1, c.codigo_conta_contabil, 'D', 1 FROM orvik_fis.conta_contabil c "
                     "WHERE c.codigo_empresa = 60 "
                     "AND c.classificacao IN ('3.2', '3.2.01', '2.4', '3.2.01.001', '5.5.04.015') "
                     "UNION ALL SELECT 1, CASE WHEN n % 2 = 0 THEN 15 ELSE 17 END, 'D', 1 "
                     "FROM generate_series(1, 5000) n");
        exec(s_conn, "CREATE TABLE marcas AS SELECT codigo_conta_contabil, estrutura_valida "
                     "FROM orvik_fis.conta_contabil");
    }

    // The chart as it was before any validation: first marks, no rows recorded.
    static void restore() {
        exec(s_conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
        exec(s_conn, "TRUNCATE registro");
        exec(s_conn, "UPDATE orvik_fis.conta_contabil c SET estrutura_valida = m.estrutura_valida "
                     "FROM marcas m WHERE m.codigo_conta_contabil = c.codigo_conta_contabil");
    }

    struct Outcome {
        QStringList recorded;
        QStringList marks;
    };

    // The window's run with the validation routine `routine`: the roots of the company's
    // active accounts not yet validated, in descending order, one call each.
    static Outcome validateChart(const QString& routine) {
        const QStringList roots =
            rows(s_conn, "SELECT DISTINCT coalesce(nullif(substr(t.classificacao, 1, orvik.instr("
                         "t.classificacao, '.', -(regexp_count(t.classificacao, '\\.')))), ''), "
                         "t.classificacao) FROM orvik_fis.conta_contabil t "
                         "WHERE t.estrutura_valida = 0 AND t.ativa = 1 AND t.codigo_empresa = 60 "
                         "ORDER BY 1 DESC");
        EXPECT_GT(roots.size(), 100);
        for (const QString& root : roots)
            scalar(s_conn, "SELECT " + routine + "(60, $1)", {root});
        return {rows(s_conn, "SELECT linha FROM registro ORDER BY n"),
                rows(s_conn, "SELECT codigo_conta_contabil, estrutura_valida "
                             "FROM orvik_fis.conta_contabil ORDER BY 1")};
    }
};

TEST_F(StructureValidation, RecordsWhatTheFormerRoutineRecordedInItsOrderAndMarksAlike) {
    // Once with the items as written (their statistics not taken yet), once analysed.
    for (const bool analysed : {false, true}) {
        if (analysed)
            exec(s_conn, "ANALYZE orvik_fis.item_lancamento_contabil");
        restore();
        const Outcome before = validateChart("referencia.atualizaestruturavalida");
        restore();
        const Outcome now = validateChart("pkg_conta_contabil.atualizaestruturavalida");
        EXPECT_EQ(now.recorded.join('\n').toStdString(), before.recorded.join('\n').toStdString())
            << "analysed " << analysed;
        EXPECT_EQ(now.marks.join(' ').toStdString(), before.marks.join(' ').toStdString())
            << "analysed " << analysed;

        // The chart holds every kind of problem, each found.
        const QString texts = now.recorded.join('\n');
        for (const char* kind :
             {"Classificação 2.3.x1 fora do formato", "Classificação 1.2.03 repetida",
              "Conta superior 7 não cadastrada", "Conta superior 2.4 inativa",
              "Conta superior 2.5.03 inativa", "Conta superior 4.4 inativa",
              "Último segmento de 1.1.003 com 3", "Último segmento de 10 com 2",
              "Conta 3.2 possui lançamentos", "Conta 3.2.01 possui lançamentos"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(kind))) << kind;
        EXPECT_FALSE(texts.contains("1.2.04")) << "an inactive repeat is no problem";
        EXPECT_FALSE(texts.contains("superior 4.3")) << "one active account at the place";
        EXPECT_FALSE(texts.contains("3.2.01.001")) << "a leaf with items is no problem";
    }
}

// The root cause of the slow validation: when the item table's statistics say that a few
// accounts hold every item, a lookup planned from them scans the whole table once per root. The
// accounts with children are looked up through the items' account index whatever they say.
TEST_F(StructureValidation, LooksUpTheItemsThroughTheAccountIndex) {
    exec(s_conn, "ANALYZE orvik_fis.item_lancamento_contabil");
    restore();
    const QStringList plans =
        plansOf(s_conn, "SELECT pkg_conta_contabil.atualizaestruturavalida(60, '3.')");
    const QStringList itemPlans = plans.filter("item_lancamento_contabil");
    ASSERT_EQ(itemPlans.size(), 1) << plans.join('\n').toStdString();
    EXPECT_TRUE(itemPlans[0].contains(
        QRegularExpression("Index (Only )?Scan using item_lancamento_contabil_conta_ix")))
        << itemPlans[0].toStdString();
    EXPECT_FALSE(itemPlans[0].contains("Seq Scan")) << itemPlans[0].toStdString();
    EXPECT_EQ(scalar(s_conn, "SELECT string_agg(documento, ' ' ORDER BY documento) "
                             "FROM orvik_fis.inconsistencia_contabilizacao "
                             "WHERE descricao_erro LIKE '%lançamentos%'"),
              "3.2 3.2.01");
}

} // namespace
