#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/data/UpdateSql.h"
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>

using namespace platform::data;
using testsupport::exec;
using testsupport::scalar;

namespace {

// The shape of the record editors: a browse query with cached updates written by an UpdateSql,
// saved in a transaction on the host's connection.
class CachedUpdates : public testsupport::DatabaseSuite {
protected:
    void SetUp() override {
        exec(s_conn, "SET client_min_messages = warning");
        exec(s_conn, "DROP TABLE IF EXISTS t_entry");
        exec(s_conn, "CREATE TABLE t_entry (id integer PRIMARY KEY, grp integer, "
                     "amount numeric(15,2) CHECK (amount >= 0), note varchar(40), photo bytea)");
        exec(s_conn, "INSERT INTO t_entry VALUES (1, 10, 100.00, 'one', NULL), "
                     "(2, 10, 200.00, 'two', NULL), (3, 20, 300.00, NULL, NULL)");
        m_db = std::make_unique<Database>("Data_Base");
        m_db->attach(s_conn);
        m_reader = testsupport::connect(s_conninfo);

        m_query.setDatabaseName("Data_Base");
        m_query.setSql("SELECT id, grp, amount, note AS \"Histórico Débito\", photo "
                       "FROM t_entry ORDER BY id");
        m_query.setCachedUpdates(true);
        m_update.insertSql() << "INSERT INTO t_entry (id, grp, amount, note)"
                             << "VALUES (:id, :grp, :amount, :\"Histórico Débito\")";
        m_update.modifySql() << "UPDATE t_entry SET id = :id, amount = :amount,"
                             << "  note = :\"Histórico Débito\""
                             << "WHERE id = :OLD_id";
        m_update.deleteSql() << "DELETE FROM t_entry WHERE id = :OLD_ID";
        m_query.setUpdateObject(&m_update);
        m_query.open();
    }
    void TearDown() override {
        m_query.close();
        PQfinish(m_reader);
        m_db.reset();
        if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
            exec(s_conn, "ROLLBACK");
    }
    // What another session sees (only committed work).
    QString read(const QString& sql) { return scalar(m_reader, sql); }
    // The save of a record editor: post, apply in a transaction, commit, clear the cache.
    void save() {
        TransactionGuard guard(*m_db);
        m_query.post();
        m_query.applyUpdates();
        guard.commit();
        m_query.commitUpdates();
    }
    Field& f(const char* name) { return m_query.fieldByName(name); }

    std::unique_ptr<Database> m_db;
    PGconn* m_reader = nullptr;
    Query m_query;
    UpdateSql m_update;
};

TEST_F(CachedUpdates, InsertModifyDeleteReachTheServerOnlyWhenApplied) {
    m_query.append();
    EXPECT_EQ(m_query.state(), DataSet::State::Insert);
    EXPECT_EQ(m_query.fetchedCount(), 4);
    f("id").setValue(4);
    f("grp").setValue(30);
    f("amount").setValue(0.1 + 0.2);
    f("histórico débito").setValue(QString("quatro"));
    EXPECT_TRUE(f("amount").oldValue().isNull());
    m_query.post();
    EXPECT_TRUE(m_query.updatesPending());
    EXPECT_EQ(m_query.updateStatus(), UpdateStatus::Inserted);

    m_query.first();
    m_query.edit();
    f("id").setValue(11); // a key change: the WHERE uses the value as read
    f("amount").setValue(150.5);
    EXPECT_DOUBLE_EQ(f("amount").oldValue().toDouble(), 100.0);
    m_query.post();
    EXPECT_DOUBLE_EQ(f("amount").oldValue().toDouble(), 100.0);
    EXPECT_EQ(m_query.updateStatus(), UpdateStatus::Modified);

    m_query.moveTo(2);
    EXPECT_EQ(f("id").asInteger(), 3);
    m_query.remove();
    EXPECT_EQ(m_query.fetchedCount(), 3);
    EXPECT_EQ(read("SELECT count(*) FROM t_entry"), "3"); // nothing written yet

    TransactionGuard guard(*m_db);
    m_query.applyUpdates();
    guard.commit();
    m_query.commitUpdates();
    EXPECT_FALSE(m_query.updatesPending());
    EXPECT_EQ(read("SELECT string_agg(id || ':' || amount || ':' || coalesce(note, '-'), ' ' "
                   "ORDER BY id) FROM t_entry"),
              "2:200.00:two 4:0.30:quatro 11:150.50:one");
    m_query.first();
    EXPECT_DOUBLE_EQ(f("amount").oldValue().toDouble(), 150.5); // now as written
}

// What the record shows is what the row gets: an amount typed with more decimals than its
// column keeps is held rounded half away from zero on the decimal it stands for (the double of
// 1.005 lies below it, and writing that double to two decimals gave 1.00 while the record showed
// 1,01), and a NUL in a text is dropped rather than ending the value where libpq stops reading.
TEST_F(CachedUpdates, TypedValuesAreWrittenAsTheRecordHoldsThem) {
    m_query.first();
    m_query.edit();
    f("amount").setValue(QString("1.005"));
    f("histórico débito")
        .setValue(QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0));
    EXPECT_DOUBLE_EQ(f("amount").asFloat(), 1.01);
    save();
    EXPECT_EQ(read("SELECT amount || ' ' || note FROM t_entry WHERE id = 1"), "1.01 AB");

