#pragma once

#include "platform/ui/Abort.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class QTranslator;
class QWidget;

namespace platform::ui {

class DialogService;
class Form;

// The application object of one library (not the process's QApplication). Each plug-in module
// links its own copy of this layer with hidden symbols, so instance() is per module: two
// libraries loaded into one host each see their own object.
//
// It owns the library's forms (through a hidden owner widget), runs every handler of a control,
// timer or menu through dispatch(), and holds the dialogs service and the exception handler.
class Application {
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object of this module, or nullptr before the start block created it.
    static Application* instance();

    // Creates a QApplication when the host has none. It serves every library of the process
    // and is never destroyed: the library that created it may be unloaded while another one's
    // widgets still live on it. A host's own is never touched.
    void ensureQApplication();
    bool createdQApplication() const { return m_createdQApplication; }

    // The hidden widget that owns the library's forms. Created on first use (a QApplication
    // must exist by then).
    QWidget* owner();
    // The library has no window of its own until the host synchronises it; this makes the
    // owner's native window exist from then on.
    void createHiddenWindow();
    bool hasHiddenWindow() const { return m_hiddenWindow; }

    // Creates a form owned by the application object and stores it in `reference` before its
    // creation handler (formCreate) runs, so that the handler can use the reference already.
    // A failure while the form's components are built (its constructor) propagates and leaves
    // the reference cleared; a failure inside formCreate goes to dispatch() and creation goes
    // on. The first form created while no main form is alive becomes the main form.
    template <class T, class... Args> T* createForm(T*& reference, Args&&... args);

    // The library's main form: the first form created through createForm() while no other
    // main form was alive; cleared when that form is destroyed.
    Form* mainForm() const { return m_mainForm.data(); }

    // Releases every form that the application object still owns (formDestroy, then delete).
    void releaseForms();

    DialogService& dialogs() { return *m_dialogs; }
    static DialogService& dialogsOf();

    void setExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }
    void clearExceptionHandler() { m_handler = nullptr; }
    bool hasExceptionHandler() const { return static_cast<bool>(m_handler); }

    // Runs a handler of a control, timer or menu. Qt carries no exception through its event
    // loop, so every such handler goes through here: the silent Abort is dropped; any other
    // exception goes to the installed handler or, before one is installed, to a plain error box
    // with its message. When the handler itself fails, the original raw message is shown.
    template <class F> static void dispatch(F&& f) noexcept;

    // Reports an exception exactly as dispatch() does (for code that caught it itself).
    static void handleException(const std::exception& e) noexcept;

    // Lets the event loop process what is waiting (pending paints and input).
    static void processMessages();
    // Waits `ms` milliseconds while the event loop keeps running.
    static void pause(int ms);
    static void beep();

    // The library's short date format (day/month/year with four-digit years).
    static QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }
    static QString formatShortDate(const QDate& date);
    static QDate parseShortDate(const QString& text);

    // Loads a Qt translation (.qm) of the toolkit's own texts in place of the one loaded before.
    // A missing or unreadable file is no failure: the toolkit shows its built-in texts and false
    // is returned.
    bool installToolkitTranslation(const QString& file);

private:
    void registerMainForm(Form* form);
    static void showRawError(const char* message) noexcept;

    static Application* s_instance; // hidden symbol: one per module

    bool m_createdQApplication = false;
    std::unique_ptr<DialogService> m_dialogs;
    std::unique_ptr<QTranslator> m_toolkitTranslator;
    QWidget* m_owner = nullptr;
    bool m_hiddenWindow = false;
    QPointer<Form> m_mainForm;
    ExceptionHandler m_handler;
};

template <class F> void Application::dispatch(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const Abort&) {
        // The validation that raised it has already spoken to the user.
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        handleException(std::runtime_error("Unknown exception"));
    }
}

} // namespace platform::ui

#include "platform/ui/Form.h"

namespace platform::ui {

template <class T, class... Args> T* Application::createForm(T*& reference, Args&&... args) {
    reference = nullptr;
    T* form = new T(owner(), std::forward<Args>(args)...);
    reference = form;
    registerMainForm(form);
    form->runFormCreate();
    return form;
}

} // namespace platform::ui
