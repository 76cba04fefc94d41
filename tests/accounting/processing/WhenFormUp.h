#pragma once

// Runs steps on a window once it is visible, polling from the event loop. The posting run opens
// its lists and dialogs inside handlers that let pending events run first (a form's creation
// handler does), so a step queued for "the next event loop" would run before the window is up.

#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace posting_test {

// `*ran` becomes true when the steps ran; the caller checks it.
inline void whenFormUp(const QString& name, std::function<void(QWidget*)> steps, bool* ran) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* form = testsupport::UiDriver::findForm(name);
        if (form == nullptr || QApplication::activeModalWidget() != form)
            return;
        timer->stop();
        timer->deleteLater();
        testsupport::UiDriver::activate(form);
        *ran = true;
        steps(form);
    });
    timer->start();
}

} // namespace posting_test
