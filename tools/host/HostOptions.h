#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// A screen that a scripted run opens after start-up: the export's name and how to call it.
struct ScriptedOpen {
    QString exportName;
    bool modal = true;
};

// Command line of orvik-host.
struct HostOptions {
    QString conninfo;
    QStringList modules;
    int language = 1;
    int company = 1;
    std::vector<ScriptedOpen> opens;
    bool openAll = false; // every screen the loaded modules offer, modal, after the listed ones
    QString screenshotDir;
    bool quitAfterOpen = false;
    // The scripted walk through every screen of the demo data (DemoSteps), a picture of each
    // into screenshotDir; the host ends when it is over.
    bool demo = false;

    bool scripted() const {
        return quitAfterOpen || openAll || demo || !screenshotDir.isEmpty() || !opens.empty();
    }

    // Reads the options from the application's arguments; --help and --version exit the process.
    // Throws UsageError when the arguments cannot be used.
    static HostOptions parse(const QStringList& arguments);
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
