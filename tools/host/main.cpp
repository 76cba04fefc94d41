// orvik-host: loads the plug-in modules into a Qt application of its own, hands them its
// database connection and offers their screens.
#include "tools/host/HostConnection.h"
#include "tools/host/HostOptions.h"
#include "tools/host/HostWindow.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    // Without a display the host still runs (scripted demo, tests) on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName("orvik-host");
    // The main window decides when the host ends; a module's last screen closing does not.
    QApplication::setQuitOnLastWindowClosed(false);
    // The ERP host runs under the Brazilian regional settings, whose separators the screens'
    // amounts and dates follow; a machine set up in another language gets them too.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    HostOptions options;
    try {
        options = HostOptions::parse(QApplication::arguments());
    } catch (const UsageError& e) {
        std::fprintf(stderr, "orvik-host: %s\n", e.what());
        return 2;
    }

    std::unique_ptr<HostConnection> connection;
    try {
        connection = std::make_unique<HostConnection>(options.conninfo);
    } catch (const ConnectionError& e) {
        std::fprintf(stderr, "orvik-host: %s\n", e.what());
        // On the offscreen platform nobody could answer the box: standard error has said it.
        if (!options.scripted() && QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QStringLiteral("Ravenmoor — host de demonstração"),
                                  QString::fromUtf8(e.what()));
        return 1;
    }

    int rc = 0;
    {
        HostWindow window(options, *connection);
        window.show();
        QTimer::singleShot(0, &window, &HostWindow::start);
        rc = app.exec();
        window.unloadModules();
        if (rc == 0)
            rc = window.exitCode();
    }
    return rc;
}
