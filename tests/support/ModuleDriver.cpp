#include "tests/support/ModuleDriver.h"

#include "tests/support/UiDriver.h"

#include <QFile>
#include <dlfcn.h>

namespace testsupport {

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using LibExitFn = void (*)();
using ScreenFn = void (*)(void*, unsigned char);

} // namespace

QString modulePath(const QString& name) {
    if (name == QLatin1String("Ravenmoor"))
        return QStringLiteral(RAVENMOOR_MODULE);
    if (name == QLatin1String("Ravenmoor_2"))
        return QStringLiteral(RAVENMOOR_2_MODULE);
    throw ModuleLoadError("no module named " + name.toStdString());
}

LoadedModule::LoadedModule(const QString& path)
    : m_path(path)
    , m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {
    if (m_handle == nullptr)
        throw ModuleLoadError(dlerror());
}

LoadedModule::~LoadedModule() {
    unload();
}

void* LoadedModule::symbol(const char* name) const {
    if (m_handle == nullptr)
        throw ModuleLoadError("the module is unloaded");
    dlerror();
    return dlsym(m_handle, name);
}

bool LoadedModule::exports(const char* name) const {
    return symbol(name) != nullptr;
}

void LoadedModule::dbSync(PGconn* conn, int language, int company) {
    writeSessionRows(conn, language, company);
    callDBSync(conn);
}

void LoadedModule::callDBSync(void* handle) {
    auto fn = reinterpret_cast<DBSyncFn>(symbol("DBSync"));
    if (fn == nullptr)
        throw ModuleLoadError("the module exports no DBSync");
    fn(nullptr, handle, nullptr);
}

void LoadedModule::openScreen(const char* name, Showing showing) {
    auto fn = reinterpret_cast<ScreenFn>(symbol(name));
    if (fn == nullptr)
        throw ModuleLoadError(std::string("the module exports no ") + name);
    fn(nullptr, showing == Showing::Modal ? 1 : 0);
}

void LoadedModule::openModal(const char* name, std::function<void()> steps) {
    UiDriver::whileModal([&] { openScreen(name, Showing::Modal); }, std::move(steps));
}

void LoadedModule::libExit() {
    if (m_stopped)
        return;
    m_stopped = true;
    if (auto fn = reinterpret_cast<LibExitFn>(symbol("LibExit")))
        fn();
}

int LoadedModule::unload() {
    if (m_handle == nullptr)
        return 0;
    libExit();
    const int rc = dlclose(m_handle);
    m_handle = nullptr;
    return rc;
}

void ModuleSuite::SetUp() {
    m_boxes = std::make_unique<MessageBoxAnswerer>();
}

void ModuleSuite::TearDown() {
    EXPECT_TRUE(m_boxes->unusedAnswers().isEmpty())
        << "answers left unused: " << m_boxes->unusedAnswers().join(", ").toStdString();
    m_boxes.reset();
}

} // namespace testsupport
