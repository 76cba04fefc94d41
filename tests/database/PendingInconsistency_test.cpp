#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The error road of a failed online posting: the failing routine records its inconsistencies and
// raises CTB_ONLINE; the client rolls back, then has them written and finally forgotten.
class PendingInconsistency : public testsupport::DatabaseSuite {
protected:
    void SetUp() override {
        exec(s_conn, "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()");
        exec(s_conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    }

    static QStringList stored(PGconn* conn) {
        return rows(conn, "SELECT codigo_empresa, chave, especie, documento, descricao_erro, "
                          "data = date_trunc('day', LOCALTIMESTAMP) "
                          "FROM orvik_fis.inconsistencia_contabilizacao ORDER BY chave");
    }

    static QStringList expectedTwo() {
        return {"5|1|LANCAMENTO|DOC-0001|Conta contábil não encontrada para o item 1 do "
                "lançamento.|t",
                "5|2|LANCAMENTO|DOC-0002|Conta contábil não encontrada para o item 2 do "
                "lançamento.|t"};
    }
};

TEST_F(PendingInconsistency, SurviveTheRollbackOfTheFailedTransaction) {
    exec(s_conn, "BEGIN");
    exec(s_conn, "INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa) "
                 "VALUES (99)");
    const QString err =
        errorOf(s_conn, "SELECT pkg_inconsistencia_contabil.simula_ctb_online(5, 2)");
    EXPECT_TRUE(err.contains("CTB_ONLINE")) << err.toStdString();
    exec(s_conn, "ROLLBACK");

    // The client's two blocks: write the pending rows, show them, forget them and empty the table.
    // The work rows belong to the session, so they are read back on it.
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(stored(s_conn), expectedTwo());

    exec(s_conn, "SELECT pkg_inconsistencia_contabil.zera_inconsistencia(); "
                 "DELETE FROM orvik_fis.inconsistencia_contabilizacao;");
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_TRUE(stored(s_conn).isEmpty());
}

TEST_F(PendingInconsistency, SurviveARollbackToSavepointAndAFailedSingleStatement) {
    exec(s_conn, "BEGIN");
    exec(s_conn, "SAVEPOINT acao");
    EXPECT_FALSE(
        errorOf(s_conn, "SELECT pkg_inconsistencia_contabil.simula_ctb_online(5, 2)").isEmpty());
    exec(s_conn, "ROLLBACK TO SAVEPOINT acao");
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    exec(s_conn, "COMMIT");
    EXPECT_EQ(stored(s_conn), expectedTwo());

    // Outside any transaction the failing statement rolls back alone; a new failure replaces
    // the earlier pending rows.
    exec(s_conn, "DELETE FROM orvik_fis.inconsistencia_contabilizacao");
    EXPECT_FALSE(
        errorOf(s_conn, "SELECT pkg_inconsistencia_contabil.simula_ctb_online(5, 1)").isEmpty());
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(stored(s_conn), QStringList{expectedTwo().first()});
}

TEST_F(PendingInconsistency, BelongToTheSessionThatRecordedThem) {
    EXPECT_FALSE(
        errorOf(s_conn, "SELECT pkg_inconsistencia_contabil.simula_ctb_online(5, 2)").isEmpty());
    ScopedConnection other(s_conninfo);
    EXPECT_EQ(scalar(other, "SELECT pkg_inconsistencia_contabil.qtde_pendente()"), "0");
    exec(other, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_TRUE(stored(other).isEmpty());
    EXPECT_EQ(scalar(s_conn, "SELECT pkg_inconsistencia_contabil.qtde_pendente()"), "2");
}

TEST_F(PendingInconsistency, KeepAllColumnsAndTheOrderOfRecording) {
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.adiciona_pendente(7, 'segunda', "
                 "'2026-03-04 10:11:12', 20, 'NF', 'D''Ávila', 123)");
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.adiciona_pendente(7, 'primeira', "
                 "'2026-03-01', 10)");
    for (int i = 0; i < 9; ++i)
        exec(s_conn, "SELECT pkg_inconsistencia_contabil.adiciona_pendente(8, 'mais')");
    exec(s_conn, "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    const QStringList all = rows(s_conn, "SELECT codigo_empresa, data, chave, especie, documento, "
                                         "descricao_erro, id_integracao_contabil "
                                         "FROM orvik_fis.inconsistencia_contabilizacao");
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(all[0], "7|2026-03-04 10:11:12|20|NF|D'Ávila|segunda|123");
    EXPECT_EQ(all[1], "7|2026-03-01 00:00:00|10|<null>|<null>|primeira|<null>");
}

} // namespace
