/*
 * Arming records the visible top-level windows and starts the timer; disarming stops it and
 * forgets them. Each timeout shortens the interval to half a second and takes the active modal
 * widget. For a modal call with none, it takes a visible window missing from that record. The
 * watcher reports that window through the callback, then rejects or closes it.
 */
#include "tools/host/ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QScopedValueRollback>

namespace {
constexpr int firstLookMs = 1000;
constexpr int laterLookMs = 500;
} // namespace

ModalWatcher::ModalWatcher(std::function<void()> onModal, QObject* parent)
    : QObject(parent)
    , m_onModal(std::move(onModal)) {
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::look);
}

void ModalWatcher::arm(bool modalCall) {
    m_modalCall = modalCall;
    m_before.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            m_before.append(w);
    m_timer.start(firstLookMs);
}

void ModalWatcher::disarm() {
    m_timer.stop();
    m_before.clear();
}

QWidget* ModalWatcher::newWindow() const {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        bool seen = false;
        // QPointer turns null when a recorded window is deleted, so a dead entry never matches a
        // live window.
        for (const QPointer<QWidget>& b : m_before)
            seen = seen || b.data() == w;
        if (!seen)
            found = w;
    }
    return found;
}

void ModalWatcher::look() {
    if (m_handling)
        return;
    // Restored to false on every return, including the early ones below.
    const QScopedValueRollback handling(m_handling, true);
    m_timer.setInterval(laterLookMs);
    QWidget* target = QApplication::activeModalWidget();
    if (!target && m_modalCall)
        target = newWindow();
    if (!target)
        return;
    if (m_onModal)
        m_onModal();
    if (auto* dialog = qobject_cast<QDialog*>(target))
        dialog->reject();
    else
        target->close();
}
