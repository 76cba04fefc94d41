#include "platform/data/ControlsDisabler.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <libpq-fe.h>

using namespace platform::data;
using testsupport::exec;
using testsupport::scalar;

namespace {

class QueryOnServer : public testsupport::DatabaseSuite {
protected:
    void SetUp() override {
        exec(s_conn, "SET client_min_messages = warning");
        exec(s_conn, "DROP TABLE IF EXISTS t_item, t_head");
        exec(s_conn, "CREATE TABLE t_head (head_id numeric(10) PRIMARY KEY, title varchar(30))");
        exec(s_conn, "CREATE TABLE t_item (item_id integer PRIMARY KEY, head_id numeric(10), "
                     "amount numeric(15,2), rate float8, note text, day date, "
                     "stamp timestamp(0), ok boolean, data bytea, code char(3))");
        exec(s_conn, "INSERT INTO t_head VALUES (1, 'first'), (2, 'second'), (3, 'empty')");
        exec(s_conn, "INSERT INTO t_item SELECT g, 1 + (g > 3)::int, g * 10.5, g / 4.0, "
                     "'note ' || g, DATE '2026-01-01' + g, TIMESTAMP '2026-01-01 10:20:30', "
                     "g % 2 = 0, NULL, 'c' || g FROM generate_series(1, 5) g");
        m_db = std::make_unique<Database>("Data_Base");
        m_db->attach(s_conn);
    }
    void TearDown() override {
        m_db.reset();
        if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
            exec(s_conn, "ROLLBACK");
    }
    std::unique_ptr<Database> m_db;
};

TEST_F(QueryOnServer, FieldsByNameTypesAndValues) {
    Query q;
    q.setDatabaseName("DATA_BASE");
    q.setSql("SELECT item_id, amount, rate, note, day, stamp, ok, code, amount AS \"Valor Débito\""
             " FROM t_item ORDER BY item_id");
    q.open();
    EXPECT_EQ(q.state(), DataSet::State::Browse);
    EXPECT_EQ(q.fieldCount(), 9);
    EXPECT_EQ(q.fieldNames().first(), "item_id");
    EXPECT_EQ(&q.fieldByName("ITEM_ID"), &q.field(0));
    EXPECT_EQ(q.fieldByName("valor débito").fieldName(), "Valor Débito");
    EXPECT_EQ(q.findField("nope"), nullptr);
    try {
        q.fieldByName("NOPE");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
    }
    EXPECT_EQ(q.field(0).type(), FieldType::Integer);
    EXPECT_EQ(q.field(1).type(), FieldType::Float);
    EXPECT_EQ(q.field(1).scale(), 2);
    EXPECT_EQ(q.field(1).size(), 15);
    EXPECT_EQ(q.fieldByName("note").type(), FieldType::String);
    EXPECT_EQ(q.fieldByName("day").type(), FieldType::Date);
    EXPECT_EQ(q.fieldByName("stamp").type(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("ok").type(), FieldType::Boolean);
    EXPECT_EQ(q.fieldByName("code").size(), 3);

    EXPECT_EQ(q.fieldByName("item_id").asInteger(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName("amount").asFloat(), 10.5);
    EXPECT_EQ(q.fieldByName("amount").asString(), "10.5");
    EXPECT_EQ(q.fieldByName("amount").value(), QVariant(10.5));
    EXPECT_DOUBLE_EQ(q.fieldByName("rate").asFloat(), 0.25);
    EXPECT_EQ(q.fieldByName("day").value(), QVariant(QDate(2026, 1, 2)));
    EXPECT_EQ(q.fieldByName("day").asString(), "02/01/2026");
    EXPECT_EQ(q.fieldByName("stamp").asDateTime(),
              QDateTime(QDate(2026, 1, 1), QTime(10, 20, 30)));
    EXPECT_EQ(q.fieldByName("stamp").asString(), "01/01/2026 10:20:30");
    EXPECT_FALSE(q.fieldByName("ok").asBoolean());
    EXPECT_EQ(q.fieldByName("code").asString(), "c1 ");
    EXPECT_EQ(q.fieldByName("amount").oldValue(), QVariant(10.5));

    int rows = 0;
    for (q.first(); !q.eof(); q.next())
        ++rows;
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.recNo(), 4);
    q.prior();
    EXPECT_EQ(q.fieldByName("item_id").asInteger(), 4);
    EXPECT_EQ(q.valueAt(2, 0), QVariant(qint64(3)));
    EXPECT_FALSE(q.valueAt(9, 0).isValid());
    q.close();
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(q.field(0).value().isValid());

    // Fields keep what a form set on them across a reopen of the same columns.
    Field* amount = &q.fieldByName("amount");
    amount->setDisplayFormat(",0.00");
    amount->setDisplayLabel("Valor");
    q.open();
    EXPECT_EQ(&q.fieldByName("amount"), amount);
    EXPECT_EQ(amount->displayFormat(), ",0.00");
    EXPECT_EQ(amount->displayLabel(), "Valor");
}

// Values read straight from the server's text, whole result and streamed alike: nulls read as
// nothing, an empty text stays an empty (not null) string, text outside ASCII decodes as UTF-8.
TEST_F(QueryOnServer, ServerTextReadsTheSameWholeAndStreamed) {
    for (int batch : {0, 1}) {
        SCOPED_TRACE(batch);
        Query q;
        q.setDatabase(m_db.get());
        q.setFetchBatch(batch);
        q.setSql("SELECT NULL::numeric AS n, NULL::integer AS i, NULL::text AS t, "
                 "''::text AS e, 'D'::char(1) AS flag, 'Lançamento nº 12 à vista'::text AS u, "
                 "-0.5::numeric(15,2) AS amount, 123456789012345.67::numeric AS long_amount, "
                 "repeat('ção', 700) AS long_text, 'after' AS last");
        q.open();
        EXPECT_TRUE(q.fieldByName("n").isNull());
        EXPECT_EQ(q.fieldByName("n").asFloat(), 0.0);
        EXPECT_EQ(q.fieldByName("n").asInteger(), 0);
        EXPECT_TRUE(q.fieldByName("n").asString().isNull());
        EXPECT_TRUE(q.fieldByName("n").displayText().isEmpty());
        EXPECT_EQ(q.fieldByName("i").asInteger(), 0);
        EXPECT_TRUE(q.fieldByName("t").asString().isNull());
        EXPECT_FALSE(q.fieldByName("e").isNull());
        EXPECT_FALSE(q.fieldByName("e").asString().isNull());
        EXPECT_TRUE(q.fieldByName("e").asString().isEmpty());
        EXPECT_EQ(q.fieldByName("flag").asString(), "D");
        EXPECT_EQ(q.fieldByName("u").asString(), "Lançamento nº 12 à vista");
        EXPECT_EQ(q.fieldByName("amount").asFloat(), -0.5);
        EXPECT_EQ(q.fieldByName("long_amount").asFloat(), 123456789012345.67);
        // A text longer than libpq keeps beside the others in its result.
        EXPECT_EQ(q.fieldByName("long_text").asString(), QStringLiteral("ção").repeated(700));
        EXPECT_EQ(q.fieldByName("last").asString(), "after");
    }
}

// A grid's text of a row as read comes from the server's text; it is the text of the value.
TEST_F(QueryOnServer, GridTextOfRowsAsReadIsTheTextOfTheirValues) {
    exec(s_conn, "INSERT INTO t_item VALUES (6, 2, -1234.5, 1e20, 'Lançamento', NULL, "
                 "TIMESTAMP '2026-03-09 00:00:00', true, '\\x00ff', 'c6 ')");
    Query q;
    q.setDatabase(m_db.get());
    q.setSql("SELECT t.*, t.amount::text::numeric AS plain, t.rate::numeric(45, 20) AS wide, "
             "DATE '2026-03-09' AS d FROM t_item t ORDER BY item_id");
    for (const char* format : {"", ",0.00", "dd/mm/yyyy hh:nn"}) {
        SCOPED_TRACE(format);
        q.close();
        q.open();
        for (int c = 0; c < q.fieldCount(); ++c)
            q.field(c).setDisplayFormat(QString::fromLatin1(format));
        for (int row = 0; row < q.recordCount(); ++row)
            for (int c = 0; c < q.fieldCount(); ++c)
                EXPECT_EQ(q.displayTextAt(row, c), q.field(c).displayText(q.valueAt(row, c)))
                    << row << " " << q.field(c).fieldName().toStdString();
        q.moveTo(5);
        for (int c = 0; c < q.fieldCount(); ++c)
            EXPECT_EQ(q.field(c).displayText(), q.field(c).displayText(q.field(c).value()));
    }
}

TEST_F(QueryOnServer, BindsTakeValuesByNameAndKeepThemAcrossEdits) {
    Query q;
    q.setDatabase(m_db.get());
    q.setSql("SELECT count(*) AS n FROM t_item WHERE head_id = :head\n"
             "OR item_id = :ITEM OR item_id = :item");
    EXPECT_EQ(q.params().count(), 2);
    try {
        q.open();
        FAIL() << "opened without bind values";
    } catch (const BindError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'head' has no value");
    }
    EXPECT_FALSE(q.active());
    q.setParam("HEAD", 1.0);
    q.setParam("item", 5);
    q.open();
    EXPECT_EQ(q.fieldByName("n").asInteger(), 4);
    EXPECT_THROW(q.setParam("other", 1), BindError);

    // Editing the statement keeps the values of the names that remain.
    q.sql().removeAt(1);
    q.close();
    q.open();
    EXPECT_EQ(q.params().count(), 1);
    EXPECT_EQ(q.fieldByName("n").asInteger(), 3);
    q.addLine("AND note = :note");
    EXPECT_FALSE(q.active()); // changing the statement closes it
    q.setParam("note", QString(""));
    q.open();
    EXPECT_EQ(q.fieldByName("n").asInteger(), 0); // empty text is NULL: no row matches
}

TEST_F(QueryOnServer, ValuesBindAsTheServerExpects) {
    Database& db = *m_db;
    Query ins;
    ins.setDatabase(&db);
    ins.setSql("INSERT INTO t_item (item_id, amount, rate, note, day, stamp, ok, data) "
               "VALUES (:id, :amount, :rate, :note, :day, :stamp, :ok, :data)");
    ins.setParam("id", 100);
    ins.paramByName("amount").setNumeric(0.1 + 0.2, 2);
    ins.setParam("rate", 1.0 / 3.0);
    ins.setParam("note", QString());
    ins.setParam("day", QDate(2026, 2, 28));
    ins.setParam("stamp", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58)));
    ins.setParam("ok", true);
    ins.setParam("data", QByteArray("\x00\x01\xff", 3));
    ins.execSql();
    EXPECT_EQ(ins.rowsAffected(), 1);
    EXPECT_EQ(scalar(s_conn, "SELECT amount FROM t_item WHERE item_id = 100"), "0.30");
    EXPECT_EQ(scalar(s_conn, "SELECT rate = 1.0::float8 / 3 FROM t_item WHERE item_id = 100"),
              "t");
    EXPECT_EQ(scalar(s_conn, "SELECT note IS NULL FROM t_item WHERE item_id = 100"), "t");
    EXPECT_EQ(scalar(s_conn, "SELECT stamp FROM t_item WHERE item_id = 100"),
              "2026-02-28 23:59:58");
    EXPECT_EQ(scalar(s_conn, "SELECT encode(data, 'hex') FROM t_item WHERE item_id = 100"),
              "0001ff");

