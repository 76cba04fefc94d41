/*
 * Runs a handler through Application::dispatch for selected event types of one watched object,
 * without ever consuming those events.
 */
#include "platform/ui/DispatchingEventFilter.h"

#include "platform/ui/Application.h"

namespace platform::ui {

// The filter is a child of the watched object, so it is destroyed along with it.
DispatchingEventFilter::DispatchingEventFilter(QObject* watched,
                                               std::initializer_list<QEvent::Type> types,
                                               Handler handler)
    : QObject(watched)
    , m_types(types)
    , m_handler(std::move(handler)) {
    watched->installEventFilter(this);
}

bool DispatchingEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (m_types.contains(event->type()))
        Application::dispatch([&] { m_handler(event); });
    // The base eventFilter returns false, so every event still reaches the watched object.
    return QObject::eventFilter(watched, event);
}

} // namespace platform::ui
