// conta_contabil.possui_filhos, the children mark the server keeps: after every write of the
// chart it equals pkg_conta_contabil.possui_filhos for every account, in the writer's own
// transaction and with concurrent writers of one chart.
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace testsupport;

namespace {

class ChildrenMark : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(50, 'Grande'), (51, 'Vizinha'), (52, 'Outra')");
    }

    // Accounts whose mark differs from the real test, as "key classification mark".
    static QStringList wrongMarks(PGconn* conn) {
        return rows(conn, "SELECT codigo_conta_contabil, classificacao, possui_filhos "
                          "FROM orvik_fis.conta_contabil "
                          "WHERE possui_filhos <> "
                          "pkg_conta_contabil.possui_filhos(codigo_conta_contabil) "
                          "ORDER BY 1");
    }

    static QString mark(PGconn* conn, const char* key) {
        return scalar(conn,
                      "SELECT possui_filhos FROM orvik_fis.conta_contabil "
                      "WHERE codigo_conta_contabil = $1",
                      {key});
    }
};

// A generated chart of about 11,000 accounts loaded in one statement (with classifications that
// hold LIKE's special characters, their neighbours in byte order, repeated and orphaned places),
// then each kind of write.
TEST_F(ChildrenMark, FollowsEveryWriteOfTheChart) {
    exec(
        s_conn,
        "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao, ativa) "
        "SELECT 100000 + row_number() OVER (), e, row_number() OVER (PARTITION BY e), 'c', c, "
        "CASE WHEN c = '9.2' THEN 0 ELSE 1 END "
        "FROM (SELECT 50 e, a::text c FROM generate_series(1, 9) a "
        "UNION ALL SELECT 50, a || '.' || b FROM generate_series(1, 9) a, generate_series(1, 9) b "
        "UNION ALL SELECT 50, a || '.' || b || '.' || lpad(c::text, 2, '0') "
        "  FROM generate_series(1, 9) a, generate_series(1, 9) b, generate_series(1, 20) c "
        "UNION ALL SELECT 50, a || '.' || b || '.' || lpad(c::text, 2, '0') || '.' || "
        "  lpad(d::text, 3, '0') FROM generate_series(1, 9) a, generate_series(1, 9) b, "
        "  generate_series(1, 6) c, generate_series(1, 20) d "
        "UNION ALL SELECT 51, x FROM unnest(ARRAY['9', '9.%', '9.%.1', '9_', '9_.1', '9x.1', "
        "  '9\\', '9\\.1', '9-', '9/', '9/.1', '9.', '9..1', 'á', 'á.é', '1.1', '1.1', '3.1.1', "
        "  '.5', '']) x) t");
    EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM orvik_fis.conta_contabil"), "11450");
    EXPECT_EQ(wrongMarks(s_conn).join(", ").toStdString(), "");

    struct Step {
        const char* what;
        const char* sql;
    };
    const Step steps[] = {
        {"a leaf gets a child",
         "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
         "descricao, classificacao) VALUES (1, 50, 90001, 'n', '1.1.01.001.1')"},
        {"the parents of the orphans arrive, one with a child of its own in the statement",
         "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
         "descricao, classificacao) VALUES (2, 51, 90002, 'n', '1'), (3, 51, 90003, 'n', '3.1'), "
         "(4, 51, 90004, 'n', '3.1.1.1'), (5, 51, 90005, 'n', '9x')"},
        {"the same classification in another company has no children there",
         "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
         "descricao, classificacao) VALUES (6, 52, 90006, 'n', '1'), (7, 52, 90007, 'n', '9')"},
        {"a subtree moves under another parent",
         "UPDATE orvik_fis.conta_contabil SET classificacao = '2.9.' || substr(classificacao, 5) "
         "WHERE codigo_empresa = 50 AND classificacao LIKE '1.1.%'"},
        {"an account moves to another company",
         "UPDATE orvik_fis.conta_contabil SET codigo_empresa = 52 "
         "WHERE codigo_conta_contabil = 4"},
        {"keys change", "UPDATE orvik_fis.conta_contabil "
                        "SET codigo_conta_contabil = codigo_conta_contabil + 500000 "
                        "WHERE codigo_empresa = 51"},
        {"inactive accounts still count as children",
         "UPDATE orvik_fis.conta_contabil SET ativa = 0 WHERE classificacao LIKE '2.3.%'"},
        {"the last children of a parent go",
         "DELETE FROM orvik_fis.conta_contabil WHERE codigo_empresa = 50 "
         "AND classificacao LIKE '3.3.0_.%'"},
        {"a parent goes and leaves its children orphaned",
         "DELETE FROM orvik_fis.conta_contabil WHERE codigo_empresa = 50 "
         "AND classificacao = '4.4'"},
        {"one of two accounts at a place goes",
         "DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil = "
         "(SELECT min(codigo_conta_contabil) FROM orvik_fis.conta_contabil "
         " WHERE codigo_empresa = 51 AND classificacao = '1.1')"},
        {"a mark written by hand is set right",
         "UPDATE orvik_fis.conta_contabil SET possui_filhos = 1 - possui_filhos "
         "WHERE codigo_empresa = 50 AND classificacao LIKE '5.%'"},
        {"a mark given by the writer is set right",
         "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
         "descricao, classificacao, possui_filhos) VALUES (8, 52, 90008, 'n', '9.9', 1)"},
        {"a whole company goes", "DELETE FROM orvik_fis.conta_contabil WHERE codigo_empresa = 51"},
    };
    for (const Step& s : steps) {
        exec(s_conn, s.sql);
        EXPECT_EQ(wrongMarks(s_conn).join(", ").toStdString(), "") << s.what;
    }
    EXPECT_EQ(mark(s_conn, "1"), "0");
    EXPECT_EQ(mark(s_conn, "6"), "0");
    EXPECT_EQ(mark(s_conn, "7"), "1");

    // In the writer's transaction, and gone with it when it rolls back.
    exec(s_conn, "BEGIN");
    exec(s_conn, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
                 "conta, descricao, classificacao) VALUES (9, 50, 90009, 'n', '9.9.01.001.1')");
    EXPECT_EQ(scalar(s_conn, "SELECT possui_filhos FROM orvik_fis.conta_contabil "
                             "WHERE codigo_empresa = 50 AND classificacao = '9.9.01.001'"),
              "1");
    exec(s_conn, "ROLLBACK");
    EXPECT_EQ(wrongMarks(s_conn).join(", ").toStdString(), "");
    exec(s_conn, "DELETE FROM orvik_fis.conta_contabil");
}

