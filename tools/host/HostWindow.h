#pragma once

#include "tools/host/HostOptions.h"
#include "tools/host/ModalWatcher.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class DemoTour;
class HostConnection;
class PluginModule;
class QMenu;

// The host's main window: loads the modules, synchronises each with the session, offers their
// screens in one menu per module, and stops them on exit. Every call into a module goes through
// callExport, which shows a failure and lets the host go on.
class HostWindow : public QMainWindow {
public:
    HostWindow(const HostOptions& options, HostConnection& connection);
    ~HostWindow() override;

    // Loads the modules, then runs the scripted opens; called once the event loop runs.
    void start();
    // LibExit, then unload, for every module; called after the event loop has ended.
    void unloadModules();
    // Non-zero when a scripted step could not be carried out: a module or screen missing, a
    // failure reported by any call into a module, a screenshot that could not be written.
    int exitCode() const { return m_exitCode; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadModule(const QString& path);
    void addMenu(PluginModule& module);
    void synchronise(PluginModule& module);
    void openScreen(PluginModule& module, const QString& screen, bool modal);
    void runScripted();
    void runDemo();
    // Triggers the menu entry of a screen; false when no loaded module offers it.
    bool trigger(const QString& screen, bool modal);
    bool callExport(const QString& what, bool modalCall, const std::function<void()>& call);
    void reportFailure(const QString& what, const QString& message);
    // A picture of every visible window.
    void grabWindows(const QString& tag);

    const HostOptions& m_options;
    HostConnection& m_connection;
    std::vector<std::unique_ptr<PluginModule>> m_modules;
    ModalWatcher m_watcher;
    DemoTour* m_tour = nullptr;
    QString m_shotTag;
    int m_shotCount = 0;
    int m_exitCode = 0;
};