    m_query.edit();
    f("amount").setValue(0.005);
    f("histórico débito").setValue(QString(QChar(0)));
    save();
    EXPECT_EQ(read("SELECT amount || ' ' || coalesce(note, '<null>') FROM t_entry WHERE id = 1"),
              "0.01 <null>");
}

TEST_F(CachedUpdates, UpdateFailedKeepsTheCacheForARetry) {
    // Another session deletes the row under us: the modify touches no row.
    exec(m_reader, "DELETE FROM t_entry WHERE id = 2");
    m_query.moveTo(1);
    m_query.edit();
    f("amount").setValue(222.0);
    try {
        save();
        FAIL() << "a write that touched no row was accepted";
    } catch (const UpdateFailed& e) {
        EXPECT_STREQ(e.what(), "Update failed");
    }
    EXPECT_FALSE(m_db->inTransaction());
    EXPECT_TRUE(m_query.updatesPending());
    EXPECT_DOUBLE_EQ(f("amount").asFloat(), 222.0);

    // The row comes back: the same cached change now writes.
    exec(m_reader, "INSERT INTO t_entry VALUES (2, 10, 200.00, 'two', NULL)");
    TransactionGuard guard(*m_db);
    m_query.applyUpdates();
    guard.commit();
    m_query.commitUpdates();
    EXPECT_EQ(read("SELECT amount FROM t_entry WHERE id = 2"), "222.00");
}

TEST_F(CachedUpdates, UpdateFailedWhenMoreThanOneRowIsTouched) {
    m_update.modifySql().clear();
    m_update.modifySql() << "UPDATE t_entry SET amount = :amount WHERE grp = :OLD_grp";
    m_query.first();
    m_query.edit();
    f("amount").setValue(1.0);
    EXPECT_THROW(save(), UpdateFailed);
    EXPECT_EQ(read("SELECT sum(amount) FROM t_entry"), "600.00"); // rolled back
    EXPECT_TRUE(m_query.updatesPending());
}

TEST_F(CachedUpdates, ServerRefusalRollsBackAndTheEditorCanFixAndSave) {
    exec(s_conn, "BEGIN"); // work of the host before the save, to be kept
    exec(s_conn, "UPDATE t_entry SET note = 'host' WHERE id = 3");
    m_query.first();
    m_query.edit();
    f("amount").setValue(-5.0); // refused by the CHECK constraint
    {
        TransactionGuard guard(*m_db, TransactionGuard::OnCommit::ReleaseSavepoint);
        m_query.post();
        try {
            m_query.applyUpdates();
            FAIL();
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.sqlState(), "23514");
            EXPECT_TRUE(e.message().contains("t_entry_amount_check")) << e.what();
        }
    }
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS); // the host's work survives
    m_query.edit(); // back to editing, as the editor does after a failed save
    EXPECT_DOUBLE_EQ(f("amount").asFloat(), -5.0);
    f("amount").setValue(5.0);
    save();
    EXPECT_EQ(read("SELECT amount || ' ' || (SELECT note FROM t_entry WHERE id = 3) "
                   "FROM t_entry WHERE id = 1"),
              "5.00 host");
}

TEST_F(CachedUpdates, CancelUpdatesRestoresEveryRecord) {
    m_query.first();
    m_query.edit();
    f("histórico débito").setValue(QString("changed"));
    m_query.post();
    m_query.next();
    m_query.remove(); // id 2
    m_query.append();
    f("id").setValue(9);
    m_query.post();
    m_query.append();
    f("id").setValue(10);
    m_query.post();
    m_query.remove(); // an inserted row deleted again leaves no trace
    EXPECT_EQ(m_query.fetchedCount(), 3);
    m_query.cancelUpdates();
    EXPECT_FALSE(m_query.updatesPending());
    EXPECT_EQ(m_query.fetchedCount(), 3);
    QStringList seen;
    for (m_query.first(); !m_query.eof(); m_query.next())
        seen << f("id").asString() + ":" + f("histórico débito").asString();
    EXPECT_EQ(seen, QStringList({"1:one", "2:two", "3:"}));
}

