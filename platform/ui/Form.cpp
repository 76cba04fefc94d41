/*
 * The base of the forms. Modal showing runs a nested QEventLoop kept in m_loop; setModalResult,
 * closeEvent and hideEvent end it through endModal once closeQuery agrees. An application-wide
 * event filter takes key presses and shortcut overrides only where they start in this window. It
 * hands them to previewKey: popup-menu shortcuts first, then formKeyDown and formKeyPress. Popup
 * menus are kept per control, together with the connections that open them and forget destroyed
 * controls.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/EnterKeyTarget.h"
#include "platform/ui/Look.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <stdexcept>

namespace platform::ui {

namespace {

// Enter on the keypad and Return are the same key to the system's forms.
QKeyCombination normalised(QKeyCombination key) {
    // Example: keypad Enter with Ctrl becomes Ctrl+Return and so matches a menu shortcut written
    // as Ctrl+Return.
    Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    Qt::Key k = key.key();
    if (k == Qt::Key_Enter)
        k = Qt::Key_Return;
    return QKeyCombination(mods, k);
}

// Depth-first: a submenu is searched before the next item of its parent, and an action that owns a
// submenu is never matched itself.
QAction* findShortcut(const QMenu* menu, QKeyCombination key) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = findShortcut(sub, key))
                return found;
            continue;
        }
        // Only single-chord sequences match; a sequence of two chords never matches one key press.
        for (const QKeySequence& seq : action->shortcuts())
            if (seq.count() == 1 && normalised(seq[0]) == key)
                return action;
    }
    return nullptr;
}

bool isEnterKey(const QKeyEvent* e) {
    // Shift with Enter still counts as Enter; Ctrl, Alt or Meta with it does not.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    // Closing only hides the form; it is deleted through release().
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyFormLook(this);
    setBorderStyle(BorderStyle::Sizeable);
    // Installed on the whole application, so it sees keys sent to any widget; eventFilter keeps
    // only those of this window.
    qApp->installEventFilter(this);
}

Form::~Form() {
    // Ending the loop lets a showModal in progress return; it finds the form gone and returns
    // Cancel.
    if (m_loop)
        m_loop->exit();
    // The children outlive this part of the form; their signals must not reach it any more.
    for (const Popup& p : std::as_const(m_popupMenus)) {
        disconnect(p.opens);
        disconnect(p.forget);
    }
}

void Form::runFormCreate() {
    Application::dispatch([this] { formCreate(); });
}

void Form::release() {
    if (!m_destroyed) {
        m_destroyed = true;
        Application::dispatch([this] { formDestroy(); });
    }
    // Direct child forms are released before the delete, so each runs its own formDestroy; deeper
    // forms are released by their parents in turn.
    for (Form* child : findChildren<Form*>(Qt::FindDirectChildrenOnly))
        child->release();
    delete this;
}

int Form::showModal() {
    // A set m_loop means the form is already showing modally.
    if (isVisible() || m_loop)
        throw std::logic_error("Cannot make a visible window modal");
    // Detects the form being deleted while the nested loop runs.
    QPointer<Form> self(this);
    QEventLoop loop;
    m_loop = &loop;
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // A result or a hide during show or activation has already ended the showing; exec would then
    // wait, because its earlier exit call came before the loop ran.
    if (self && m_modalResult == 0 && isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The form is gone, so no member may be touched and Cancel is returned directly.
    if (!self)
        return modal_result::Cancel;
    // Cleared before hide(), so hideEvent does not touch the finished loop or the result.
    m_loop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void Form::showModeless() {
    show();
    raise();
    activateWindow();
}

void Form::setModalResult(int result) {
    m_modalResult = result;
    // A modeless form, or a result of 0, only stores the value.
    if (!m_loop || result == 0)
        return;
    bool accepted = false;
    try {
        accepted = closeQuery();
    } catch (...) {
        // The result goes back to 0 before the rethrow, so a failed close does not leave a result
        // standing.
        m_modalResult = 0;
        throw;
    }
    if (!accepted) {
        m_modalResult = 0;
        return;
    }
    // Only exits the loop; showModal then hides the form and returns the result.
    endModal();
}

void Form::endModal() {
    if (m_loop)
        m_loop->exit();
}

bool Form::closeQuery() {
    if (!canClose())
        return false;
    // Hide is the default; formClose may set None to refuse.
    CloseAction action = CloseAction::Hide;
    formClose(action);
    return action != CloseAction::None;
}

void Form::closeEvent(QCloseEvent* event) {
    // Ignored first, so every early return leaves the window open; only the final accept lets Qt
    // close it.
    event->ignore();
    // Blocks a second close that starts while canClose or formClose is still deciding.
    if (m_closing)
        return;
    m_closing = true;
    bool accepted = false;
    // An exception in the hooks is reported by dispatch and leaves accepted false, so the form
    // stays open.
    Application::dispatch([&] { accepted = closeQuery(); });
    m_closing = false;
    if (!accepted)
        return;
    if (m_loop) {
        // A close from the title bar or close() with no result set ends the modal showing with
        // Cancel.
        if (m_modalResult == 0)
            m_modalResult = modal_result::Cancel;
        endModal();
    }
    event->accept();
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system rather than show(); they do not rerun
    // the setup or formShow.
    if (event->spontaneous())
        return;
    // Locks the size the form has at this showing; each later showing locks it again.
    if (m_borderStyle == BorderStyle::Single)
        setFixedSize(size());
    if (m_screenCentered) {
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            // The centre of the frame, title bar included, goes to the centre of the screen area
            // left free of reserved bars.
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    Application::dispatch([this] { formShow(); });
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A modal form hidden by other means than a close still ends its modal showing.
    if (m_loop && !event->spontaneous()) {
        if (m_modalResult == 0)
            m_modalResult = modal_result::Cancel;
        endModal();
    }
}

bool Form::event(QEvent* event) {
    // Dispatched before QWidget handles the activation.
    if (event->type() == QEvent::WindowActivate)
        Application::dispatch([this] { formActivate(); });
    return QWidget::event(event);
}

QWidget* Form::activeControl() const {
    QWidget* w = focusWidget();
    return w == this ? nullptr : w;
}

void Form::setActiveControl(QWidget* control) {
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* old = activeControl();
    if (!old)
        return;
    // Normal case: the window is active, so Qt sends the control its focus-out itself.
    if (isActiveWindow() && old->hasFocus()) {
        setFocus(Qt::OtherFocusReason);
        if (old->hasFocus()) // the form could not take the focus: take it away all the same
            old->clearFocus();
        return;
    }
    // The window is not active, so Qt sends no focus events; the control still has to learn
    // that it lost the focus so that it hands its text on now.
    setFocus(Qt::OtherFocusReason);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(old, &out);
}

void Form::selectNext() {
    focusNextPrevChild(true);
}

void Form::setPopupMenu(QWidget* control, QMenu* menu) {
    if (!control)
        return;
    auto it = m_popupMenus.find(control);
    if (!menu) {
        if (it != m_popupMenus.end()) {
            disconnect(it->opens);
            disconnect(it->forget);
            m_popupMenus.erase(it);
        }
        control->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    // Only the menu is swapped; the existing connection already looks it up through popupMenu.
    if (it != m_popupMenus.end()) {
        it->menu = menu;
        return;
    }
    Popup p;
    p.menu = menu;
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    p.opens =
        connect(control, &QWidget::customContextMenuRequested, this, [this, control](QPoint pos) {
            // Looked up at click time, so the latest menu set opens; a deleted menu opens nothing.
            if (QMenu* m = popupMenu(control))
                m->popup(control->mapToGlobal(pos));
        });
    // The form's own entry needs no forget connection.
    if (control != this)
        p.forget = connect(control, &QObject::destroyed, this,
                           [this, control] { m_popupMenus.remove(control); });
    m_popupMenus.insert(control, p);
}

QMenu* Form::popupMenu(QWidget* control) const {
    auto it = m_popupMenus.constFind(control);
    return it == m_popupMenus.cend() ? nullptr : it->menu.data();
}

void Form::setClientSize(int width, int height) {
    resize(width, height);
}

void Form::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case BorderStyle::Sizeable:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
        // Lifts the limits again, including a fixed size left by an earlier Single showing.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        break;
    case BorderStyle::Single:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                 Qt::MSWindowsFixedSizeDialogHint;
        break;
    case BorderStyle::None:
        flags |= Qt::FramelessWindowHint;
        break;
    }
    setWindowFlags(flags);
}

bool Form::triggerShortcut(QKeyEvent* event, bool trigger) {
    const QKeyCombination key = normalised(event->keyCombination());
    // Modifier-only presses and unknown keys never match a shortcut.
    if (key.key() == Qt::Key_unknown || key.key() == 0)
        return false;
    // When the focused widget is in another window, or there is none, the search starts at the
    // form.
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != this)
        w = this;
    // Nearest popup first, from the focused control up through its parents, stopping at the form.
    for (; w; w = w->parentWidget()) {
        if (QMenu* menu = popupMenu(w)) {
            QAction* action = findShortcut(menu, key);
            if (action && action->isEnabled()) {
                // With trigger false it only answers whether a shortcut would fire, as
                // ShortcutOverride needs.
                if (trigger)
                    action->trigger();
                return true;
            }
        }
        if (w == this)
            break;
    }
    return false;
}

bool Form::previewKey(QKeyEvent* event) {
    // Shortcuts work even with key preview off.
    if (triggerShortcut(event, true))
        return true;
    if (!m_keyPreview)
        return false;
    bool handled = false;
    Application::dispatch([&] { formKeyDown(event, handled); });
    // Keys with no text (arrows, function keys) reach only formKeyDown; Enter always counts as
    // typing.
    const bool typesCharacter = !event->text().isEmpty() || isEnterKey(event);
    if (!handled && typesCharacter)
        Application::dispatch([&] { formKeyPress(event, handled); });
    return handled;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType())
        return false;
    QWidget* w = static_cast<QWidget*>(watched);
    if (w->window() != this)
        return false;
    // A key travels from the focused control up to its window; the form looks at it once, where
    // it starts.
    QWidget* focus = QApplication::focusWidget();
    const bool focusHere = focus && focus->window() == this;
    // Example: a key in a line edit inside a group box reaches the filter at the line edit and
    // again at the group box; only the first passes.
    if (focusHere ? w != focus : w != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key for the KeyPress that follows, where the menu item runs; otherwise the
        // control's own claim would keep the key from the form.
        if (triggerShortcut(key, false)) {
            // Accepting the override makes Qt deliver the key as a KeyPress, which this filter
            // then catches.
            key->accept();
            return true;
        }
        return false;
    }
    // True consumes the key before the control sees it.
    return previewKey(key);
}

void Form::formKeyDown(QKeyEvent* event, bool& handled) {
    Q_UNUSED(event);
    Q_UNUSED(handled);
}

void Form::formKeyPress(QKeyEvent* event, bool& handled) {
    // The base formKeyPress only handles Enter; an override calls it to keep that.
    if (m_enterMovesFocus)
        handleEnter(event, handled);
}

void Form::handleEnter(QKeyEvent* event, bool& handled) {
    if (!isEnterKey(event))
        return;
    QWidget* focus = activeControl();
    // Nearest first: a memo or an EnterKeyTarget anywhere up to the form takes the key before
    // focus moves.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            return; // the memo starts a new line
        if (auto* grid = dynamic_cast<EnterKeyTarget*>(w)) {
            grid->moveToNextColumn();
            return; // the grid sees the key as well
        }
    }
    // handled stops the key, and the focus moves on instead.
    handled = true;
    selectNext();
}

} // namespace platform::ui
