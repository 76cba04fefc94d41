#include "tests/database/JournalGuardSuite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The creation and alteration stamps of a header are the server's, whatever a login sends.
class ServerStamps : public JournalGuardSuite {
protected:
    static QStringList stamps(const QString& id) {
        return rows(s_conn, "SELECT usuario_criacao, data_criacao, usuario_alteracao, "
                            "data_alteracao FROM orvik_fis.lancamento_contabil "
                            "WHERE id_lancamento_contabil = " +
                                id);
    }
};

TEST_F(ServerStamps, AnInsertIsStampedWithTheLoginAndTheServersTime) {
    const struct {
        const char* login;
        bool enableRole;
        const char* columns;
        const char* values;
    } cases[] = {
        // The header editor's insert: the creation time read from the server a moment before.
        {"contador", true, "data_criacao", "'2026-03-02 08:00:00'"},
        // Every stamp given, as another client of the same login may try.
        {"contador", false, "usuario_criacao, data_criacao, usuario_alteracao, data_alteracao",
         "'fulano', '2000-01-01', 'beltrano', '2000-01-02'"},
        {"auditor", true, "usuario_criacao", "'contador'"},
    };
    for (const auto& c : cases) {
        auto conn = login(c.login, c.enableRole);
        exec(*conn, "BEGIN");
        const QString id =
            scalar(*conn, QStringLiteral("INSERT INTO orvik_fis.lancamento_contabil "
                                         "(id_historico, codigo_empresa, data, %1) "
                                         "VALUES (10, 1, '2026-03-02', %2) "
                                         "RETURNING id_lancamento_contabil")
                              .arg(c.columns, c.values));
        const QString now = scalar(*conn, "SELECT LOCALTIMESTAMP(0)::text");
        exec(*conn, "COMMIT");
        EXPECT_EQ(stamps(id), QStringList{QString(c.login) + "|" + now + "|<null>|<null>"})
            << c.login << ": " << c.columns;
    }
}

TEST_F(ServerStamps, AnUpdateKeepsTheCreationAndStampsTheAlteration) {
    const QString id = entry(1, "E1");
    const QStringList created = stamps(id);
    const QString updates[] = {
        // The header editor's update.
        "UPDATE ORVIK_FIS.LANCAMENTO_CONTABIL SET DOCUMENTO = 'X', "
        "USUARIO_ALTERACAO = TRIM(session_user), DATA_ALTERACAO = LOCALTIMESTAMP(0) "
        "WHERE ID_LANCAMENTO_CONTABIL = " +
            id,
        "UPDATE orvik_fis.lancamento_contabil SET usuario_criacao = 'fulano', "
        "data_criacao = '2000-01-01', usuario_alteracao = 'beltrano', "
        "data_alteracao = '2000-01-02' WHERE id_lancamento_contabil = " +
            id,
        "UPDATE orvik_fis.lancamento_contabil SET usuario_alteracao = NULL, "
        "data_alteracao = NULL WHERE id_lancamento_contabil = " +
            id,
    };
    for (const char* user : {"auditor", "contador"}) {
        for (const QString& update : updates) {
            auto conn = login(user);
            exec(*conn, "BEGIN");
            exec(*conn, update);
            const QString now = scalar(*conn, "SELECT LOCALTIMESTAMP(0)::text");
            exec(*conn, "COMMIT");
            const QString creation = created.value(0).section('|', 0, 1);
            EXPECT_EQ(stamps(id), QStringList{creation + "|" + user + "|" + now})
                << user << ": " << update.toStdString();
        }
    }
}

// Loads and migrations run as the owner and keep the stamps they carry; what they leave out
// is filled in.
TEST_F(ServerStamps, TheOwnerKeepsTheStampsItWrites) {
    const QString given =
        scalar(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                       "codigo_empresa, data, usuario_criacao, data_criacao) "
                       "VALUES (10, 1, '2026-03-02', 'contador', "
                       "'2026-02-27 09:30:00') RETURNING id_lancamento_contabil");
    EXPECT_EQ(stamps(given), QStringList{"contador|2026-02-27 09:30:00|<null>|<null>"});
    exec(s_conn, "UPDATE orvik_fis.lancamento_contabil SET usuario_alteracao = 'auditor', "
                 "data_alteracao = '2026-02-28 10:00:00' WHERE id_lancamento_contabil = " +
                     given);
    EXPECT_EQ(stamps(given),
              QStringList{"contador|2026-02-27 09:30:00|auditor|2026-02-28 10:00:00"});

    const QString left = scalar(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                                        "codigo_empresa, data) VALUES (10, 1, '2026-03-02') "
                                        "RETURNING id_lancamento_contabil");
    EXPECT_EQ(scalar(s_conn, "SELECT usuario_criacao = session_user AND data_criacao IS NOT NULL "
                             "FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = " +
                                 left),
              "t");
}

} // namespace
