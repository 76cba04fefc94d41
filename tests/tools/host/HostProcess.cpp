#include "tests/tools/host/HostProcess.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

HostRun runHost(const QStringList& arguments, const QString& log) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!log.isEmpty())
        env.insert("ORVIK_HOST_TEST_LOG", log);
    p.setProcessEnvironment(env);
    p.start(HOST_EXECUTABLE, arguments);
    HostRun r;
    if (!p.waitForFinished(-1))
        ADD_FAILURE() << "orvik-host did not run: " << p.errorString().toStdString();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    QFile file(log);
    if (!log.isEmpty() && file.open(QIODevice::ReadOnly))
        r.log = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression shot(QStringLiteral("^screenshot: (.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = shot.globalMatch(r.out); it.hasNext();)
        r.screenshots.append(it.next().captured(1));
    return r;
}