    Query sel;
    sel.setDatabase(&db);
    sel.setSql("SELECT data, note FROM t_item WHERE item_id = :1");
    sel.setParam("1", QString("100")); // text key against an integer column
    sel.open();
    EXPECT_EQ(sel.field(0).asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(sel.field(1).isNull());
    EXPECT_EQ(sel.field(1).asString(), "");
}

TEST_F(QueryOnServer, FailedStatementLeavesQueryClosedAndConnectionUsable) {
    Query q;
    q.setDatabase(m_db.get());
    q.setSql("SELECT 1 / (item_id - 3) AS x FROM t_item");
    for (int batch : {0, 2}) {
        q.setFetchBatch(batch);
        try {
            q.open();
            q.fetchAll();
            FAIL() << "no error, batch " << batch;
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains("division by zero")) << e.what();
            EXPECT_EQ(e.sqlState(), "22012");
        }
        EXPECT_FALSE(q.active());
        EXPECT_FALSE(q.streaming());
        EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
        EXPECT_EQ(scalar(s_conn, "SELECT 42"), "42");
    }

    // Inside a transaction the failure leaves it aborted, for the caller to roll back.
    m_db->startTransaction();
    q.setFetchBatch(0);
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INERROR);
    EXPECT_TRUE(m_db->inTransaction());
    m_db->rollback();
    Query ok;
    ok.setDatabase(m_db.get());
    ok.setSql("SELECT count(*) AS n FROM t_item");
    ok.open();
    EXPECT_EQ(ok.field(0).asInteger(), 5);

    Query syntax;
    syntax.setDatabase(m_db.get());
    syntax.setSql("SELEC 1");
    EXPECT_THROW(syntax.open(), DatabaseError);
    EXPECT_FALSE(syntax.active());
}

