#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/ScopedSetting.h"
#include "platform/data/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>
#include <optional>

using namespace platform::data;
using testsupport::exec;
using testsupport::scalar;

namespace {

// How the work under the setting ends.
enum class End { NoTransaction, Commit, ReleaseSavepoint, FailAndRollBack };

struct SettingCase {
    const char* name;
    // The host's own transaction is open, with a limit of its own (SET LOCAL 7s), when the work
    // begins; its session's limit is 42s either way.
    bool hostTransaction;
    End end;
    // The limit right after the work, in the transaction still open or in the session.
    const char* after;
};

class ScopedSettingTest : public testsupport::DatabaseSuite,
                          public ::testing::WithParamInterface<SettingCase> {
protected:
    void SetUp() override {
        m_db.attach(s_conn);
        exec(s_conn, "SET lock_timeout = '42s'");
    }
    void TearDown() override {
        if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
            exec(s_conn, "ROLLBACK");
        exec(s_conn, "RESET lock_timeout");
    }
    static QString limit() { return scalar(s_conn, "SHOW lock_timeout"); }

    Database m_db{"Data_Base"};
};

TEST_P(ScopedSettingTest, TheWorkRunsUnderTheValueAndTheSessionGetsItsOwnBack) {
    const SettingCase& c = GetParam();
    if (c.hostTransaction) {
        exec(s_conn, "BEGIN");
        exec(s_conn, "SET LOCAL lock_timeout = '7s'");
    }
    QString during;
    {
        std::optional<TransactionGuard> guard;
        if (c.end != End::NoTransaction)
            guard.emplace(m_db, c.end == End::ReleaseSavepoint
                                    ? TransactionGuard::OnCommit::ReleaseSavepoint
                                    : TransactionGuard::OnCommit::CommitTransaction);
        try {
            const ScopedSetting setting(m_db, "lock_timeout", "5s");
            EXPECT_EQ(setting.previous(), c.hostTransaction ? "7s" : "42s");
            during = limit();
            if (c.end == End::FailAndRollBack)
                m_db.execSql("SELECT 1 / 0");
        } catch (const DatabaseError&) {
            guard->rollback();
        }
        if (guard)
            guard->commit();
    }
    EXPECT_EQ(during, "5s");
    EXPECT_EQ(limit(), c.after);
    if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
        exec(s_conn, "COMMIT");
    EXPECT_EQ(limit(), "42s");
}

const SettingCase kCases[] = {
    {"outsideATransaction", false, End::NoTransaction, "42s"},
    {"inItsOwnTransactionCommitted", false, End::Commit, "42s"},
    {"inItsOwnTransactionRolledBack", false, End::FailAndRollBack, "42s"},
    {"inTheHostsTransactionCommittedWithIt", true, End::Commit, "42s"},
    {"inTheHostsTransactionRolledBackToItsSavepoint", true, End::FailAndRollBack, "7s"},
    {"inTheHostsTransactionReleasedIntoIt", true, End::ReleaseSavepoint, "7s"},
    {"inTheHostsTransactionWithoutSavepoint", true, End::NoTransaction, "7s"},
};

INSTANTIATE_TEST_SUITE_P(Ends, ScopedSettingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SettingCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
