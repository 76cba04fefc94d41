#pragma once

#include <exception>

namespace platform::ui {

// The silent abort: a validation that has already told the user what is wrong raises it to stop
// the action. Application::dispatch drops it without showing anything.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void silentAbort() {
    throw Abort();
}

} // namespace platform::ui