TEST_F(QueryOnServer, BatchFetchShowsFirstRowsAndDrainsBeforeOtherStatements) {
    // A row far down fails: a browse that had to read the whole result would fail at open.
    Query browse;
    browse.setDatabase(m_db.get());
    browse.setFetchBatch(50);
    browse.setSql("SELECT g, 1 / (20000 - g) AS v "
                  "FROM generate_series(1, 20000) g");
    browse.open();
    EXPECT_EQ(browse.fetchedCount(), 50);
    EXPECT_TRUE(browse.canFetchMore());
    EXPECT_EQ(browse.field(0).asInteger(), 1);
    EXPECT_THROW(browse.fetchAll(), DatabaseError);
    EXPECT_FALSE(browse.active());
    EXPECT_EQ(scalar(s_conn, "SELECT 7"), "7");

    Query q1;
    q1.setDatabase(m_db.get());
    q1.setFetchBatch(10);
    q1.setSql("SELECT g AS n, repeat('x', g % 50) AS s FROM generate_series(1, 1000) g");
    q1.open();
    QSignalSpy fetched(&q1, &DataSet::rowsFetched);
    EXPECT_EQ(q1.fetchedCount(), 10);
    q1.fetchMore(15);
    EXPECT_EQ(q1.fetchedCount(), 25);
    EXPECT_EQ(fetched.count(), 1);
    EXPECT_TRUE(m_db->streaming() == &q1);

    // Another statement on the connection reads the rest first.
    Query q2;
    q2.setDatabase(m_db.get());
    q2.setSql("SELECT count(*) AS n FROM t_item");
    q2.open();
    EXPECT_EQ(q2.field(0).asInteger(), 5);
    EXPECT_EQ(q1.fetchedCount(), 1000);
    EXPECT_FALSE(q1.canFetchMore());
    EXPECT_TRUE(q1.active());

    // Walking past the fetched rows reads on.
    q1.close();
    q1.open();
    qint64 sum = 0;
    int rows = 0;
    for (q1.first(); !q1.eof(); q1.next()) {
        sum += q1.field(0).asInteger();
        EXPECT_EQ(q1.field(1).asString().size(), rows % 50 == 49 ? 0 : (rows + 1) % 50);
        ++rows;
    }
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(sum, 500500);

    // Transaction commands and closing mid-stream leave nothing pending.
    q1.close();
    q1.open();
    EXPECT_FALSE(m_db->inTransaction());
    EXPECT_FALSE(q1.canFetchMore());
    q1.close();
    q1.open();
    q1.close();
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
    EXPECT_EQ(scalar(s_conn, "SELECT 8"), "8");

    // A second Database on the same host connection drains it too.
    q1.open();
    EXPECT_TRUE(q1.canFetchMore());
    Database second("second");
    second.attach(s_conn);
    second.execSql("SELECT 1");
    EXPECT_FALSE(q1.canFetchMore());
    EXPECT_EQ(q1.fetchedCount(), 1000);
    q1.close();

    // A statement sent past the layer on the host's connection makes libpq drop the unread
    // rows: the query says so instead of passing for a short result.
    q1.open();
    EXPECT_EQ(scalar(s_conn, "SELECT 9"), "9");
    EXPECT_THROW(q1.fetchAll(), DataError);
    EXPECT_FALSE(q1.active());

    // recordCount reads everything.
    q1.open();
    EXPECT_EQ(q1.recordCount(), 1000);
    q1.last();
    EXPECT_EQ(q1.field(0).asInteger(), 1000);
}

