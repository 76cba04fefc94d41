#pragma once

#include <QToolButton>
#include <functional>

namespace platform::ui {

// The flat toolbar button of the system's screens: bold navy caption under its glyph, a hint
// as tooltip. Its click handler is a plain function (setOnClick); a user's click runs it through
// Application::dispatch. Code that "clicks" the button calls performClick(), which runs the
// handler directly, also on a disabled or hidden button, and lets its exceptions reach the
// caller (QAbstractButton::click() would do nothing on a disabled button).
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);
    SpeedButton(const QString& objectName, const QString& caption, const QString& hint,
                QWidget* parent = nullptr);

    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    const std::function<void()>& onClick() const { return m_onClick; }
    void performClick();
    // Runs the handler as performClick does, but only while the button is enabled (hidden or
    // not), for the commands that act "only while the button is enabled"; whether it ran.
    bool performClickIfEnabled();

    void setCaption(const QString& caption) { setText(caption); }
    void setHint(const QString& hint) { setToolTip(hint); }

    QSize sizeHint() const override;
    // Follows the button's own visibility (not that of its parents), for bound menu items.
    void setVisible(bool visible) override;

signals:
    void enabledChanged(bool enabled);
    void visibilityChanged(bool visible);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> m_onClick;
};

} // namespace platform::ui
