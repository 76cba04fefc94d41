#pragma once

#include "platform/ui/Application.h"

#include <utility>

namespace platform::ui {

// Runs a handler through Application::dispatch and tells whether it finished without an
// exception, for controls that undo what the user did when the record refused it.
template <class F> bool runHandler(F&& f) noexcept {
    bool finished = false;
    Application::dispatch([&] {
        std::forward<F>(f)();
        finished = true;
    });
    return finished;
}

} // namespace platform::ui