// The writers of one chart take turns: the second waits for the first under READ COMMITTED and
// then marks the parent the first wrote, which it could not see when it wrote the child. Under
// REPEATABLE READ the second fails with the serialization error instead, writes nothing, and
// succeeds when it tries again.
TEST_F(ChildrenMark, ConcurrentWritersOfOneChartLeaveTheRightMarks) {
    ScopedConnection a(s_conninfo), b(s_conninfo);
    exec(a, "BEGIN");
    exec(a, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
            "descricao, classificacao) VALUES (21, 52, 21, 'pai', '7')");
    exec(b, "BEGIN");
    ASSERT_EQ(PQsendQuery(b, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, "
                             "codigo_empresa, conta, descricao, classificacao) "
                             "VALUES (22, 52, 22, 'filha', '7.1')"),
              1);
    const QString waiting = QString("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = %1")
                                .arg(PQbackendPID(b));
    for (int i = 0; i < 500 && scalar(s_conn, waiting) == "0"; ++i)
        exec(s_conn, "SELECT pg_sleep(0.02)");
    EXPECT_EQ(scalar(s_conn, waiting), "1");
    exec(a, "COMMIT");
    PGresult* r = PQgetResult(b);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    while ((r = PQgetResult(b)) != nullptr)
        PQclear(r);
    exec(b, "COMMIT");
    EXPECT_EQ(mark(s_conn, "21"), "1");

    exec(b, "BEGIN ISOLATION LEVEL REPEATABLE READ");
    EXPECT_EQ(scalar(b, "SELECT count(*) FROM orvik_fis.conta_contabil "
                        "WHERE codigo_conta_contabil IN (21, 22)"),
              "2");
    exec(a, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
            "descricao, classificacao) VALUES (23, 52, 23, 'pai', '8')");
    const char* child = "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, "
                        "codigo_empresa, conta, descricao, classificacao) "
                        "VALUES (24, 52, 24, 'filha', '8.1')";
    const QString err = errorOf(b, child);
    EXPECT_TRUE(err.contains("could not serialize access")) << err.toStdString();
    exec(b, "ROLLBACK");
    EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM orvik_fis.conta_contabil "
                             "WHERE codigo_conta_contabil = 24"),
              "0");
    exec(b, child);
    EXPECT_EQ(mark(s_conn, "23"), "1");
    EXPECT_EQ(wrongMarks(s_conn).join(", ").toStdString(), "");
    exec(s_conn, "DELETE FROM orvik_fis.conta_contabil");
}

} // namespace
