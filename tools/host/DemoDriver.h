#pragma once

#include <QString>
#include <QWidget>
#include <stdexcept>

class QAbstractButton;
class QComboBox;
class QLineEdit;

// How the scripted demo works a screen: as a user would, through Qt alone. The host links
// nothing of the modules, so it finds their windows and controls by objectName (or, for the
// toolkit's own dialogs, which carry none, by the Qt class they derive from), clicks buttons and
// types into edits. A control that is not there is a DemoError naming it, which fails the step.
namespace demo_driver {

class DemoError : public std::runtime_error {
public:
    explicit DemoError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// The visible top-level window named `name` (its objectName, or a class it inherits when it has
// none); the newest when several are shown; nullptr when none is.
QWidget* findWindow(const QString& name);
// Whether a user could work the window now: shown on the screen and not under another modal
// window.
bool isUp(const QWidget* window);
// Makes a shown window the active one (the offscreen platform does not always do it).
void activate(QWidget* window);

// The visible child of `parent` with this objectName and class; DemoError when there is none.
QWidget* control(const QWidget* parent, const QString& name);
template <class T> T* control(const QWidget* parent, const QString& name) {
    auto* found = qobject_cast<T*>(control(parent, name));
    if (found == nullptr)
        throw DemoError(QStringLiteral("%1 não é do tipo esperado").arg(name));
    return found;
}

// Clicks the named button, as the mouse does (nothing happens when it is disabled).
void click(const QWidget* parent, const QString& name);
// Types text into a widget, one key event per character that carries it, so accented letters
// arrive as typed.
void typeText(QWidget* widget, const QString& text);
// A key press and release sent to the widget that has the focus in `widget`'s window.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Replaces what the named edit holds with `text` as a user does (focus, select all, type) and
// stays in it.
void typeOver(const QWidget* parent, const QString& name, const QString& text);
// Replaces what the named edit holds as typeOver does and leaves it with Tab, so that its exit
// handler runs.
void retype(const QWidget* parent, const QString& name, const QString& text);
// Picks the item of this text from a drop-down list as a user does, so that the list's
// "activated" handlers run.
void choose(QComboBox* box, const QString& text);

// What a window says, for a failure message: a message box's text, the error dialog's memo,
// else its title.
QString describe(const QWidget* window);

} // namespace demo_driver
