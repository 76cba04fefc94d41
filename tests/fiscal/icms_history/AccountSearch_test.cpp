// The statement of the editor's account search (F3 on the debit and credit accounts) reads the
// children mark the server keeps; it offers the same accounts in the same order as the
// statement that tested each account with pkg_conta_contabil.possui_filhos.
#include "fiscal/icms_history/TF_HistoricoICMSDetalhe.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using testsupport::exec;

namespace {

QStringList rowsOf(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i)
        out << QString::fromUtf8(PQgetvalue(r, i, 0)) + ' ' +
                   QString::fromUtf8(PQgetvalue(r, i, 1));
    PQclear(r);
    return out;
}

class AccountSearch : public testsupport::DatabaseSuite {};

// Company 70 heads the plain branch 71; 72 stands alone. Their charts mix levels, inactive
// accounts (an inactive child still makes its parent one that takes no postings), orphans and
// classifications with LIKE's special characters, and are changed after they were loaded.
TEST_F(AccountSearch, OffersTheAccountsThatTheChildrenTestOffered) {
    exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                 "(70, 'Matriz'), (71, 'Filial'), (72, 'Outra')");
    exec(s_conn, "INSERT INTO orvik_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial, "
                 "codigo_filial, coligada) VALUES (1, 70, 71, 1, 0)");
    exec(s_conn,
         "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
         "descricao, classificacao, ativa) "
         "SELECT row_number() OVER (ORDER BY e, c), e, row_number() OVER (ORDER BY e, c), "
         "'Conta ' || md5(e || c), c, CASE WHEN c LIKE '%.3' OR c = '2.2' THEN 0 ELSE 1 END "
         "FROM (SELECT e, a::text c FROM generate_series(70, 72) e, generate_series(1, 4) a "
         "UNION ALL SELECT e, a || '.' || b FROM generate_series(70, 72) e, "
         "  generate_series(1, 4) a, generate_series(1, 5) b "
         "UNION ALL SELECT e, a || '.' || b || '.' || d FROM generate_series(70, 71) e, "
         "  generate_series(1, 4) a, generate_series(1, 3) b, generate_series(1, 6) d "
         "UNION ALL SELECT 70, x FROM unnest(ARRAY['9.1', '9_', '9_.1', '9%', '9.%', '9..1', "
         "  '5.1.1', '']) x) t");
    exec(s_conn, "DELETE FROM orvik_fis.conta_contabil WHERE codigo_empresa = 70 "
                 "AND classificacao LIKE '4.2.%'");
    exec(s_conn, "UPDATE orvik_fis.conta_contabil SET classificacao = '3.5.' || "
                 "substr(classificacao, 5) WHERE codigo_empresa = 71 "
                 "AND classificacao LIKE '1.1.%'");

    for (const qint64 empresa : {70, 71, 72}) {
        const QString lookup = TF_HistoricoICMSDetalhe::accountSearchSql(double(empresa));
        QString former = lookup;
        former.replace("AND possui_filhos = 0",
                       "AND pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0");
        ASSERT_NE(former, lookup);
        const QStringList offered = rowsOf(s_conn, lookup);
        EXPECT_EQ(offered, rowsOf(s_conn, former)) << empresa;
        EXPECT_GT(offered.size(), 10) << empresa;
    }
}

} // namespace
