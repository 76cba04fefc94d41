#include "framework/library/LibraryShell.h"

#include "framework/forms/TF_Erro.h"
#include "framework/shell/FrameworkError.h"
#include "framework/shell/TDataModule_Library.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/TranslationDispatcher.h"

#include <utility>

using platform::ui::Application;

namespace {

Application* s_application = nullptr;
const LibraryObject* s_objects = nullptr;
std::size_t s_objectCount = 0;
library_shell::Clock s_localClock = nullptr;

// Three hours, the tolerance between the server's clock and the local one.
constexpr qint64 kClockToleranceMs = qint64(3) * 60 * 60 * 1000;

int languageOf(const QString& text) {
    bool ok = false;
    const int language = text.trimmed().toInt(&ok);
    return ok ? language : 1;
}

} // namespace

namespace library_shell {

void libInit(const LibraryObject* objects, std::size_t count) {
    s_application = new Application();
    s_application->ensureQApplication();
    s_objects = objects;
    s_objectCount = count;
    for (std::size_t i = 0; i < s_objectCount; ++i)
        Application::dispatch(s_objects[i].create);
    // Dates without an explicit format use Application::shortDateFormat(), "dd/MM/yyyy",
    // which is fixed for the library; there is nothing to set at run time.
}

void libExit() {
    if (s_application == nullptr)
        return;
    // The handler goes first: it uses the error dialog and the data module.
    s_application->clearExceptionHandler();
    for (std::size_t i = 0; i < s_objectCount; ++i)
        s_objects[i].destroy();
    // The rest of the library's windows go too, the screens still open and the application
    // object with its hidden window, while the toolkit is whole: a host may end its process
    // after LibExit without unloading, and at the end of a process the toolkit's own objects
    // are gone before a module's unload code runs, so no window could be destroyed then.
    delete std::exchange(s_application, nullptr);
}

void libFinalize() {
    libExit();
    s_objects = nullptr;
    s_objectCount = 0;
}

void dbSync(void* handle) {
    PGconn* const conn = static_cast<PGconn*>(handle);
    Application& app = *Application::instance();
    app.createHiddenWindow();
    if (auto handler = libraryExceptionHandler())
        app.setExceptionHandler(std::move(handler));

    platform::data::Database& db = *DataModule_Library->Database1;
    db.closeDataSets();
    db.close();
    db.attach(conn);
    const QString params = GetParametrosSessao();
    // The parameter list can only be replaced while detached; detaching closes nothing on the
    // host's side, and the host's transaction goes on.
    db.detach();
    db.setParams(params);
    db.attach(conn);
    // Read while the server answers: once a failure has aborted the host's transaction, the
    // error dialog works out the texts from these rows.
    DataModule_Library->readMessagePatterns();

    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageOf(db.param("LANGUAGE")));
}

void setLocalClock(Clock clock) {
    s_localClock = clock;
}

QDateTime localNow() {
    return s_localClock != nullptr ? s_localClock() : QDateTime::currentDateTime();
}

bool serverClockAgrees(const QDateTime& server, const QDateTime& local) {
    // Instants, not wall clocks: a server in another time zone is no false alarm.
    const qint64 difference = local.msecsTo(server);
    return difference <= kClockToleranceMs && difference >= -kClockToleranceMs;
}

void requireDatabase() {
    platform::data::Database& db = *DataModule_Library->Database1;
    if (!db.isConnected() && !db.hasConnectInfo())
        throw FrameworkError(QStringLiteral("O banco de dados '%1' não está conectado: a "
                                            "sincronização com o host (DBSync) não foi "
                                            "concluída.")
                                 .arg(db.name()));
    db.ensureConnected();
}

Application::ExceptionHandler libraryExceptionHandler() {
    if (F_Erro == nullptr)
        return {};
    return [](const std::exception& e) { F_Erro->Translate(nullptr, e); };
}

} // namespace library_shell

void ExibeForm(platform::ui::Form* form, bool modal) {
    const QDateTime server = GetDataServidor();
    const QDateTime local = library_shell::localNow();
    if (!modal) {
        form->showModeless();
        return;
    }
    // Destroyed on every way out.
    const platform::ui::FormOwner<platform::ui::Form> owner(form);
    if (!library_shell::serverClockAgrees(server, local)) {
        Application::instance()->dialogs().messageBox(
            platform::ui::MessageType::Warning,
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
            platform::ui::Button::Ok);
        return;
    }
    form->showModal();
}
