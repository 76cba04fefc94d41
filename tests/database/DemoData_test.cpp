#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The demo files load, one after the other, into a database cloned from the template, the way
// the demo and other test suites load them.
TEST(DemoData, LoadsIntoAFreshCloneAndHoldsTheStatedShapes) {
    const QString conninfo = testsupport::createDatabase("demo");
    testsupport::loadDemoData(conninfo);

    ScopedConnection conn(conninfo);
    // A head company with plain branches and an affiliate; a name with lower-case accents.
    EXPECT_EQ(rows(conn, "SELECT codigo_empresa, coligada FROM orvik_fis.filial "
                         "WHERE codigo_empresa = 1 ORDER BY id_filial"),
              (QStringList{"1|0", "1|0", "1|1"}));
    EXPECT_EQ(scalar(conn, "SELECT razao_social FROM orvik_fis.empresa WHERE codigo_empresa = 1"),
              "Orvik Comércio de Alimentos Ltda");

    // A chart of a few hundred accounts whose every posting account sits under a synthetic one.
    EXPECT_GE(scalar(conn, "SELECT count(*) FROM orvik_fis.conta_contabil "
                           "WHERE codigo_empresa = 1")
                  .toInt(),
              200);
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM orvik_fis.conta_contabil c "
                           "WHERE pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0 "
                           "AND length(c.classificacao) - length(replace(c.classificacao, '.', "
                           "'')) < 3"),
              "0");
    EXPECT_EQ(rows(conn, "SELECT DISTINCT upper(substr(coalesce(origem_analitica, 'X'), 1, 1)) "
                         "FROM orvik_fis.conta_contabil ORDER BY 1"),
              (QStringList{".", "B", "C", "F", "L", "R", "X"}));

    // Entries balance except the two that show the single-sided and the unbalanced case.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM (SELECT l.id_lancamento_contabil "
                           "FROM orvik_fis.lancamento_contabil l "
                           "JOIN orvik_fis.item_lancamento_contabil i "
                           "USING (id_lancamento_contabil) GROUP BY 1 "
                           "HAVING sum(CASE i.tipo WHEN 'C' THEN i.valor ELSE -i.valor END) "
                           "<> 0) t"),
              "2");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM orvik_fis.lancamento_contabil "
                           "WHERE origem = 99"),
              "1");

    // The demo users: employees, rights, permitted companies, today's rate of the currency.
    EXPECT_EQ(scalar(conn, "SELECT string_agg(username, ',' ORDER BY username) "
                           "FROM orvik_rh.funcionario"),
              "auditor,contador,contador_joinville,postgres");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM orvik.usuario_empresa "
                           "WHERE usuario = 'contador'"),
              "4");
    const QString rate = scalar(conn, "SELECT orvik_fin.valor_indice(moeda_estrangeira1, "
                                      "LOCALTIMESTAMP) FROM orvik.config_orvik");
    EXPECT_TRUE(!rate.isEmpty() && rate != "<null>");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM orvik_fis.encerramento_exercicio "
                           "WHERE data_cancelamento IS NULL"),
              "2");

    testsupport::dropDatabase(conninfo);
}

} // namespace
