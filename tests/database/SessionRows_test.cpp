#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

using namespace testsupport;

namespace {

// The session parameter lines and the posting inconsistencies belong to the session that wrote
// them. The hosts and the library connect as members of orvik_user, which is no superuser, so
// every case runs on such connections.
class SessionRows : public testsupport::DatabaseSuite {
protected:
    static std::unique_ptr<ScopedConnection> library() {
        auto conn = std::make_unique<ScopedConnection>(asUser(s_conninfo, "contador"));
        exec(*conn, "SET ROLE orvik_user");
        return conn;
    }

    // The statements the screens and the host run, unchanged.
    struct WorkTable {
        const char* name;
        const char* insertA;
        const char* insertB;
        const char* read;
        const char* clear;
    };
    static const WorkTable kTables[2];
};

const SessionRows::WorkTable SessionRows::kTables[2] = {
    {"orvik.orvik_session",
     "INSERT INTO orvik.orvik_session (name, n_value, c_value) VALUES "
     "('*BDE*LANGUAGE', 1, '3'), ('*BDE*DEFAULT COMPANY', 2, '20')",
     "INSERT INTO orvik.orvik_session (name, n_value, c_value) VALUES ('*BDE*LANGUAGE', 1, '1')",
     "select * from orvik.orvik_session where name like '*BDE*%' order by n_value",
     "delete from orvik.orvik_session where name like '*BDE*%'"},
    {"orvik_fis.inconsistencia_contabilizacao",
     "INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa, chave, "
     "descricao_erro) VALUES (1, 1, 'a'), (1, 2, 'b')",
     "INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa, chave, "
     "descricao_erro) VALUES (2, 3, 'c')",
     "select * from orvik_fis.inconsistencia_contabilizacao i order by i.chave",
     "DELETE FROM orvik_fis.inconsistencia_contabilizacao"},
};

TEST_F(SessionRows, EachSessionSeesAndClearsOnlyItsOwnRows) {
    for (const WorkTable& t : kTables) {
        auto a = library();
        auto b = library();
        exec(*a, t.insertA);
        exec(*b, t.insertB);
        const QStringList ofA = rows(*a, t.read);
        const QStringList ofB = rows(*b, t.read);
        EXPECT_EQ(ofA.size(), 2) << t.name;
        ASSERT_EQ(ofB.size(), 1) << t.name;
        EXPECT_FALSE(ofA.contains(ofB.first())) << t.name;
        // The columns are those the statements have always read.
        EXPECT_EQ(ofB.first().count('|'), QString(t.name).contains("session") ? 2 : 6) << t.name;

        // B clears its rows, inside a transaction as the library does and then committed.
        exec(*b, "BEGIN");
        exec(*b, t.clear);
        exec(*b, "COMMIT");
        EXPECT_TRUE(rows(*b, t.read).isEmpty()) << t.name;
        EXPECT_EQ(rows(*a, t.read), ofA) << t.name;

        // An update cannot hand a row to another session either.
        exec(*a, QString("UPDATE %1 SET %2")
                     .arg(t.name, QString(t.name).contains("session") ? "c_value = 'x'"
                                                                      : "documento = 'x'"));
        EXPECT_TRUE(rows(*b, t.read).isEmpty()) << t.name;
        exec(*a, t.clear);
        EXPECT_TRUE(rows(*a, t.read).isEmpty()) << t.name;
    }
}

TEST_F(SessionRows, ASuperuserSessionIsKeptApartToo) {
    auto user = library();
    exec(*user, kTables[0].insertA);
    EXPECT_TRUE(rows(s_conn, kTables[0].read).isEmpty());
    exec(s_conn, kTables[0].clear);
    EXPECT_EQ(rows(*user, kTables[0].read).size(), 2);
    exec(*user, kTables[0].clear);
}

TEST_F(SessionRows, RowsOfAnEndedSessionAreRemovedAndNeverReachANewOne) {
    for (const WorkTable& t : kTables) {
        const QString base = QString(t.name) + "_linha";
        {
            auto ended = library();
            exec(*ended, t.insertA);
        }
        // The backend of the closed connection may take a moment to leave.
        for (int i = 0; i < 100 && scalar(s_conn, "SELECT count(*) FROM pg_stat_activity "
                                                  "WHERE usename = 'contador'") != "0";
             ++i)
            exec(s_conn, "SELECT pg_sleep(0.05)");
        auto next = library();
        EXPECT_TRUE(rows(*next, t.read).isEmpty()) << t.name;
        exec(*next, t.insertB);
        EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM " + base), "1") << t.name;
        exec(*next, t.clear);
    }
}

TEST_F(SessionRows, TheBaseTablesAreNotReachableByTheApplicationRole) {
    auto user = library();
    for (const char* sql : {"SELECT * FROM orvik.orvik_session_linha",
                            "DELETE FROM orvik_fis.inconsistencia_contabilizacao_linha",
                            "INSERT INTO orvik.orvik_session_linha (sessao, name) "
                            "VALUES ('x', 'y')"})
        EXPECT_TRUE(errorOf(*user, sql).contains("permission denied")) << sql;
}

} // namespace
