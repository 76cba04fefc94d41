#pragma once

#include <functional>

namespace platform::ui {

// The screen's handlers for entering and leaving a data control, shared by every control that
// has them so that code can find them on any focused control (see leaveActiveControl). The
// control runs them through Application::dispatch when the focus comes and goes.
class FocusHandlers {
public:
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    FocusHandlers() = default;
    ~FocusHandlers() = default;
};

} // namespace platform::ui
