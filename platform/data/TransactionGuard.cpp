/*
 * Picks at construction between a new transaction and a numbered savepoint, then ends it once
 * through commit(), rollback() or the destructor; m_active records whether that end is still owed.
 */
#include "platform/data/TransactionGuard.h"

#include "platform/data/Database.h"

#include <QtGlobal>
#include <atomic>

namespace platform::data {

TransactionGuard::TransactionGuard(Database& db, OnCommit onCommit)
    : m_db(db)
    , m_onCommit(onCommit) {
    if (m_db.inTransaction()) {
        // The static counter is shared by every guard, so nested guards get distinct names, e.g.
        // rm_guard_1 then rm_guard_2.
        static std::atomic<int> counter{0};
        const QString name = QStringLiteral("rm_guard_%1").arg(++counter);
        m_db.savepoint(name);
        m_savepoint = name;
    } else {
        m_db.startTransaction();
    }
}

TransactionGuard::~TransactionGuard() {
    if (!m_active)
        return;
    try {
        rollback();
    } catch (const std::exception& e) {
        qWarning("rolling back failed: %s", e.what());
    }
}

void TransactionGuard::commit() {
    if (!m_active)
        return;
    if (!m_savepoint.isEmpty() && m_onCommit == OnCommit::ReleaseSavepoint)
        m_db.releaseSavepoint(m_savepoint);
    else
        m_db.commit();
    m_active = false;
}

void TransactionGuard::rollback() {
    if (!m_active)
        return;
    // Cleared before the calls, so a throw below leaves nothing for the destructor to roll back
    // again.
    m_active = false;
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
    } else if (m_db.inTransaction()) {
        m_db.rollbackToSavepoint(m_savepoint);
        m_db.releaseSavepoint(m_savepoint);
    }
}

} // namespace platform::data