TEST_F(CachedUpdates, EditBufferAndEvents) {
    QStringList order;
    m_query.beforePost = [&](DataSet& ds) {
        order << "beforePost";
        if (ds.fieldByName("amount").asFloat() > 1000)
            throw std::runtime_error("too much");
    };
    m_query.afterPost = [&](DataSet&) { order << "afterPost"; };
    m_query.afterInsert = [&](DataSet& ds) {
        order << "afterInsert";
        ds.fieldByName("grp").setValue(99); // a default
    };
    m_query.first();
    EXPECT_THROW(f("amount").setValue(1.0), DataError); // not editing
    m_query.edit();
    f("amount").setValue(5000.0);
    EXPECT_TRUE(f("amount").modified());
    EXPECT_FALSE(f("grp").modified());
    EXPECT_TRUE(m_query.modified());
    EXPECT_THROW(m_query.post(), std::runtime_error);
    EXPECT_EQ(m_query.state(), DataSet::State::Edit);
    EXPECT_DOUBLE_EQ(f("amount").asFloat(), 5000.0);
    m_query.cancel();
    EXPECT_DOUBLE_EQ(f("amount").asFloat(), 100.0);
    EXPECT_FALSE(m_query.updatesPending());

    m_query.insert(); // at the current row
    EXPECT_EQ(m_query.recNo(), 0);
    EXPECT_EQ(f("grp").asInteger(), 99);
    m_query.cancel();
    EXPECT_EQ(m_query.fetchedCount(), 3);
    EXPECT_EQ(f("id").asInteger(), 1);

    // A blob carries its own modified mark.
    m_query.edit();
    EXPECT_FALSE(f("photo").modified());
    f("photo").setValue(QByteArray("img"));
    EXPECT_TRUE(f("photo").isBlob());
    EXPECT_TRUE(f("photo").modified());
    m_query.cancel();
    EXPECT_EQ(order, QStringList({"beforePost", "afterInsert"}));
}

TEST_F(CachedUpdates, ImmediateWritesAndMissingStatements) {
    m_query.close();
    m_query.setCachedUpdates(false);
    m_query.open();
    m_query.first();
    m_query.edit();
    f("amount").setValue(101.0);
    m_query.post(); // written at once (autocommit on the host's connection)
    EXPECT_EQ(read("SELECT amount FROM t_entry WHERE id = 1"), "101.00");
    EXPECT_FALSE(m_query.updatesPending());

    Query bare;
    bare.setDatabase(m_db.get());
    bare.setSql("SELECT id FROM t_entry ORDER BY id");
    bare.open();
    bare.edit();
    bare.field(0).setValue(50);
    EXPECT_THROW(bare.post(), DataError);
    EXPECT_EQ(bare.state(), DataSet::State::Edit);
    bare.cancel();

    // Placeholder statements make memory-only rows writable and write nothing.
    UpdateSql placeholder;
    placeholder.insertSql() << "/* inserido para permitir inserir */";
    placeholder.modifySql() << "/* inserido para permitir alterar */";
    placeholder.deleteSql() << "/* inserido para permitir excluir */";
    Query criteria;
    criteria.setDatabase(m_db.get());
    criteria.setSql("SELECT CAST(NULL AS varchar(2)) AS conector, CAST(NULL AS varchar(30)) "
                    "AS campo WHERE 1 = 0");
    criteria.setCachedUpdates(true);
    criteria.setUpdateObject(&placeholder);
    criteria.open();
    EXPECT_TRUE(criteria.isEmpty());
    EXPECT_EQ(criteria.fieldByName("CAMPO").size(), 30);
    criteria.append();
    criteria.fieldByName("CAMPO").setValue(QString("NOTE"));
    criteria.post();
    criteria.applyUpdates();
    criteria.commitUpdates();
    EXPECT_EQ(criteria.recordCount(), 1);

    // A bind that names no field.
    m_update.deleteSql().clear();
    m_update.deleteSql() << "DELETE FROM t_entry WHERE id = :nothing";
    m_query.first();
    try {
        m_query.remove();
        FAIL();
    } catch (const BindError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'nothing' has no value");
    }
    EXPECT_EQ(m_query.fetchedCount(), 3);
}

