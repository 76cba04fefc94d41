#pragma once

// The UI driver of the tests: how a test shows a form, acts while it is up, finds forms and
// controls by objectName, types, and leaves a picture. It knows Qt only, so the same calls
// drive a form made in the test program and a screen inside a loaded module.
//
// Modal forms run their own event loop, so the steps that act on one are queued before the
// call that opens it and run inside its loop:
//
//     whileModal([&] { form->showModal(); }, [&] {
//         typeText(control(form, "E_Nome"), "Régua");
//         pressKey(form, Qt::Key_Return);
//     });
//
// Keys and text go to the widget given, through the application, as a user's keys would go
// (a ShortcutOverride first, so that a form can claim the key for its menus). Text is sent as
// key events that carry it, so accented letters arrive as typed; QTest::keyClicks sends ASCII
// only.

#include <QString>
#include <QWidget>

class QAbstractItemView;
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// The driver's calls are static members, so that suites deriving from it (LibrarySuite,
// ModuleSuite, the UI layer's fixtures) call them unqualified and other code calls
// testsupport::UiDriver::typeText(...).
class UiDriver {
public:
    // Runs `steps` once the event loop runs next, which is inside the modal loop that the caller
    // is about to open. The application's modal widget, if there is one by then, is made the
    // active window first (the offscreen platform does not always activate a window shown again).
    static void whenShown(std::function<void()> steps);

    // Queues `steps`, calls `open` (which shows something modally and returns when it has closed)
    // and fails the test when the steps never ran, i.e. when no modal loop ran.
    static void whileModal(const std::function<void()>& open, std::function<void()> steps);

    // Runs `steps` with the top-level window of this objectName once a user could act on it:
    // visible, its show handler returned, and not under another modal window when it is modal
    // itself. Forms let queued events run in the middle of their show handler and some open
    // inside handlers that do so, so a step queued for the next turn of the loop can come before
    // the window is up; this one polls from the event loop instead. The window is made the
    // active one first. A window still awaited when the test ends fails that test (see
    // endWaits).
    static void whenVisible(const QString& name, std::function<void(QWidget*)> steps);
    // Fails the running test for each whenVisible window that never came up, and drops every
    // whenVisible's steps, which hold references into the test that has ended. test_main runs
    // it after every test.
    static void endWaits();

    // Shows a window modeless and waits until it is the active one, so that focus and keys behave
    // as on a desktop.
    static void showActive(QWidget* window);
    // Makes a shown top-level window the active one.
    static void activate(QWidget* window);

    // The visible top-level window with this objectName (the newest one when several are up), or
    // nullptr.
    static QWidget* findForm(const QString& objectName);
    template <class T> static T* findForm(const QString& objectName) {
        return qobject_cast<T*>(findForm(objectName));
    }

    // The child of `form` with this objectName and class; the test fails when there is none.
    static QWidget* control(const QWidget* form, const QString& objectName);
    template <class T> static T* control(const QWidget* form, const QString& objectName) {
        T* found = form != nullptr ? form->findChild<T*>(objectName) : nullptr;
        if (found == nullptr)
            ADD_FAILURE() << "no control " << objectName.toStdString();
        return found;
    }

    // Types text into a widget, one key event per character that carries it.
    static void typeText(QWidget* widget, const QString& text);
    // A key press and release; Return, Enter, Escape, Tab and Backspace carry their text as a real
    // key does.
    static void pressKey(QWidget* widget, int key,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A key as the keyboard sends it: the widget's window made active and the widget given the
    // focus, then the key to whichever control took the focus (the window when none did).
    static void focusAndPressKey(QWidget* widget, int key,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The tool tip that the cell at row and column shows when the mouse rests on it, as plain
    // text; empty when it shows none.
    static QString toolTipOf(QAbstractItemView* view, int row, int column);

    // Folder of the pictures the tests leave for a look: <build>/screenshots.
    static QString screenshotDir();
    // Path of <build>/screenshots/<name>.
    static QString screenshotPath(const QString& name);
    // Saves a picture of the widget as <build>/screenshots/<name>.png and returns its path.
    static QString screenshot(QWidget* widget, const QString& name);
    // A file in <build>/<folder>, removed first, for output that a test reads back.
    static QString scratchFile(const QString& folder, const QString& name);
};

} // namespace testsupport
