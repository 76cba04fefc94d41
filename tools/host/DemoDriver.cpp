/*
 * Drives Qt widgets as a user would: it finds top-level windows and their children by objectName
 * or inherited class, checks that a window can take input, and sends it clicks, key events and
 * list choices. Key input goes through pressKey, which aims at the focused widget of the same
 * window. typeOver chains control, activate, focus, select-all, Backspace and typeText in that
 * order, and retype adds a Tab. A missing control throws DemoError, while findWindow returns
 * nullptr instead.
 */
#include "tools/host/DemoDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QWindow>

namespace demo_driver {

namespace {

bool names(const QWidget* w, const QString& name) {
    // A named widget matches only by its name, so the class test applies just to unnamed ones: a
    // QMessageBox given an objectName will not match "QMessageBox".
    if (!w->objectName().isEmpty())
        return w->objectName() == name;
    return w->inherits(name.toLatin1().constData());
}

// Gives the text a real press of these keys carries, such as 27 for Escape; other keys get empty
// text.
QString keyText(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QString(QChar(8));
    default:
        return QString();
    }
}

} // namespace

QWidget* findWindow(const QString& name) {
    QWidget* found = nullptr;
    // Later matches overwrite earlier ones, so the last visible match in topLevelWidgets order is
    // returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && names(w, name))
            found = w;
    return found;
}

bool isUp(const QWidget* window) {
    // A form's show handler runs before its native window is shown; a modal window is the
    // application's modal one only once that has happened.
    if (window == nullptr || window->windowHandle() == nullptr ||
        !window->windowHandle()->isVisible())
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window must itself be the active modal widget; a non-modal one counts only while no
    // modal window is open.
    return window->isModal() ? modal == window : modal == nullptr;
}

void activate(QWidget* window) {
    window->activateWindow();
    // Fallback for when activateWindow leaves the window inactive.
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
}

QWidget* control(const QWidget* parent, const QString& name) {
    QWidget* found = nullptr;
    // Keeps the first match unless it is hidden and a later one is visible, so the result is the
    // first visible match, else the first match.
    for (QWidget* w : parent->findChildren<QWidget*>(name))
        if (found == nullptr || (!found->isVisible() && w->isVisible()))
            found = w;
    if (found == nullptr)
        throw DemoError(
            QStringLiteral("%1 não tem o controle %2").arg(parent->objectName(), name));
    return found;
}

void click(const QWidget* parent, const QString& name) {
    control<QAbstractButton>(parent, name)->click();
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Key code 0: only the text carries the character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    // Falls back to `widget` when nothing has focus or the focus is in another window.
    QWidget* target = focus != nullptr && focus->window() == widget->window() ? focus : widget;
    // A ShortcutOverride first, so that a form can claim the key for its menus.
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(target, &override);
    const QString text = keyText(key);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void typeOver(const QWidget* parent, const QString& name, const QString& text) {
    auto* edit = control<QLineEdit>(parent, name);
    activate(edit->window());
    edit->setFocus();
    edit->selectAll();
    // Backspace on the full selection empties the edit before the new text is typed.
    pressKey(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

void retype(const QWidget* parent, const QString& name, const QString& text) {
    typeOver(parent, name, text);
    pressKey(control<QLineEdit>(parent, name), Qt::Key_Tab);
}

void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    if (index < 0)
        throw DemoError(
            QStringLiteral("a lista %1 não oferece \"%2\"").arg(box->objectName(), text));
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted here.
    emit box->activated(index);
}

QString describe(const QWidget* window) {
    if (window == nullptr)
        return QStringLiteral("nenhuma janela");
    if (auto* box = qobject_cast<const QMessageBox*>(window))
        return QStringLiteral("a mensagem \"%1\"").arg(box->text());
    // A window holding a Memo1 edit is described by its memo text rather than its title.
    if (auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
        return QStringLiteral("%1: \"%2\"")
            .arg(window->objectName(), memo->toPlainText().trimmed());
    const QString name = window->objectName().isEmpty()
                             ? QString::fromLatin1(window->metaObject()->className())
                             : window->objectName();
    return QStringLiteral("%1 (\"%2\")").arg(name, window->windowTitle());
}

} // namespace demo_driver
