#include "tests/database/JournalGuardSuite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The version of a journal header, a journal item and an ICMS history counts the changes users
// make to the row and nothing the server keeps on it, so that a screen's save is refused only
// when another user changed the row since the screen read it.
class RowVersions : public JournalGuardSuite {
protected:
    static void SetUpTestSuite() {
        JournalGuardSuite::SetUpTestSuite();
        exec(s_conn, "INSERT INTO orvik_fis.historico_icms (id_historico_icms, descricao, tipo, "
                     "estorno, codigo_subitem, efd_gia, dief, extra_apuracao) "
                     "VALUES (70, 'Art. 70', 'D', 0, 70, 1, 0, 0)");
    }
};

TEST_F(RowVersions, UsersChangesCountAndTheServersUpkeepDoesNot) {
    struct Row {
        QString table;
        QString key;
    };
    const QString id = entry(1, "V1");
    const Row header{"orvik_fis.lancamento_contabil", "id_lancamento_contabil = " + id};
    const Row item{"orvik_fis.item_lancamento_contabil",
                   "id_item_lancamento = " + scalar(s_conn, "SELECT min(id_item_lancamento) FROM "
                                                            "orvik_fis.item_lancamento_contabil "
                                                            "WHERE id_lancamento_contabil = " +
                                                                id)};
    const Row icms{"orvik_fis.historico_icms", "id_historico_icms = 70"};
    // In this order, each on the row as the one before left it.
    const struct {
        const char* what;
        const Row& row;
        const char* set;
        bool byOwner; // the application role may not write it
        int counted;
    } cases[] = {
        {"header document", header, "documento = 'V1 revisto'", false, 1},
        {"header value and history", header, "valor = 20, id_historico = 10", false, 1},
        {"header date, which takes a new day number", header, "data = '2026-03-03'", false, 1},
        {"header date given a time of day", header, "data = '2026-03-03 10:30'", false, 0},
        {"header as it is, stamped by the server", header,
         "documento = documento, usuario_alteracao = 'x', data_alteracao = LOCALTIMESTAMP(0)",
         false, 0},
        {"header day number", header, "sequencial_dia = sequencial_dia + 100", true, 0},
        {"header creation stamps", header, "usuario_criacao = 'carga'", true, 0},
        {"item value", item, "valor = 11", false, 1},
        {"item complement", item, "complemento = 'revisto'", false, 1},
        {"item as it is", item, "valor = valor, tipo = tipo", false, 0},
        {"ICMS history type", icms, "tipo = 'C'", false, 1},
        {"ICMS history declaration flag", icms, "dief = 1", false, 1},
        {"ICMS history as it is", icms, "descricao = descricao", false, 0},
    };
    auto contador = login("contador");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString version =
            QStringLiteral("SELECT versao FROM %1 WHERE %2").arg(c.row.table, c.row.key);
        const int before = scalar(s_conn, version).toInt();
        exec(c.byOwner ? s_conn : contador->get(),
             QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                 .arg(c.row.table, QString::fromUtf8(c.set), c.row.key));
        EXPECT_EQ(scalar(s_conn, version).toInt(), before + c.counted);
    }
    // Rows start at the first version.
    EXPECT_EQ(rows(s_conn, "SELECT DISTINCT l.versao || ' ' || i.versao FROM "
                           "orvik_fis.lancamento_contabil l JOIN "
                           "orvik_fis.item_lancamento_contabil i USING (id_lancamento_contabil) "
                           "WHERE id_lancamento_contabil = " +
                               entry(1, "V2")),
              QStringList{"1 1"});
}

// A column that another part of the system adds later for its own upkeep, kept by a trigger
// from the header (the header's date copied into its items, say), is no user's change: the
// header's own change counts once, its items keep their versions.
TEST_F(RowVersions, AColumnAddedLaterAndKeptByTheServerDoesNotCount) {
    const QString header = entry(1, "V3");
    exec(s_conn, "BEGIN");
    exec(s_conn, R"SQL(
ALTER TABLE orvik_fis.item_lancamento_contabil ADD COLUMN data_lancamento timestamp(0);
CREATE FUNCTION pg_temp.copia_data() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE orvik_fis.item_lancamento_contabil
       SET data_lancamento = NEW.data
     WHERE id_lancamento_contabil = NEW.id_lancamento_contabil;
    RETURN NULL;
END
$$;
CREATE TRIGGER copia_data AFTER UPDATE OF data ON orvik_fis.lancamento_contabil
    FOR EACH ROW EXECUTE FUNCTION pg_temp.copia_data();
)SQL");
    exec(s_conn, "UPDATE orvik_fis.lancamento_contabil SET data = '2026-03-05' "
                 "WHERE id_lancamento_contabil = " +
                     header);
    const QStringList seen =
        rows(s_conn, "SELECT 'H' || l.versao, i.data_lancamento::date || ' I' || i.versao "
                     "FROM orvik_fis.lancamento_contabil l JOIN "
                     "orvik_fis.item_lancamento_contabil i USING (id_lancamento_contabil) "
                     "WHERE l.id_lancamento_contabil = " +
                         header);
    exec(s_conn, "ROLLBACK");
    EXPECT_EQ(seen, (QStringList{"H2|2026-03-05 I1", "H2|2026-03-05 I1"}));
}

} // namespace
