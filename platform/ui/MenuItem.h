#pragma once

#include <QAction>
#include <functional>

namespace platform::ui {

class SpeedButton;

// An item of a form's popup menu. Like a speed button its click handler is a plain function:
// choosing the item or pressing its shortcut runs it through Application::dispatch;
// performClick() runs it directly for code. Its shortcut is served by the form that has the
// menu as a popup menu (see Form), even when the focused control wants the key.
class MenuItem : public QAction {
    Q_OBJECT
public:
    explicit MenuItem(QObject* parent = nullptr);
    MenuItem(const QString& objectName, const QString& caption, const QKeySequence& shortcut = {},
             QObject* parent = nullptr);

    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    const std::function<void()>& onClick() const { return m_onClick; }
    void performClick();
    // Runs the handler as performClick does, but only while the item is enabled, for the
    // commands that act "only while the item is enabled"; whether it ran.
    bool performClickIfEnabled();

    // Keeps this item's enabled state (and, when asked, its visibility) equal to the button's
    // from now on, starting with the button's present state.
    enum Follow { FollowEnabled = 1, FollowVisible = 2 };
    void followButton(SpeedButton* button, int what = FollowEnabled);

private:
    std::function<void()> m_onClick;
};

} // namespace platform::ui