// A row version the server counts, as the screens keep one on the rows they edit: the writes match
// the version as read and take the new one back, so the record's next write matches it.
class ReturnedValues : public CachedUpdates {
protected:
    void SetUp() override {
        CachedUpdates::SetUp();
        m_query.close();
        exec(s_conn, "ALTER TABLE t_entry ADD COLUMN ver integer NOT NULL DEFAULT 1");
        m_query.setSql("SELECT id, amount, note, ver FROM t_entry ORDER BY id");
        m_update.insertSql().clear();
        m_update.insertSql() << "INSERT INTO t_entry (id, amount, note)"
                             << "VALUES (:id, :amount, :note)"
                             << "RETURNING ver, note";
        m_update.modifySql().clear();
        // The server decides what the note is written as: the record takes that back too.
        m_update.modifySql() << "UPDATE t_entry SET amount = :amount, note = upper(:note),"
                             << "  ver = ver + 1"
                             << "WHERE id = :OLD_id AND ver = :OLD_ver"
                             << "RETURNING ver, note";
        m_update.deleteSql().clear();
        m_update.deleteSql() << "DELETE FROM t_entry WHERE id = :OLD_id AND ver = :OLD_ver";
        m_query.open();
    }
    void changeFirst(const QVariant& amount, const QString& note) {
        m_query.first();
        m_query.edit();
        f("amount").setValue(amount);
        f("note").setValue(note);
        save();
    }
};

TEST_F(ReturnedValues, TheRecordHoldsWhatTheWriteGaveBackAndItsNextWriteMatchesIt) {
    changeFirst(110.0, "primeira");
    changeFirst(120.0, "segunda");
    EXPECT_EQ(read("SELECT amount || ' ' || note || ' ' || ver FROM t_entry WHERE id = 1"),
              "120.00 SEGUNDA 3");
    EXPECT_EQ(f("ver").asInteger(), 3);
    EXPECT_EQ(f("ver").oldValue().toLongLong(), 3); // what the next write compares with
    EXPECT_EQ(f("note").asString(), "SEGUNDA");

    // A new record takes the row's first version and the server's null.
    m_query.append();
    f("id").setValue(4);
    f("amount").setValue(1.0);
    EXPECT_TRUE(f("ver").isNull());
    save();
    EXPECT_EQ(f("ver").asInteger(), 1);
    EXPECT_TRUE(f("note").isNull());
    m_query.remove();
    TransactionGuard guard(*m_db);
    m_query.applyUpdates();
    guard.commit();
    m_query.commitUpdates();
    EXPECT_EQ(read("SELECT count(*) FROM t_entry WHERE id = 4"), "0");

    // Written at once, without the cache, the same.
    m_query.close();
    m_query.setCachedUpdates(false);
    m_query.open();
    m_query.edit();
    f("amount").setValue(130.0);
    m_query.post();
    EXPECT_EQ(f("ver").asInteger(), 4);
    EXPECT_EQ(read("SELECT ver FROM t_entry WHERE id = 1"), "4");
}

TEST_F(ReturnedValues, ARowChangedOrDeletedElsewhereSinceItWasReadIsNotWritten) {
    exec(m_reader, "UPDATE t_entry SET note = 'outro', ver = ver + 1 WHERE id = 1");
    exec(m_reader, "UPDATE t_entry SET note = 'outro', ver = ver + 1 WHERE id = 2");
    m_query.first();
    m_query.edit();
    f("amount").setValue(999.0);
    EXPECT_THROW(save(), UpdateFailed);
    m_query.cancelUpdates();
    m_query.next();
    m_query.remove();
    {
        TransactionGuard guard(*m_db);
        EXPECT_THROW(m_query.applyUpdates(), UpdateFailed);
    }
    m_query.cancelUpdates();
    EXPECT_EQ(read("SELECT string_agg(id || ' ' || amount || ' ' || note || ' ' || ver, ', ' "
                   "ORDER BY id) FROM t_entry WHERE id < 3"),
              "1 100.00 outro 2, 2 200.00 outro 2");
}

TEST_F(ReturnedValues, AReturnedColumnThatNoFieldTakesFailsTheWrite) {
    m_update.modifySql().last() = "RETURNING ver, grp";
    m_query.first();
    m_query.edit();
    f("amount").setValue(111.0);
    try {
        save();
        FAIL() << "a value with no field to take it was dropped";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Field 'grp' not found");
    }
    EXPECT_TRUE(m_query.updatesPending());
    EXPECT_EQ(read("SELECT amount || ' ' || ver FROM t_entry WHERE id = 1"), "100.00 1");
}

} // namespace
