#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace platform::report {

// A report that cannot be laid out or written (unknown field, page too small, file not writable).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace platform::report
