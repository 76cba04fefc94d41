#pragma once

#include <QString>

namespace platform::data {

class Database;

// Makes a block of work all-or-nothing on a Database, without losing the work of a transaction
// that was already active when the block began.
//
// With no transaction active, the guard starts one; commit() commits it and the destructor
// rolls it back. With a transaction already active (the host's, or a caller's), the guard takes
// a savepoint instead; the destructor then rolls back to it (and releases it), keeping the
// earlier work, and commit() either commits the whole transaction (CommitTransaction, the
// default: a save commits whatever is active) or only releases the savepoint
// (ReleaseSavepoint, the outer owner commits).
class TransactionGuard {
public:
    enum class OnCommit { CommitTransaction, ReleaseSavepoint };

    explicit TransactionGuard(Database& db, OnCommit onCommit = OnCommit::CommitTransaction);
    // Rolls back unless committed; failures here are reported with qWarning, never thrown.
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();
    // Rolls back now (to the savepoint when one was taken); the destructor then does nothing.
    void rollback();
    bool usesSavepoint() const { return !m_savepoint.isEmpty(); }
    bool active() const { return m_active; }

private:
    Database& m_db;
    OnCommit m_onCommit;
    QString m_savepoint;
    bool m_active = true;
};

} // namespace platform::data
