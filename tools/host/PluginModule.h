#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

struct pg_conn;
typedef struct pg_conn PGconn;

class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One plug-in module loaded with dlopen, and the C exports the host calls in it. The calls let
// every exception of the module through: the caller decides how to show it.
class PluginModule {
public:
    // The screen functions a module may offer; the host looks each one up by name.
    static const QStringList& knownScreens();
    // The caption of the screen a known screen function opens.
    static QString caption(const QString& screen);

    explicit PluginModule(const QString& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const QString& path() const { return m_path; }
    // File name without the ".so", as the menus show it.
    QString name() const;
    // The known screens that this module exports, in the order of knownScreens().
    const QStringList& screens() const { return m_screens; }
    bool hasDbSync() const { return m_dbSync != nullptr; }
    bool hasLibExit() const { return m_libExit != nullptr; }

    void dbSync(PGconn* conn);
    void openScreen(const QString& screen, bool modal);
    // Runs LibExit once; later calls do nothing, so the module is never stopped twice.
    void libExit();

private:
    using DBSyncFn = void (*)(void*, void*, void*);
    using LibExitFn = void (*)();
    using ScreenFn = void (*)(void*, unsigned char);

    void* symbol(const char* name) const;

    QString m_path;
    void* m_handle = nullptr;
    DBSyncFn m_dbSync = nullptr;
    LibExitFn m_libExit = nullptr;
    QStringList m_screens;
    bool m_stopped = false;
};
