/*
 * Runs the work straight away unless connected inside a transaction; then a savepoint guard wraps
 * it.
 */
#include "platform/data/RunUnderSavepoint.h"

#include "platform/data/Database.h"
#include "platform/data/TransactionGuard.h"

namespace platform::data {

void runUnderSavepoint(Database& db, const std::function<void()>& work) {
    if (!db.isConnected() || !db.inTransaction()) {
        work();
        return;
    }
    TransactionGuard guard(db, TransactionGuard::OnCommit::ReleaseSavepoint);
    // A throw skips commit, so the guard's destructor rolls back to the savepoint.
    work();
    guard.commit();
}

} // namespace platform::data
