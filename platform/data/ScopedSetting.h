#pragma once

#include <QString>

namespace platform::data {

class Database;

// Gives a server setting of the session another value for the statements of a scope, and gives
// the session its own value back when the scope ends, whatever that value was. The session is
// usually the host's, whose settings are the host's business.
//
// Inside a transaction (a save's, or the host's) the value is the transaction's own (as SET
// LOCAL): the transaction's end, or a rollback to a savepoint taken before the scope began, puts
// the earlier value back by itself, and a scope that ends with its transaction still open puts
// it back the same way. Begun outside a transaction, the value is the session's, and the scope
// puts the session's earlier value back when it ends.
//
// The constructor throws what the server answers (a transaction aborted by an earlier failure
// takes no setting); the destructor never throws and reports a failure with qWarning.
class ScopedSetting {
public:
    ScopedSetting(Database& db, const QString& name, const QString& value);
    ~ScopedSetting();
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

    // The value the setting had when the scope began.
    QString previous() const { return m_previous; }

private:
    void set(const QString& value);

    Database& m_db;
    QString m_name;
    QString m_previous;
    bool m_local = false;
};

} // namespace platform::data
