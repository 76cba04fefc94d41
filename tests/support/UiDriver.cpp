#include "tests/support/UiDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace testsupport {

namespace {

QString buildFolder(const QString& name) {
    const QString dir =
        qEnvironmentVariable("RAVENMOOR_BINARY_DIR", QDir::tempPath()) + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
}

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

// Parent of the polls of whenVisible, each named after its window: the active ones still wait;
// the stopped ones ran their steps and go at the end of the test.
QObject& waits() {
    static auto* holder = new QObject(qApp);
    return *holder;
}

// The show handler runs inside the widget's show event, before its native window is shown; a
// modal window is the application's modal one only once that has happened.
bool isUp(QWidget* form) {
    if (form == nullptr || form->windowHandle() == nullptr || !form->windowHandle()->isVisible())
        return false;
    return !form->isModal() || QApplication::activeModalWidget() == form;
}

} // namespace

void UiDriver::whenVisible(const QString& name, std::function<void(QWidget*)> steps) {
    auto* poll = new QTimer(&waits());
    poll->setObjectName(name);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, name, steps = std::move(steps)] {
        QWidget* form = findForm(name);
        if (!isUp(form))
            return;
        poll->stop();
        activate(form);
        steps(form);
    });
    poll->start();
}

void UiDriver::endWaits() {
    for (QTimer* poll : waits().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        if (poll->isActive())
            ADD_FAILURE() << poll->objectName().toStdString() << " never came up";
        delete poll;
    }
}

void UiDriver::whenShown(std::function<void()> steps) {
    QTimer::singleShot(0, qApp, [steps = std::move(steps)] {
        if (QWidget* form = QApplication::activeModalWidget()) {
            activate(form);
            EXPECT_TRUE(form->isActiveWindow());
        }
        steps();
    });
}

void UiDriver::whileModal(const std::function<void()>& open, std::function<void()> steps) {
    bool ran = false;
    whenShown([&ran, steps = std::move(steps)] {
        ran = true;
        steps();
    });
    open();
    EXPECT_TRUE(ran) << "no modal loop ran";
    if (!ran)
        QApplication::processEvents(); // the queued steps run now and find nothing to do
}

void UiDriver::showActive(QWidget* window) {
    window->show();
    activate(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void UiDriver::activate(QWidget* window) {
    window->activateWindow();
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
}

QWidget* UiDriver::findForm(const QString& objectName) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            found = w;
    return found;
}

QWidget* UiDriver::control(const QWidget* form, const QString& objectName) {
    return control<QWidget>(form, objectName);
}

void UiDriver::typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void UiDriver::pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(widget, &override);
    const QString text = keyText(key);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void UiDriver::focusAndPressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
    QWidget* focus = QApplication::focusWidget();
    pressKey(focus != nullptr && focus->window() == widget->window() ? focus : widget->window(),
             key, modifiers);
}

QString UiDriver::toolTipOf(QAbstractItemView* view, int row, int column) {
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    // A tip that is going away may still be up; a cell that shows one accepts the event.
    if (!event.isAccepted() || !QToolTip::isVisible())
        return QString();
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
}

QString UiDriver::screenshotDir() {
    return buildFolder(QStringLiteral("screenshots"));
}

QString UiDriver::screenshotPath(const QString& name) {
    return screenshotDir() + QLatin1Char('/') + name;
}

QString UiDriver::screenshot(QWidget* widget, const QString& name) {
    const QString path = screenshotPath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

QString UiDriver::scratchFile(const QString& folder, const QString& name) {
    const QString path = buildFolder(folder) + QLatin1Char('/') + name;
    QFile::remove(path);
    return path;
}

} // namespace testsupport
