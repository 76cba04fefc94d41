// The plug-in modules as a host uses them: loaded with dlopen, found by name, synchronised with
// the host's connection, stopped and unloaded.
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>
#include <stdexcept>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using LibExitFn = void (*)();

struct ModuleFile {
    const char* name;
    const char* path;
    // The screen functions the module offers besides the host's calls.
    QStringList screens;
};
const ModuleFile kModules[] = {
    {"Ravenmoor", RAVENMOOR_MODULE, {"Ex_F_Lancamento"}},
    {"Ravenmoor_2", RAVENMOOR_2_MODULE, {}},
};

QSet<QString> expectedExports(const ModuleFile& m) {
    QSet<QString> names{"DBSync", "LibExit"};
    for (const QString& s : m.screens)
        names << s;
    return names;
}

// One loaded module and its calls.
class Module {
public:
    explicit Module(const char* path)
        : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle == nullptr)
            throw std::runtime_error(dlerror());
        DBSync = reinterpret_cast<DBSyncFn>(dlsym(m_handle, "DBSync"));
        LibExit = reinterpret_cast<LibExitFn>(dlsym(m_handle, "LibExit"));
    }
    ~Module() {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    int unload() {
        const int rc = dlclose(m_handle);
        m_handle = nullptr;
        return rc;
    }

    DBSyncFn DBSync = nullptr;
    LibExitFn LibExit = nullptr;

private:
    void* m_handle;
};

QSet<QString> definedDynamicSymbols(const char* path) {
    const QString command = QString("nm -D --defined-only '%1'").arg(path);
    FILE* pipe = popen(command.toUtf8().constData(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run nm");
    QSet<QString> names;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        const QStringList parts = QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            names << parts.last().trimmed();
    }
    pclose(pipe);
    return names;
}

class Modules : public testsupport::DatabaseSuite {
protected:
    static void writeSession(const QString& language) {
        testsupport::exec(s_conn, "INSERT INTO orvik.orvik_session (name, n_value, c_value) "
                                  "VALUES ('*BDE*LANGUAGE', 1, '" +
                                      language +
                                      "'), "
                                      "('*BDE*DEFAULT COMPANY', 2, '1')");
    }
    static int sessionRows() {
        return testsupport::scalar(s_conn, "SELECT count(*) FROM orvik.orvik_session").toInt();
    }
};

TEST_F(Modules, OnlyTheHostsCallsAndScreenFunctionsAreExported) {
    for (const ModuleFile& m : kModules)
        EXPECT_EQ(definedDynamicSymbols(m.path), expectedExports(m)) << m.name;
}

TEST_F(Modules, LoadSynchroniseStopAndUnload) {
    for (const ModuleFile& m : kModules) {
        Module module(m.path);
        ASSERT_NE(module.DBSync, nullptr) << m.name;
        ASSERT_NE(module.LibExit, nullptr) << m.name;

        writeSession("2");
        module.DBSync(nullptr, s_conn, nullptr);
        EXPECT_EQ(sessionRows(), 0) << m.name;

        // A refused handle reaches the host as an exception; the library goes on working.
        EXPECT_THROW(module.DBSync(nullptr, nullptr, nullptr), std::runtime_error) << m.name;
        writeSession("3");
        module.DBSync(nullptr, s_conn, nullptr);
        EXPECT_EQ(sessionRows(), 0) << m.name;

        module.LibExit();
        EXPECT_EQ(module.unload(), 0) << m.name;
        void* still = dlopen(m.path, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << m.name << " stayed loaded after dlclose";
        if (still != nullptr)
            dlclose(still);
        // The host's connection is the host's: still open and usable.
        EXPECT_EQ(testsupport::scalar(s_conn, "SELECT 1"), "1") << m.name;
    }
}

TEST_F(Modules, BothLibrariesInOneHostEachConsumeTheirOwnRows) {
    Module first(kModules[0].path);
    Module second(kModules[1].path);
    writeSession("2");
    first.DBSync(nullptr, s_conn, nullptr);
    EXPECT_EQ(sessionRows(), 0);
    // The rows are gone, so the second library gets an empty parameter list; that is no failure.
    second.DBSync(nullptr, s_conn, nullptr);
    writeSession("3");
    second.DBSync(nullptr, s_conn, nullptr);
    EXPECT_EQ(sessionRows(), 0);
    first.LibExit();
    second.LibExit();
    EXPECT_EQ(second.unload(), 0);
    EXPECT_EQ(first.unload(), 0);
}

} // namespace
