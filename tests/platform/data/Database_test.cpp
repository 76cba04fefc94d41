#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>

using namespace platform::data;
using testsupport::exec;
using testsupport::scalar;

namespace {

class DatabaseSession : public testsupport::DatabaseSuite {
protected:
    void SetUp() override {
        exec(s_conn, "SET client_min_messages = warning");
        exec(s_conn, "DROP TABLE IF EXISTS t_work");
        exec(s_conn, "CREATE TABLE t_work (id integer PRIMARY KEY, note varchar(40))");
    }
    void TearDown() override {
        if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
            exec(s_conn, "ROLLBACK");
    }
    QString count() { return scalar(s_conn, "SELECT count(*) FROM t_work"); }
};

TEST_F(DatabaseSession, RegistryMatchesNamesWithoutCase) {
    EXPECT_EQ(Database::find("Data_Base"), nullptr);
    {
        Database db("Data_Base");
        EXPECT_EQ(Database::find("data_base"), &db);
        EXPECT_EQ(Database::find("DATA_BASE"), &db);
        EXPECT_EQ(Database::find("other"), nullptr);
    }
    EXPECT_EQ(Database::find("Data_Base"), nullptr);
}

TEST_F(DatabaseSession, AttachAdoptsWithoutClosing) {
    Database db("Data_Base");
    EXPECT_THROW(db.attach(nullptr), DataError);
    db.attach(s_conn);
    EXPECT_TRUE(db.isAttached());
    EXPECT_TRUE(db.isConnected());
    EXPECT_EQ(db.handle(), s_conn);
    db.execSql("INSERT INTO t_work VALUES (1, 'a')");
    db.close();
    EXPECT_FALSE(db.isConnected());
    EXPECT_EQ(PQstatus(s_conn), CONNECTION_OK);
    EXPECT_EQ(count(), "1");
}

TEST_F(DatabaseSession, AttachRefusesAConnectionThatIsNotOpen) {
    PGconn* bad = PQconnectdb("host=/nonexistent-socket-dir port=1 dbname=x");
    Database db("Data_Base");
    EXPECT_THROW(db.attach(bad), DataError);
    EXPECT_FALSE(db.isConnected());
    PQfinish(bad);
}

TEST_F(DatabaseSession, AttachRefusesNonStandardStrings) {
    PGconn* conn = testsupport::connect(s_conninfo);
    exec(conn, "SET standard_conforming_strings = off");
    Database db("Data_Base");
    EXPECT_THROW(db.attach(conn), DataError);
    PQfinish(conn);
}

TEST_F(DatabaseSession, OwnConnectionRunsAfterConnectOnlyWhenItConnects) {
    Database db("own");
    int runs = 0;
    db.afterConnect = [&](Database& d) {
        ++runs;
        d.execSql("SET application_name = 'after_connect'");
    };
    db.attach(s_conn);
    EXPECT_EQ(runs, 0);
    db.detach();
    db.setConnectInfo(s_conninfo);
    Query q;
    q.setDatabase(&db);
    q.setSql("SELECT current_setting('application_name') AS app");
    q.open(); // connects on demand
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(q.fieldByName("APP").asString(), "after_connect");
    q.close();
    db.close();
    EXPECT_FALSE(db.isConnected());
}

TEST_F(DatabaseSession, UnreachableServerGivesDataErrors) {
    struct Case {
        const char* label;
        QString conninfo;
    };
    const Case cases[] = {
        {"server down", "host=/nonexistent-socket-dir port=1 dbname=x connect_timeout=2"},
        {"wrong database", s_conninfo + "_missing"},
        {"garbage", "this is = not a conninfo ="},
    };
    for (const Case& c : cases) {
        Database db("bad");
        db.setConnectInfo(c.conninfo);
        EXPECT_THROW(db.open(), DataError) << c.label;
        EXPECT_FALSE(db.isConnected()) << c.label;
        Query q;
        q.setDatabase(&db);
        q.setSql("SELECT 1");
        EXPECT_THROW(q.open(), DataError) << c.label;
        EXPECT_FALSE(q.active()) << c.label;
    }
    Database none("none");
    EXPECT_THROW(none.ensureConnected(), DataError);
}

TEST_F(DatabaseSession, LostConnectionGivesADatabaseError) {
    Database db("own");
    db.setConnectInfo(s_conninfo);
    db.open();
    const QString pid = QString::number(PQbackendPID(db.handle()));
    exec(s_conn, "SELECT pg_terminate_backend(" + pid + ")");
    Query q;
    q.setDatabase(&db);
    q.setSql("SELECT 1 AS x");
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.active());
    EXPECT_THROW(db.execSql("SELECT 1"), DatabaseError);
}

