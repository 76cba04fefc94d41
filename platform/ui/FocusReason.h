#pragma once

#include <QFocusEvent>

namespace platform::ui {

// A focus change caused by another window or a popup becoming active: for a control inside a
// form this is neither entering nor leaving it, so its enter and exit handling stay quiet.
inline bool isWindowSwitch(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason ||
           event->reason() == Qt::PopupFocusReason;
}

} // namespace platform::ui