// The first batch asked for by itself, then the rest by the statement again: the rows come out
// as one run gives them, whatever the batch against the number of rows, and a comment on the
// statement's last line stays a comment.
TEST_F(QueryOnServer, FirstBatchApartGivesTheRowsOfOneRun) {
    const QString statement = "SELECT item_id, head_id, amount, note, day\n"
                              "  FROM t_item ORDER BY amount DESC, item_id -- by amount";
    Query whole;
    whole.setDatabase(m_db.get());
    whole.setSql(statement);
    whole.open();
    QStringList expected;
    for (whole.first(); !whole.eof(); whole.next())
        expected << whole.fieldNames().join(',') + ':' + whole.field(0).asString() + '/' +
                        whole.field(2).asString() + '/' + whole.field(4).asString();
    ASSERT_EQ(expected.size(), 5);

    for (int batch : {1, 2, 5, 6}) {
        SCOPED_TRACE(batch);
        Query q;
        q.setDatabase(m_db.get());
        q.setFetchBatch(batch);
        q.setFirstBatchApart(true);
        q.setSql(statement);
        q.open();
        EXPECT_EQ(q.fetchedCount(), std::min(batch, 5));
        EXPECT_EQ(q.field(2).scale(), 2); // the columns as the statement gives them
        // A first batch that is not full is the whole result: nothing runs after it.
        EXPECT_EQ(q.canFetchMore(), batch <= 5);
        QStringList seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.fieldNames().join(',') + ':' + q.field(0).asString() + '/' +
                        q.field(2).asString() + '/' + q.field(4).asString();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(m_db->streaming(), nullptr);
        EXPECT_EQ(scalar(s_conn, "SELECT 3"), "3");
    }
}

