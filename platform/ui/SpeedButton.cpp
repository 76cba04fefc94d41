#include "platform/ui/SpeedButton.h"

#include "platform/ui/ConnectHandler.h"
#include "platform/ui/Look.h"

#include <QEvent>

namespace platform::ui {

SpeedButton::SpeedButton(QWidget* parent)
    : QToolButton(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus from the field
    setFont(look::boldFont());
    setIconSize(QSize(20, 20));
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, look::navy());
    p.setColor(QPalette::WindowText, look::navy());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, look::bevelShadow());
    p.setColor(QPalette::Disabled, QPalette::WindowText, look::bevelShadow());
    setPalette(p);
    connectHandler(this, &QToolButton::clicked, this, [this] {
        if (m_onClick)
            m_onClick();
    });
}

SpeedButton::SpeedButton(const QString& objectName, const QString& caption, const QString& hint,
                         QWidget* parent)
    : SpeedButton(parent) {
    setObjectName(objectName);
    setText(caption);
    setToolTip(hint);
}

void SpeedButton::performClick() {
    if (m_onClick) {
        auto handler = m_onClick; // the handler may replace itself while it runs
        handler();
    }
}

bool SpeedButton::performClickIfEnabled() {
    if (!isEnabled())
        return false;
    performClick();
    return true;
}

QSize SpeedButton::sizeHint() const {
    QSize s = QToolButton::sizeHint();
    // The toolbar's buttons line up at a common width under their captions; a button that
    // shows its glyph alone (beside a field, in a column of item commands) stays as small as
    // the glyph.
    if (toolButtonStyle() == Qt::ToolButtonIconOnly)
        return s;
    return QSize(qMax(70, s.width()), s.height());
}

void SpeedButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        emit enabledChanged(isEnabled());
}

void SpeedButton::setVisible(bool visible) {
    const bool wasVisible = !isHidden();
    QToolButton::setVisible(visible);
    if (wasVisible != visible)
        emit visibilityChanged(visible);
}

} // namespace platform::ui
