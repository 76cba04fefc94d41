// The plug-in modules as a host uses them: loaded with dlopen, found by name, synchronised with
// the host's connection, stopped and unloaded.
#include "tests/support/ModuleDriver.h"

#include <QApplication>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <stdexcept>
#include <utility>

namespace {

using testsupport::LoadedModule;
using testsupport::modulePath;

const char* const kModules[] = {"Ravenmoor", "Ravenmoor_2"};

// The lines nm writes for the module's file with these options, without their line breaks.
QStringList nmLines(const char* options, const char* path) {
    const QString command = QString("nm %1 '%2'").arg(options, path);
    FILE* pipe = popen(command.toUtf8().constData(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run nm");
    QStringList lines;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr)
        lines << QString::fromUtf8(line).trimmed();
    pclose(pipe);
    return lines;
}

// The symbols a host can find in the module with dlsym: the global and weak ones of its dynamic
// table. A sanitizer build also lists a few local typeinfo entries there, which no host can reach.
QSet<QString> definedDynamicSymbols(const char* path) {
    QSet<QString> names;
    for (const QString& line : nmLines("-D --defined-only --extern-only", path)) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            names << parts.last();
    }
    return names;
}

// The names of the functions the module's file defines, the hidden ones included, as nm writes
// them without their argument lists (address, kind, name).
QSet<QString> definedFunctions(const char* path) {
    QSet<QString> names;
    for (const QString& line : nmLines("-C --defined-only", path))
        names << line.section(' ', 2).section('(', 0, 0);
    return names;
}

// The objectNames of the children of the loaded module's hidden owner widget, in the order of
// children() (the order of their creation).
QStringList ownedObjects() {
    QStringList names;
    int owners = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("ApplicationOwner"))
            continue;
        ++owners;
        for (const QObject* child : w->children())
            names << child->objectName();
    }
    EXPECT_LE(owners, 1) << "one module is loaded at a time here";
    return names;
}

class Modules : public testsupport::ModuleSuite {
protected:
    static void writeSession(const QString& language) {
        testsupport::writeSessionRows(s_conn, {{"LANGUAGE", language}, {"DEFAULT COMPANY", "1"}});
    }
    static int sessionRows() {
        return committed("SELECT count(*) FROM orvik.orvik_session").toInt();
    }
};

TEST_F(Modules, OnlyTheHostsCallsAndScreenFunctionsAreExported) {
    const std::pair<const char*, QSet<QString>> exported[] = {
        {"Ravenmoor", {"DBSync", "LibExit", "Ex_F_Lancamento", "Ex_F_ProcessarContabilizacao"}},
        {"Ravenmoor_2", {"DBSync", "LibExit", "Ex_F_HistoricoICMS"}},
    };
    for (const auto& [m, names] : exported)
        EXPECT_EQ(definedDynamicSymbols(modulePath(m).toUtf8().constData()), names) << m;
}
TEST_F(Modules, OnlyTheAccountingLibraryCarriesItsOwnRoutines) {
    const QSet<QString> accounting =
        definedFunctions(modulePath("Ravenmoor").toUtf8().constData());
    const QSet<QString> fiscal = definedFunctions(modulePath("Ravenmoor_2").toUtf8().constData());
    // Routines both carry, so that the symbol table is known to list them.
    for (const char* shared : {"GetEmpresa", "GetDataServidor"}) {
        EXPECT_TRUE(accounting.contains(shared)) << shared;
        EXPECT_TRUE(fiscal.contains(shared)) << shared;
    }
    for (const char* own : {"GetUsuario", "GetValor", "GetConfig"}) {
        EXPECT_TRUE(accounting.contains(own)) << own;
        EXPECT_FALSE(fiscal.contains(own)) << own;
    }
}

TEST_F(Modules, StartTableObjectsLiveFromLoadToLibExitInTableOrder) {
    const QStringList search = {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5"};
    const QStringList tail = {"F_Erro", "DataModule_Library"};
    const struct {
        const char* module;
        QStringList objects;
    } cases[] = {
        {"Ravenmoor", search + QStringList{"F_PesquisaGlobal5Report"} + tail},
        {"Ravenmoor_2", search + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        LoadedModule module(modulePath(c.module));
        EXPECT_EQ(ownedObjects(), c.objects);
        module.libExit();
        EXPECT_EQ(ownedObjects(), QStringList());
        EXPECT_EQ(module.unload(), 0);
    }
}

TEST_F(Modules, LoadSynchroniseStopAndUnload) {
    for (const char* name : kModules) {
        const QByteArray path = modulePath(name).toUtf8();
        LoadedModule module(modulePath(name));
        ASSERT_TRUE(module.exports("DBSync")) << name;
        ASSERT_TRUE(module.exports("LibExit")) << name;

        module.dbSync(s_conn, 2);
        EXPECT_EQ(sessionRows(), 0) << name;

        // A refused handle reaches the host as an exception; the library goes on working.
        EXPECT_THROW(module.callDBSync(nullptr), std::runtime_error) << name;
        writeSession("3");
        module.callDBSync(s_conn);
        EXPECT_EQ(sessionRows(), 0) << name;

        module.libExit();
        EXPECT_EQ(module.unload(), 0) << name;
        void* still = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << name << " stayed loaded after dlclose";
        if (still != nullptr)
            dlclose(still);
        // The host's connection is the host's: still open and usable.
        EXPECT_EQ(value("SELECT 1"), "1") << name;
    }
}

TEST_F(Modules, BothLibrariesInOneHostEachConsumeTheirOwnRows) {
    LoadedModule first(modulePath(kModules[0]));
    LoadedModule second(modulePath(kModules[1]));
    writeSession("2");
    first.callDBSync(s_conn);
    EXPECT_EQ(sessionRows(), 0);
    // The rows are gone, so the second library gets an empty parameter list; that is no failure.
    second.callDBSync(s_conn);
    writeSession("3");
    second.callDBSync(s_conn);
    EXPECT_EQ(sessionRows(), 0);
    first.libExit();
    second.libExit();
    EXPECT_EQ(second.unload(), 0);
    EXPECT_EQ(first.unload(), 0);
}

} // namespace