// Another session may change the rows between the first batch and the second run. A run that
// counts itself stands for that here: the query ends with the rows of the second run, the views
// are told, bookmarks of the first go invalid, and a change of a record that was replaced under
// the cursor is refused before anything is written.
TEST_F(QueryOnServer, FirstBatchApartTakesTheSecondRunsRowsWhenTheyDiffer) {
    exec(s_conn, "DROP SEQUENCE IF EXISTS t_runs");
    exec(s_conn, "CREATE SEQUENCE t_runs");
    struct Case {
        const char* rows; // the rows of a run that is the v-th run
        int batch;
        int rowsAfter;     // rows once the second run is read
        const char* after; // its first rows
        bool currentReplaced;
    };
    const Case cases[] = {
        // every value changed: the rows are replaced from the first on
        {"SELECT g AS n, run.v FROM generate_series(1, 5) g, run ORDER BY g", 2, 5, "1:2 2:2",
         true},
        // the same values, one row fewer: the held rows are cut after the fourth
        {"SELECT g AS n, 0 AS v FROM generate_series(1, 6 - (SELECT v FROM run)) g ORDER BY g", 5,
         4, "1:0 2:0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        exec(s_conn, "SELECT setval('t_runs', 1, false)");
        Query q;
        q.setDatabase(m_db.get());
        q.setFetchBatch(c.batch);
        q.setFirstBatchApart(true);
        q.setSql(QStringLiteral("WITH run AS MATERIALIZED (SELECT nextval('t_runs') AS v)\n") +
                 c.rows);
        q.open();
        EXPECT_EQ(q.fetchedCount(), c.batch);
        const Bookmark mark = q.bookmark();
        QSignalSpy reset(&q, &DataSet::dataReset);
        q.fetchAll();
        EXPECT_EQ(reset.count(), 1);
        EXPECT_EQ(q.fetchedCount(), c.rowsAfter);
        EXPECT_FALSE(q.bookmarkValid(mark));
        QStringList seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.field(0).asString() + ':' + q.field(1).asString();
        EXPECT_EQ(seen.mid(0, 2).join(' '), c.after);

        // The same change found only when a record is to be edited.
        exec(s_conn, "SELECT setval('t_runs', 1, false)");
        q.close();
        q.open();
        q.moveTo(1);
        if (c.currentReplaced) {
            EXPECT_THROW(q.edit(), DataError);
            EXPECT_EQ(q.state(), DataSet::State::Browse);
        } else {
            q.edit();
            EXPECT_EQ(q.state(), DataSet::State::Edit);
            q.cancel();
        }
        EXPECT_EQ(q.fetchedCount(), c.rowsAfter);
    }
}

// A statement prepared on the server once runs again with new binds, also after the transaction
// it was prepared in is rolled back. A new text or another session prepares it anew; only the
// query's own statement is kept on the session, and it goes with the query.
TEST_F(QueryOnServer, PreparedStatementRunsAgainWithNewBinds) {
    const QString ours = "SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'rm\\_%'";
    {
        Query q;
        q.setDatabase(m_db.get());
        q.setPreparedOnServer(true);
        q.setSql("SELECT item_id FROM t_item WHERE head_id = :head ORDER BY item_id");
        m_db->startTransaction();
        q.setParam("head", 1);
        q.open();
        EXPECT_EQ(q.recordCount(), 3);
        m_db->rollback();
        const QString name = "SELECT name FROM pg_prepared_statements WHERE name LIKE 'rm\\_%'";
        const QString prepared = scalar(s_conn, name);
        for (int head : {2, 3, 1}) {
            SCOPED_TRACE(head);
            q.close();
            q.setParam("head", head);
            q.open();
            EXPECT_EQ(q.recordCount(), head == 1 ? 3 : head == 2 ? 2 : 0);
        }
        EXPECT_EQ(scalar(s_conn, name), prepared); // run again, not prepared again
        EXPECT_EQ(scalar(s_conn, ours), "1");

        // The host may discard what its session holds: outside a transaction the statement is
        // prepared and run again; inside one the failure is the transaction's owner's to roll
        // back, and the next open prepares it again.
        exec(s_conn, "DEALLOCATE ALL");
        q.close();
        q.open();
        EXPECT_EQ(q.recordCount(), 3);
        m_db->startTransaction();
        exec(s_conn, "DEALLOCATE ALL");
        q.close();
        EXPECT_THROW(q.open(), DatabaseError);
        EXPECT_TRUE(m_db->transactionFailed());
        m_db->rollback();
        q.open();
        EXPECT_EQ(q.recordCount(), 3);

        q.setSql("SELECT note FROM t_item WHERE item_id = :head");
        q.setParam("head", 5);
        q.open();
        EXPECT_EQ(q.field(0).asString(), "note 5");
        EXPECT_EQ(scalar(s_conn, ours), "1");

        // Another session: the statement is prepared there, where it was never known.
        PGconn* other = testsupport::connect(s_conninfo);
        Database elsewhere("elsewhere");
        elsewhere.attach(other);
        q.close();
        q.setDatabase(&elsewhere);
        q.open();
        EXPECT_EQ(q.field(0).asString(), "note 5");
        EXPECT_EQ(scalar(other, ours), "1");
        q.close();
        q.setDatabase(m_db.get());
        elsewhere.detach();
        PQfinish(other);

        // A statement the server refuses leaves nothing behind.
        q.setSql("SELECT nada FROM t_item WHERE item_id = :head");
        q.setParam("head", 5);
        EXPECT_THROW(q.open(), DatabaseError);
        EXPECT_FALSE(q.active());
        EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
        EXPECT_EQ(scalar(s_conn, ours), "0");
        q.setSql("SELECT note FROM t_item WHERE item_id = :head");
        q.setParam("head", 4);
        q.open();
        EXPECT_EQ(q.field(0).asString(), "note 4");
    }
    EXPECT_EQ(scalar(s_conn, ours), "0");
}

TEST_F(QueryOnServer, ChangesWhileStreamingKeepTheRowsInOrder) {
    Query q;
    q.setDatabase(m_db.get());
    q.setFetchBatch(3);
    q.setCachedUpdates(true);
    q.setSql("SELECT g AS n FROM generate_series(1, 10) g");
    q.open();
    q.moveTo(1);
    q.edit();
    q.field(0).setValue(200);
    q.post();
    q.insert(); // before row 1
    q.field(0).setValue(150);
    q.post();
    EXPECT_EQ(q.fetchedCount(), 4);
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.field(0).asString();
    EXPECT_EQ(seen.join(' '), "1 150 200 3 4 5 6 7 8 9 10");
    q.cancelUpdates();
    seen.clear();
    for (q.first(); !q.eof(); q.next())
        seen << q.field(0).asString();
    EXPECT_EQ(seen.join(' '), "1 2 3 4 5 6 7 8 9 10");
}

TEST_F(QueryOnServer, BookmarksSurviveMovesAndRefresh) {
    Query q;
    q.setDatabase(m_db.get());
    q.setFetchBatch(2);
    q.setSql("SELECT item_id FROM t_item ORDER BY item_id");
    q.open();
    q.moveTo(3);
    const Bookmark mark = q.bookmark();
    EXPECT_TRUE(q.bookmarkValid(mark));
    q.first();
    q.gotoBookmark(mark);
    EXPECT_EQ(q.field(0).asInteger(), 4);
    q.first();
    q.refresh();
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_TRUE(q.bookmarkValid(mark));
    q.moveTo(3);
    q.refresh();
    EXPECT_EQ(q.field(0).asInteger(), 4);

    Query other;
    EXPECT_FALSE(other.bookmarkValid(mark));
    EXPECT_THROW(other.gotoBookmark(mark), DataError);
    q.close();
    EXPECT_FALSE(q.bookmarkValid(mark));
}

TEST_F(QueryOnServer, DetailReopensWithTheMastersRow) {
    Query master;
    master.setDatabase(m_db.get());
    master.setSql("SELECT head_id, title FROM t_head ORDER BY head_id");
    DataSource source(&master);
    Query detail;
    detail.setDatabase(m_db.get());
    detail.setSql("SELECT item_id FROM t_item WHERE head_id = :HEAD_ID ORDER BY item_id");
    detail.setMasterSource(&source);
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 3);
    master.next();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.field(0).asInteger(), 4);
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    master.first();
    EXPECT_EQ(detail.recordCount(), 3);
}

