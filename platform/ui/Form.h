#pragma once

#include "platform/ui/DialogTypes.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

class QEventLoop;
class QKeyEvent;
class QMenu;

namespace platform::ui {

// Base of every form of the system: a top-level QWidget (not a QDialog, so that Enter and Esc
// mean only what the form and its menus make them mean, and modal showing keeps the classic
// modal-result rules: setting a result closes the form once canClose() agrees).
//
// Lifecycle hooks run through Application::dispatch, so a failure in one is reported and the
// form goes on:
//   formCreate   once, right after construction, when made with Form::make or
//                Application::createForm
//   formShow     every time the form is about to be shown
//   formActivate every time the form becomes the active window
//   canClose     may refuse a close (return false)
//   formClose    after canClose agreed; may still set the action to CloseAction::None
//   formDestroy  once, from release(), before the form is deleted
// A subclass that overrides a hook and wants the base's behaviour calls the base first.
//
// Keys: with key preview on, formKeyDown sees every key press before the focused control and
// formKeyPress every key that types a character; setting `handled` swallows the key. Shortcuts
// of the form's popup menus come first of all, even when the focused control would take the
// key itself (a line edit claims Delete, Home, End): the popup menu of the focused control and
// of each of its parents up to the form is searched, nearest first, for an enabled item whose
// shortcut matches; that item is triggered and the key goes no further.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class CloseAction { None, Hide };
    enum class BorderStyle { Sizeable, Single, None };

    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Constructs a form and runs its formCreate through dispatch.
    template <class T, class... Args> static T* make(QWidget* parent, Args&&... args) {
        T* form = new T(parent, std::forward<Args>(args)...);
        form->runFormCreate();
        return form;
    }
    void runFormCreate();

    // Runs formDestroy (once), releases the forms this form still owns, then deletes it.
    void release();

    // Shows the form modally and returns its modal result once it has closed. A visible form
    // cannot be shown modally (std::logic_error).
    int showModal();
    bool isModalShowing() const { return m_loop != nullptr; }
    // Shows the form without waiting; closing it hides it.
    void showModeless();

    int modalResult() const { return m_modalResult; }
    // On a modal form a non-zero result ends the modal showing when canClose() and formClose()
    // agree; otherwise the result goes back to 0 and the form stays. An exception from those
    // hooks propagates to the caller, with the result back at 0.
    void setModalResult(int result);

    // Closing goes through closeEvent: canClose and formClose decide; a modal form ends with the
    // result Cancel unless one was set; a modeless one is hidden.
    using QWidget::close;

    // The focused control of the form, nullptr when the form itself holds the focus.
    QWidget* activeControl() const;
    // nullptr moves the focus to the form itself, synchronously, so the control that had it
    // receives its focus-out now (a data control hands its pending text to its record then).
    void setActiveControl(QWidget* control);
    // Moves the focus to the next control in tab order.
    void selectNext();

    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    // Enter (with key preview on) moves to the next control: inside an EnterKeyTarget grid it
    // moves the grid one column on and lets the key through; inside a memo it does nothing.
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }

    // The popup menu of a control of this form (or of the form itself). It opens on a right
    // click, and its items' shortcuts work as described above.
    void setPopupMenu(QWidget* control, QMenu* menu);
    QMenu* popupMenu(QWidget* control) const;
    void setPopupMenu(QMenu* menu) { setPopupMenu(this, menu); }
    QMenu* popupMenu() const { return popupMenu(const_cast<Form*>(this)); }

    void setClientSize(int width, int height);
    // Call before the form is first shown (changing window flags hides a visible window). A
    // single border keeps the size the form has when it is shown.
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }
    // Centres the form on its screen at each showing.
    void setScreenCentered(bool on) { m_screenCentered = on; }

    // Handles one key as the form would (popup shortcuts, then key preview). Used by the event
    // filter; returns true when the key was consumed.
    bool previewKey(QKeyEvent* event);

protected:
    virtual void formCreate() {}
    virtual void formShow() {}
    virtual void formActivate() {}
    virtual bool canClose() { return true; }
    virtual void formClose(CloseAction& action) { Q_UNUSED(action); }
    virtual void formDestroy() {}
    virtual void formKeyDown(QKeyEvent* event, bool& handled);
    virtual void formKeyPress(QKeyEvent* event, bool& handled);

    // Enter as "next control" (what formKeyPress does when enterMovesFocus is on).
    void handleEnter(QKeyEvent* event, bool& handled);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool closeQuery();
    bool triggerShortcut(QKeyEvent* event, bool trigger);
    void endModal();

    QEventLoop* m_loop = nullptr;
    int m_modalResult = 0;
    bool m_keyPreview = false;
    bool m_enterMovesFocus = false;
    bool m_screenCentered = false;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    bool m_destroyed = false;
    bool m_closing = false;
    struct Popup {
        QPointer<QMenu> menu;
        QMetaObject::Connection opens;
        QMetaObject::Connection forget;
    };
    QHash<QWidget*, Popup> m_popupMenus;
};

} // namespace platform::ui
