#pragma once

#include <QString>
#include <stdexcept>

// A fault of the framework's own use: a caller that breaks a contract of a base form or
// dialog (a grid without a query, a result column that does not exist), or a file the
// library needs that cannot be read. Nothing the user typed or the server said; those are the
// data layer's errors. what() is UTF-8 text.
class FrameworkError : public std::runtime_error {
public:
    explicit FrameworkError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};