// Once the connection is lost, a move or the closing of the master closes the detail without a
// second failure: the first one was the user's news.
TEST_F(QueryOnServer, DetailOfALostConnectionClosesWithoutFailingAgain) {
    Database own("own");
    own.setConnectInfo(s_conninfo);
    own.open();
    Query master;
    master.setDatabase(&own);
    master.setSql("SELECT g AS head_id FROM generate_series(1, 3) g ORDER BY g");
    DataSource source(&master);
    Query detail;
    detail.setDatabase(&own);
    detail.setSql("SELECT :HEAD_ID::int AS item_id");
    detail.setMasterSource(&source);
    master.open();
    detail.open();
    ASSERT_EQ(detail.field(0).asInteger(), 1);
    exec(s_conn,
         "SELECT pg_terminate_backend(" + QString::number(PQbackendPID(own.handle())) + ", 5000)");
    EXPECT_THROW(own.execSql("SELECT 1"), DatabaseError);
    ASSERT_TRUE(own.connectionLost());
    EXPECT_NO_THROW(master.next());
    EXPECT_FALSE(detail.active());
    EXPECT_NO_THROW(master.close());
    EXPECT_FALSE(detail.active());
}

TEST_F(QueryOnServer, DataSourcePassesNotificationsOn) {
    Query q;
    q.setDatabase(m_db.get());
    q.setSql("SELECT item_id FROM t_item ORDER BY item_id");
    DataSource source(&q);
    QSignalSpy data(&source, &DataSource::dataChanged);
    QSignalSpy current(&source, &DataSource::currentChanged);
    QSignalSpy state(&source, &DataSource::stateChanged);
    q.open();
    EXPECT_GE(data.count(), 1);
    EXPECT_EQ(state.count(), 1);
    current.clear();
    q.next();
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(current.takeFirst().at(0).toInt(), 1);
    {
        ControlsDisabler quiet(q);
        q.next();
        q.next();
        EXPECT_EQ(current.count(), 0);
    }
    EXPECT_EQ(current.count(), 1);
    source.setEnabled(false);
    q.next();
    EXPECT_EQ(current.count(), 1);
}

} // namespace

