/*
 * Wraps a QAction whose click runs a stored handler: through connectHandler when the action is
 * triggered, or directly through performClick. followButton can also make it track a SpeedButton's
 * enabled and visible state.
 */
#include "platform/ui/MenuItem.h"

#include "platform/ui/ConnectHandler.h"
#include "platform/ui/SpeedButton.h"

namespace platform::ui {

MenuItem::MenuItem(QObject* parent)
    : QAction(parent) {
    // The form serves the shortcut itself (Form::previewKey); Qt's own shortcut map is only
    // used while the menu is open.
    setShortcutContext(Qt::WidgetShortcut);
    connectHandler(this, &QAction::triggered, this, [this] {
        if (m_onClick)
            m_onClick();
    });
}

MenuItem::MenuItem(const QString& objectName, const QString& caption, const QKeySequence& shortcut,
                   QObject* parent)
    : MenuItem(parent) {
    setObjectName(objectName);
    setText(caption);
    setShortcut(shortcut);
}

void MenuItem::performClick() {
    if (m_onClick) {
        // The handler is copied before the call, so it stays alive even if the call replaces
        // m_onClick.
        auto handler = m_onClick;
        handler();
    }
}

// Returns whether the handler was run.
bool MenuItem::performClickIfEnabled() {
    if (!isEnabled())
        return false;
    performClick();
    return true;
}

// what is a bit mask. Each chosen state is copied now and then kept in step through the button's
// signals.
void MenuItem::followButton(SpeedButton* button, int what) {
    if (what & FollowEnabled) {
        setEnabled(button->isEnabled());
        connect(button, &SpeedButton::enabledChanged, this, &QAction::setEnabled);
    }
    if (what & FollowVisible) {
        setVisible(!button->isHidden());
        connect(button, &SpeedButton::visibilityChanged, this, &QAction::setVisible);
    }
}

} // namespace platform::ui
