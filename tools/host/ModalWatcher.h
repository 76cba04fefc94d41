#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Keeps a scripted run from stopping at a modal window: while it is armed, a timer that fires
// inside whatever modal loop runs finds the modal window, reports it (for a screenshot) and
// closes it, so the call that opened it returns. The first look comes a second after arming,
// when the window has had time to open and paint.
class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(std::function<void()> onModal, QObject* parent = nullptr);

    // modalCall: the call being watched opens its screen modally. A screen that runs its own
    // loop without declaring itself modal is then recognised as the window that was not there
    // when the call began.
    void arm(bool modalCall);
    void disarm();
    bool armed() const { return m_timer.isActive(); }

private:
    void look();
    QWidget* newWindow() const;

    std::function<void()> m_onModal;
    QTimer m_timer;
    // True while a modal window is being handled: taking its picture runs a short event loop in
    // which the timer fires again, and the same window must not be handled twice.
    bool m_handling = false;
    bool m_modalCall = false;
    QList<QPointer<QWidget>> m_before;
};
