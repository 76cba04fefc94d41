#include "framework/search/KeyDownFilter.h"

#include "platform/ui/Application.h"

#include <QKeyEvent>

KeyDownFilter::KeyDownFilter(QObject* watched, std::function<void(QKeyEvent*)> onKeyDown,
                             std::function<void()> onFocusIn)
    : QObject(watched)
    , m_onKeyDown(std::move(onKeyDown))
    , m_onFocusIn(std::move(onFocusIn)) {
    watched->installEventFilter(this);
}

bool KeyDownFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && m_onFocusIn)
        m_onFocusIn();
    if (event->type() == QEvent::KeyPress && m_onKeyDown) {
        auto* key = static_cast<QKeyEvent*>(event);
        platform::ui::Application::dispatch([&] { m_onKeyDown(key); });
    }
    return QObject::eventFilter(watched, event);
}
