#pragma once

#include <QString>
#include <stdexcept>

namespace platform::data {

// Base of every failure of the data-set layer; what() is UTF-8 text.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message);
    explicit DataError(const std::string& message)
        : std::runtime_error(message) {}
    // what() as a QString.
    QString text() const;
};

// A failure reported by the server (or by libpq for the connection). message() is the whole text
// as libpq gives it, "ERROR:  ...\nDETAIL:  ..." included, so error dialogs can show and match it.
class DatabaseError : public DataError {
public:
    DatabaseError(const QString& message, const QString& sqlState);
    QString message() const { return m_message; }
    // Five-character SQLSTATE; empty when the failure came from the connection, not a statement.
    QString sqlState() const { return m_sqlState; }

private:
    QString m_message;
    QString m_sqlState;
};

// A cached or immediate write that touched no row or more than one: the record changed or
// vanished under us, or the update statement's key is wrong.
class UpdateFailed : public DataError {
public:
    UpdateFailed()
        : DataError(std::string("Update failed")) {}
};

// A statement whose binds cannot be resolved: a bind without a value, or an unknown parameter.
class BindError : public DataError {
public:
    using DataError::DataError;
};

} // namespace platform::data
