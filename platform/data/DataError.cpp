#include "platform/data/DataError.h"

namespace platform::data {

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString DataError::text() const {
    return QString::fromUtf8(what());
}

DatabaseError::DatabaseError(const QString& message, const QString& sqlState)
    : DataError(message)
    , m_message(message)
    , m_sqlState(sqlState) {}

} // namespace platform::data
