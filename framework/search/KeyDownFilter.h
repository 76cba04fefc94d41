#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

// The key-down handler of a search dialog's control: it sees the key presses that reach the
// control after the form's menu shortcuts had their turn, so one Enter runs one action. The
// handler runs through Application::dispatch. An optional focus-in handler runs each time the
// control gets the focus.
class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject* watched, std::function<void(QKeyEvent*)> onKeyDown,
                  std::function<void()> onFocusIn = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QKeyEvent*)> m_onKeyDown;
    std::function<void()> m_onFocusIn;
};
