#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/RunUnderSavepoint.h"
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>

using namespace platform::data;
using testsupport::exec;
using testsupport::scalar;

namespace {

class RunUnderSavepoint : public testsupport::DatabaseSuite {
protected:
    void SetUp() override {
        exec(s_conn, "SET client_min_messages = warning");
        exec(s_conn, "DROP TABLE IF EXISTS t_sp");
        exec(s_conn, "CREATE TABLE t_sp (id integer PRIMARY KEY)");
        m_db.attach(s_conn);
    }
    void TearDown() override {
        if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
            exec(s_conn, "ROLLBACK");
    }
    QString ids() {
        return scalar(s_conn, "SELECT string_agg(id::text, ',' ORDER BY id) FROM t_sp");
    }

    Database m_db{"Data_Base"};
};

TEST_F(RunUnderSavepoint, RefusedWorkKeepsTheOpenTransactionAndItsWork) {
    exec(s_conn, "BEGIN");
    exec(s_conn, "INSERT INTO t_sp VALUES (1)");
    EXPECT_THROW(runUnderSavepoint(m_db,
                                   [&] {
                                       m_db.execSql("INSERT INTO t_sp VALUES (2)");
                                       m_db.execSql("SELECT no_such_column FROM t_sp");
                                   }),
                 DatabaseError);
    // The transaction is usable: the earlier row is pending, the work's own row is gone.
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS);
    EXPECT_EQ(ids(), "1");
    runUnderSavepoint(m_db, [&] { m_db.execSql("INSERT INTO t_sp VALUES (3)"); });
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS);
    exec(s_conn, "COMMIT");
    EXPECT_EQ(ids(), "1,3");
}

TEST_F(RunUnderSavepoint, WithoutTransactionTheWorkRunsAsItIs) {
    runUnderSavepoint(m_db, [&] { m_db.execSql("INSERT INTO t_sp VALUES (1)"); });
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
    EXPECT_THROW(runUnderSavepoint(m_db, [&] { m_db.execSql("INSERT INTO t_sp VALUES (1)"); }),
                 DatabaseError);
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
    EXPECT_EQ(ids(), "1");
}

} // namespace