namespace {

TEST_F(QueryOnServer, LocateFindsTheFirstRowByFieldValues) {
    Query q;
    q.setDatabase(m_db.get());
    q.setSql("SELECT item_id, head_id, amount, note, day, ok, data FROM t_item ORDER BY item_id");
    q.open();
    struct Case {
        const char* fields;
        QVariantList values;
        int row; // -1: not found
    };
    const Case cases[] = {
        {"item_id", {3}, 2},
        {"ITEM_ID", {3.0}, 2},   // numbers by value, names without case
        {"amount", {"52.5"}, 4}, // text taken as the field's number
        {"head_id;note", {2, "note 4"}, 3},
        {"head_id; note", {1, "note 4"}, -1},
        {"day", {QDate(2026, 1, 3)}, 1},
        {"ok", {true}, 1},
        {"data", {QVariant()}, 0},  // null matches null
        {"note", {QVariant()}, -1}, // and nothing else
        {"item_id", {99}, -1},
        {"note", {"NOTE 1"}, -1}, // texts exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        q.moveTo(1);
        EXPECT_EQ(q.locate(c.fields, c.values), c.row >= 0);
        EXPECT_EQ(q.recNo(), c.row >= 0 ? c.row : 1) << "no match stays where it was";
    }
    EXPECT_THROW(q.locate("item_id;nada", {1, 2}), DataError);
    EXPECT_THROW(q.locate("item_id;note", {1}), DataError);
}

TEST_F(QueryOnServer, LocateReadsAStreamingResultOnlyAsFarAsTheMatch) {
    Query browse;
    browse.setDatabase(m_db.get());
    browse.setFetchBatch(50);
    // The last row fails: reading the whole result would fail.
    browse.setSql("SELECT g, 1 / (20000 - g) AS v FROM generate_series(1, 20000) g");
    browse.open();
    ASSERT_TRUE(browse.locate("g", {120}));
    EXPECT_EQ(browse.field(0).asInteger(), 120);
    EXPECT_LT(browse.fetchedCount(), 20000);
    EXPECT_TRUE(browse.canFetchMore());
}

} // namespace
