#include "platform/ui/Application.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <dlfcn.h>

namespace platform::ui {

namespace {

// Marks Qt's widget library, and with it the libraries it depends on, as never to be unloaded.
// A host without Qt of its own would otherwise unload Qt with the last module that uses it,
// under the application object that lives on.
void keepQtLoaded() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&QApplication::staticMetaObject), &info) == 0 ||
        info.dli_fname == nullptr)
        return;
    // Only a flag on a library that is loaded already; the handle adds no reference to close.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

Application* Application::s_instance = nullptr;

Application* Application::instance() {
    return s_instance;
}

Application::Application()
    : m_dialogs(std::make_unique<DialogService>()) {
    if (s_instance)
        throw std::logic_error("The library's application object exists already");
    s_instance = this;
}

Application::~Application() {
    releaseForms();
    delete m_owner;
    m_owner = nullptr;
    if (m_toolkitTranslator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
    m_toolkitTranslator.reset();
    s_instance = nullptr;
}

void Application::ensureQApplication() {
    if (QCoreApplication::instance())
        return;
    // The process has one QApplication for every library that the host loads, and the library
    // that creates it may be unloaded before the others: so it is never destroyed, and nothing
    // it keeps a reference to lives in this module. argc and argv, which QApplication holds by
    // reference for its whole life, are on the heap.
    keepQtLoaded();
    auto* argc = new int(1);
    auto* argv = new char* [2] { qstrdup("ravenmoor"), nullptr };
    new QApplication(*argc, argv);
    m_createdQApplication = true;
}

QWidget* Application::owner() {
    if (!m_owner) {
        m_owner = new QWidget(nullptr);
        m_owner->setObjectName(QStringLiteral("ApplicationOwner"));
        m_owner->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return m_owner;
}

void Application::createHiddenWindow() {
    owner();
    m_hiddenWindow = true;
}

void Application::registerMainForm(Form* form) {
    if (!m_mainForm)
        m_mainForm = form;
}

void Application::releaseForms() {
    if (!m_owner)
        return;
    for (Form* form : m_owner->findChildren<Form*>(Qt::FindDirectChildrenOnly))
        form->release();
}

DialogService& Application::dialogsOf() {
    if (!s_instance)
        throw std::logic_error("The library's application object does not exist");
    return s_instance->dialogs();
}

void Application::handleException(const std::exception& e) noexcept {
    Application* app = s_instance;
    if (!app || !app->m_handler) {
        showRawError(e.what());
        return;
    }
    try {
        app->m_handler(e);
    } catch (const Abort&) {
        // The handler chose to stop silently.
    } catch (const std::exception&) {
        showRawError(e.what());
    } catch (...) {
        showRawError(e.what());
    }
}

void Application::showRawError(const char* message) noexcept {
    try {
        const QString text = QString::fromUtf8(message);
        if (Application* app = s_instance) {
            DialogService& d = app->dialogs();
            d.messageBox(MessageType::Error, text, Button::Ok, d.applicationTitle());
        } else if (QCoreApplication::instance()) {
            QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), text);
        } else {
            qCritical("%s", message);
        }
    } catch (const std::exception& second) {
        qCritical("%s (while reporting: %s)", second.what(), message);
    }
}

void Application::processMessages() {
    QCoreApplication::processEvents();
}

void Application::pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Application::beep() {
    QApplication::beep();
}

QString Application::formatShortDate(const QDate& date) {
    return date.toString(shortDateFormat());
}

QDate Application::parseShortDate(const QString& text) {
    return QDate::fromString(text.trimmed(), shortDateFormat());
}

bool Application::installToolkitTranslation(const QString& file) {
    // The earlier translation goes in any case: a language without a catalogue shows the
    // built-in texts, not those of the language chosen before.
    if (m_toolkitTranslator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
    m_toolkitTranslator.reset();
    if (file.isEmpty() || !QFileInfo::exists(file) || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file))
        return false;
    m_toolkitTranslator = std::move(translator);
    return QCoreApplication::installTranslator(m_toolkitTranslator.get());
}

} // namespace platform::ui
