#pragma once

// Runs the real orvik-host as a separate process without a display (Qt's offscreen platform)
// and collects what it said, what the stand-in module logged and the pictures it wrote.

#include <QString>
#include <QStringList>

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
    // Lines of the stand-in module's log (ORVIK_HOST_TEST_LOG), when one was given.
    QStringList log;
    // The files of the host's "screenshot: FILE" lines, in order.
    QStringList screenshots;
};

// Runs the host with these arguments; `log` names the stand-in module's log file (none: empty).
HostRun runHost(const QStringList& arguments, const QString& log = QString());
