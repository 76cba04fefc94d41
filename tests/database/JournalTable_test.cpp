#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class JournalTable : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(1, 'Um'), (2, 'Dois')");
        exec(s_conn, "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, "
                     "descricao) VALUES (10, 1, 'Um'), (20, 2, 'Dois')");
        exec(s_conn, "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, "
                     "codigo_empresa, conta, descricao, classificacao) VALUES "
                     "(100, 1, 1, 'Caixa', '1'), (200, 1, 2, 'Receita', '2')");
    }

    // The header editor's insert: neither sequencial_dia nor usuario_criacao is written.
    static QString insertHeader(PGconn* conn, const QString& empresa, const QString& data) {
        const QString id =
            scalar(conn, "SELECT nextval($1::regclass)", {"ORVIK_FIS.SQ_LANCAMENTO_CONTABIL"});
        scalar(conn,
               "INSERT INTO /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, "
               "ID_HISTORICO, CODIGO_EMPRESA, DATA, DOCUMENTO, COMPLEMENTO, DATA_CRIACAO, "
               "ORIGEM, VALOR) SELECT $1, ID_HISTORICO, $2, $3, $4, $5, $6, $7, $8 "
               "FROM ORVIK_FIS.HISTORICO WHERE CODIGO_HISTORICO = $9 RETURNING 1",
               {id, empresa, data, "DOC", QString(), "2026-03-02 08:00:00", "0", "10.5", "1"});
        return id;
    }

    static void insertItem(PGconn* conn, const QString& header, const char* conta,
                           const char* tipo) {
        scalar(conn,
               "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
               "id_lancamento_contabil, codigo_conta_contabil, tipo, valor) VALUES "
               "(nextval($1::regclass), $2, $3, $4, 10.5) RETURNING 1",
               {"orvik_fis.sq_item_lancamento_contabil", header, conta, tipo});
    }
};

TEST_F(JournalTable, SequencesGiveNewKeysWhateverTheLetterCase) {
    const char* names[] = {"ORVIK_FIS.SQ_LANCAMENTO_CONTABIL", "orvik_fis.sq_lancamento_contabil",
                           "ORVIK_FIS.SQ_ITEM_LANCAMENTO_CONTABIL", "orvik_fis.sq_historico_icms",
                           "ORVIK_FIS.SQ_HISTORICO_ICMS"};
    for (const char* name : names) {
        const auto first = scalar(s_conn, "SELECT nextval($1::regclass) SEQUENCIAL", {name});
        // A key drawn inside a transaction that is rolled back is not given again.
        exec(s_conn, "BEGIN");
        const auto second = scalar(s_conn, "SELECT nextval($1::regclass)", {name});
        exec(s_conn, "ROLLBACK");
        const auto third = scalar(s_conn, "SELECT nextval($1::regclass)", {name});
        for (const QString& key : {first, second, third})
            ASSERT_TRUE(!key.isEmpty() && key != "<null>") << name;
        EXPECT_LT(first.toLongLong(), second.toLongLong()) << name;
        EXPECT_LT(second.toLongLong(), third.toLongLong()) << name;
    }
}

TEST_F(JournalTable, DatabaseNumbersTheDayAndRecordsTheCreatingUser) {
    ScopedConnection contador(asUser(s_conninfo, "contador"));
    exec(contador, "SET ROLE orvik_user");
    exec(contador, "BEGIN");
    const QString a = insertHeader(contador, "1", "2026-03-02 15:40:00");
    const QString b = insertHeader(contador, "1", "2026-03-02");
    const QString c = insertHeader(contador, "1", "2026-03-03");
    const QString d = insertHeader(contador, "2", "2026-03-02");
    const QString now = scalar(contador, "SELECT LOCALTIMESTAMP(0)::text");
    exec(contador, "COMMIT");

    // The creation time is the server's, not the one the insert sends.
    const QString read = "SELECT data, sequencial_dia, usuario_criacao, data_criacao "
                         "FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = ";
    EXPECT_EQ(rows(s_conn, read + a), QStringList{"2026-03-02 00:00:00|1|contador|" + now});
    EXPECT_EQ(rows(s_conn, read + b), QStringList{"2026-03-02 00:00:00|2|contador|" + now});
    EXPECT_EQ(rows(s_conn, read + c), QStringList{"2026-03-03 00:00:00|1|contador|" + now});
    EXPECT_EQ(rows(s_conn, read + d), QStringList{"2026-03-02 00:00:00|1|contador|" + now});

    // The editor's update: other fields keep the number; a new day gives the next one there.
    const QString update =
        "UPDATE ORVIK_FIS.LANCAMENTO_CONTABIL SET ID_LANCAMENTO_CONTABIL = $1, DATA = $2, "
        "DOCUMENTO = 'X', USUARIO_ALTERACAO = TRIM(session_user), "
        "DATA_ALTERACAO = LOCALTIMESTAMP(0) WHERE ID_LANCAMENTO_CONTABIL = $1 RETURNING 1";
    scalar(contador, update, {b, "2026-03-02"});
    scalar(contador, update, {c, "2026-03-02"});
    EXPECT_EQ(scalar(s_conn, "SELECT sequencial_dia || ' ' || usuario_alteracao "
                             "FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = " +
                                 b),
              "2 contador");
    EXPECT_EQ(scalar(s_conn, "SELECT sequencial_dia FROM orvik_fis.lancamento_contabil "
                             "WHERE id_lancamento_contabil = " +
                                 c),
              "3");
}

TEST_F(JournalTable, DeletingAHeaderDeletesItsItems) {
    const QString header = insertHeader(s_conn, "1", "2026-04-01");
    const QString other = insertHeader(s_conn, "1", "2026-04-01");
    insertItem(s_conn, header, "100", "D");
    insertItem(s_conn, header, "200", "C");
    insertItem(s_conn, other, "100", "D");

    // Rewriting the key with its own value, as the editor's update does, leaves the items alone.
    scalar(s_conn,
           "UPDATE orvik_fis.lancamento_contabil SET id_lancamento_contabil = $1 "
           "WHERE id_lancamento_contabil = $1 RETURNING 1",
           {header});

    scalar(s_conn,
           "DELETE FROM /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL WHERE "
           "ID_LANCAMENTO_CONTABIL = $1 RETURNING 1",
           {header});
    ScopedConnection reader(s_conninfo);
    EXPECT_EQ(scalar(reader, "SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                             "WHERE id_lancamento_contabil = " +
                                 header),
              "0");
    EXPECT_EQ(scalar(reader, "SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                             "WHERE id_lancamento_contabil = " +
                                 other),
              "1");
}

} // namespace
