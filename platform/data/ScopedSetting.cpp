#include "platform/data/ScopedSetting.h"

#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <QtGlobal>
#include <exception>

namespace platform::data {

ScopedSetting::ScopedSetting(Database& db, const QString& name, const QString& value)
    : m_db(db)
    , m_name(name) {
    Query read;
    read.setDatabase(&m_db);
    read.setSql(QStringLiteral("SELECT current_setting(:name) AS valor"));
    read.setParam(QStringLiteral("name"), m_name);
    read.open();
    m_previous = read.field(0).asString();
    read.close();
    m_local = m_db.inTransaction();
    set(value);
}

ScopedSetting::~ScopedSetting() {
    try {
        // A transaction's own value ended with it; one still open, and not aborted, takes the
        // earlier value again. An aborted one is ended by its rollback, value and all.
        if (m_local ? m_db.inTransaction() && !m_db.transactionFailed() : !m_db.connectionLost())
            set(m_previous);
    } catch (const std::exception& e) {
        qWarning("setting %s back failed: %s", qPrintable(m_name), e.what());
    }
}

void ScopedSetting::set(const QString& value) {
    m_db.execSql(QStringLiteral("SELECT set_config($1, $2, $3)"), {m_name, value, m_local});
}

} // namespace platform::data
