#pragma once

#include <QEvent>
#include <QObject>
#include <QSet>
#include <functional>
#include <initializer_list>

namespace platform::ui {

// Runs a screen's handler on chosen events of a control (a click, the focus coming in, a key
// press that reached it) through Application::dispatch, so that its failure is reported
// instead of unwinding through Qt's event loop. The event then goes on to the control as
// usual. The filter installs itself on the watched object and is its child, so it lives as
// long as the control.
class DispatchingEventFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QEvent* event)>;

    DispatchingEventFilter(QObject* watched, std::initializer_list<QEvent::Type> types,
                           Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QEvent::Type> m_types;
    Handler m_handler;
};

} // namespace platform::ui