TEST_F(DatabaseSession, ParametersAreNameValueLines) {
    Database db("Data_Base");
    db.setParams("USER NAME=ana\r\nPASSWORD=x=y\nempty=");
    EXPECT_EQ(db.params().size(), 3);
    EXPECT_EQ(db.param("user name"), "ana");
    EXPECT_EQ(db.param("Password"), "x=y");
    EXPECT_EQ(db.param("empty"), "");
    EXPECT_EQ(db.param("missing"), "");
    db.attach(s_conn);
    try {
        db.setParams("a=b");
        FAIL() << "replaced while attached";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "parameters can only be replaced while detached");
    }
}

TEST_F(DatabaseSession, TransactionStateComesFromTheServer) {
    Database db("Data_Base");
    db.attach(s_conn);
    EXPECT_FALSE(db.inTransaction());
    exec(s_conn, "BEGIN"); // the host's own transaction
    EXPECT_TRUE(db.inTransaction());
    db.execSql("INSERT INTO t_work VALUES (1, 'a')");
    db.rollback();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), "0");

    db.startTransaction();
    db.execSql("INSERT INTO t_work VALUES (2, 'b')");
    db.commit();
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
    EXPECT_EQ(count(), "1");
    db.commit(); // nothing active: nothing to do
    db.rollback();
}

TEST_F(DatabaseSession, CommitOfAnAbortedTransactionIsNoSuccess) {
    Database db("Data_Base");
    db.attach(s_conn);
    db.startTransaction();
    db.execSql("INSERT INTO t_work VALUES (1, 'a')");
    EXPECT_THROW(db.execSql("INSERT INTO t_work VALUES (1, 'dup')"), DatabaseError);
    EXPECT_TRUE(db.inTransaction());
    EXPECT_TRUE(db.transactionFailed());
    EXPECT_THROW(db.commit(), DataError);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), "0");
}

TEST_F(DatabaseSession, GuardWithoutOuterTransaction) {
    Database db("Data_Base");
    db.attach(s_conn);
    {
        TransactionGuard guard(db);
        EXPECT_FALSE(guard.usesSavepoint());
        EXPECT_TRUE(db.inTransaction());
        db.execSql("INSERT INTO t_work VALUES (1, 'rolled back')");
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), "0");
    {
        TransactionGuard guard(db);
        db.execSql("INSERT INTO t_work VALUES (2, 'kept')");
        guard.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), "1");
}

TEST_F(DatabaseSession, GuardInsideOuterTransactionKeepsTheOuterWork) {
    Database db("Data_Base");
    db.attach(s_conn);
    exec(s_conn, "BEGIN");
    exec(s_conn, "INSERT INTO t_work VALUES (1, 'outer')");
    {
        TransactionGuard guard(db);
        EXPECT_TRUE(guard.usesSavepoint());
        db.execSql("INSERT INTO t_work VALUES (2, 'inner')");
        // A failing statement aborts the transaction; the savepoint rollback repairs it.
        EXPECT_THROW(db.execSql("INSERT INTO t_work VALUES (2, 'dup')"), DatabaseError);
    }
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS);
    EXPECT_EQ(count(), "1");
    {
        TransactionGuard guard(db, TransactionGuard::OnCommit::ReleaseSavepoint);
        db.execSql("INSERT INTO t_work VALUES (3, 'inner kept')");
        guard.commit();
    }
    EXPECT_TRUE(db.inTransaction());
    {
        TransactionGuard guard(db); // default: a save commits whatever is active
        db.execSql("INSERT INTO t_work VALUES (4, 'committed')");
        guard.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), "3");
}

TEST_F(DatabaseSession, ErrorsCarryTheWholeServerMessage) {
    Database db("Data_Base");
    db.attach(s_conn);
    db.execSql("INSERT INTO t_work VALUES (1, 'a')");
    try {
        db.execSql("INSERT INTO t_work VALUES (:id, :note)", {1, "again"});
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
        EXPECT_TRUE(e.message().startsWith("ERROR:  duplicate key value")) << e.what();
        EXPECT_TRUE(e.message().contains("DETAIL:  Key (id)=(1) already exists.")) << e.what();
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
    }
    // A raised message with accents survives as UTF-8.
    try {
        db.execSql("DO $$ BEGIN RAISE EXCEPTION 'Conta não existe!' USING DETAIL = 'código 7'; "
                   "END $$");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("Conta não existe!")) << e.what();
        EXPECT_TRUE(e.message().contains("DETAIL:  código 7")) << e.what();
    }
}

TEST_F(DatabaseSession, ExecSqlTakesNamedOrPositionalBinds) {
    Database db("Data_Base");
    db.attach(s_conn);
    db.execSql("INSERT INTO t_work VALUES (:id, :note)", {1, QString()});
    db.execSql("INSERT INTO t_work VALUES ($1, $2)", {2, "b"});
    EXPECT_EQ(scalar(s_conn, "SELECT note FROM t_work WHERE id = 1"), "<null>");
    EXPECT_EQ(scalar(s_conn, "SELECT note FROM t_work WHERE id = 2"), "b");
    EXPECT_THROW(db.execSql("INSERT INTO t_work VALUES (:id, :note)", {3}), BindError);
}

} // namespace
