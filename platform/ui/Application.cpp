#include "platform/ui/Application.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

namespace platform::ui {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int g_argc = 1;
char g_arg0[] = "ravenmoor";
char* g_argv[] = {g_arg0, nullptr};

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
    m_ownQApp.reset();
}

void Application::ensureQApplication() {
    if (QCoreApplication::instance())
        return;
    m_ownQApp = std::make_unique<QApplication>(g_argc, g_argv);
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
    if (file.isEmpty() || !QFileInfo::exists(file) || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file))
        return false;
    if (m_toolkitTranslator)
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
    m_toolkitTranslator = std::move(translator);
    return QCoreApplication::installTranslator(m_toolkitTranslator.get());
}

} // namespace platform::ui
