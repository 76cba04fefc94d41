/*
 * Loads each module it is given, writes the session rows and calls DBSync for it, and builds one
 * menu per module with a modal and a modeless entry for each screen plus a "Sincronizar" entry.
 * Every call into a module goes through callExport, which turns any exception into a report, and
 * in a scripted run other than the demo it arms m_watcher around the call. A scripted run either
 * hands the walk to a DemoTour or triggers the listed screens by their menu actions' names,
 * photographing windows through grabWindows, and ends with m_exitCode. While a tour exists,
 * failures are passed to it instead of being shown in a box.
 */
#include "tools/host/HostWindow.h"

#include "tools/host/DemoSteps.h"
#include "tools/host/DemoTour.h"
#include "tools/host/HostConnection.h"
#include "tools/host/PluginModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

namespace {

// Flushed at once, so whoever reads the pipe gets each line when it is written, even while a modal
// loop holds the host.
void say(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Same as say, but on stderr, for errors.
void complain(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// Builds names such as "contab/F_X:modal"; addMenu names its actions this way and trigger looks
// them up the same way, so the two must stay alike.
QString actionName(const PluginModule& module, const QString& screen, bool modal) {
    return module.name() + '/' + screen + (modal ? ":modal" : ":modeless");
}

} // namespace

HostWindow::HostWindow(const HostOptions& options, HostConnection& connection)
    : m_options(options)
    , m_connection(connection)
    , m_watcher([this] {
        if (!m_shotTag.isEmpty())
            grabWindows(m_shotTag);
    }) {
    setObjectName("HostWindow");
    setWindowTitle(QStringLiteral("Ravenmoor — host de demonstração"));
    resize(720, 420);

    auto* text = new QLabel(
        QStringLiteral("Escolha uma tela no menu do módulo.\n"
                       "\"Sincronizar\" grava de novo os parâmetros da sessão e chama DBSync."),
        this);
    text->setAlignment(Qt::AlignCenter);
    setCentralWidget(text);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("Sai&r"), this, &QWidget::close);

    auto* status = new QLabel(QStringLiteral("Banco: %1   Usuário: %2   Idioma: %3")
                                  .arg(m_connection.databaseName(), m_connection.userName())
                                  .arg(m_options.language),
                              this);
    status->setObjectName("ConnectionStatus");
    statusBar()->addPermanentWidget(status, 1);
}

HostWindow::~HostWindow() = default;

// Closing the host window ends the event loop with quit, that is, exit code 0.
void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

// All modules are loaded, synchronised and given their menus before any scripted open, so
// "open-all" and the demo find every module's screens.
void HostWindow::start() {
    for (const QString& path : m_options.modules)
        loadModule(path);
    if (m_options.scripted())
        runScripted();
}

// A module that cannot be loaded or has no DBSync is reported and dropped with exit code 1, while
// the remaining modules still load.
void HostWindow::loadModule(const QString& path) {
    const QString what = QStringLiteral("carregamento do módulo");
    std::unique_ptr<PluginModule> module;
    try {
        module = std::make_unique<PluginModule>(path);
    } catch (const std::exception& e) {
        reportFailure(what, QString::fromUtf8(e.what()));
        m_exitCode = 1;
        return;
    }
    // Without DBSync the module cannot be given the session: it offers nothing and is unloaded.
    if (!module->hasDbSync()) {
        reportFailure(what,
                      QStringLiteral("%1 não exporta DBSync; não é um módulo do host").arg(path));
        m_exitCode = 1;
        return;
    }
    say(QStringLiteral("módulo carregado: %1").arg(path));
    // The reference is taken before the move: the pointer is emptied, but the object stays where
    // it is inside m_modules, so the reference and the menu lambdas' captured references stay
    // valid until unloadModules pops it.
    PluginModule& ref = *module;
    m_modules.push_back(std::move(module));
    // A failed DBSync is reported, but the module still gets its menu.
    synchronise(ref);
    addMenu(ref);
}

// Each screen gets two actions, e.g. "contab/F_X:modal" and "contab/F_X:modeless"; their lambdas
// hold the module by reference and call openScreen when the entry is chosen.
void HostWindow::addMenu(PluginModule& module) {
    QMenu* menu = menuBar()->addMenu(module.name());
    menu->setObjectName(module.name());
    for (const QString& screen : module.screens()) {
        for (const bool modal : {true, false}) {
            // The screen's caption for the user, the export's name for whoever scripts the host.
            QAction* a = menu->addAction(
                QStringLiteral("%1 — %2 (%3)")
                    .arg(PluginModule::caption(screen), screen, modal ? "modal" : "não modal"));
            a->setObjectName(actionName(module, screen, modal));
            connect(a, &QAction::triggered, this,
                    [this, &module, screen, modal] { openScreen(module, screen, modal); });
        }
    }
    // The separator is added only when there are screen entries above "Sincronizar".
    if (!module.screens().isEmpty())
        menu->addSeparator();
    QAction* sync = menu->addAction(QStringLiteral("Sincronizar"));
    sync->setObjectName(module.name() + "/Sincronizar");
    connect(sync, &QAction::triggered, this, [this, &module] { synchronise(module); });

    // Prints every entry's text joined by " | ", so a script can see what each module offers.
    QStringList entries;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            entries.append(a->text());
    say(QStringLiteral("menu %1: %2").arg(module.name(), entries.join(" | ")));
}

// The rows are written inside the same callExport, so a failure while writing them is reported
// under the DBSync name too.
void HostWindow::synchronise(PluginModule& module) {
    // DBSync consumes the session rows, so every call needs rows written just before it.
    callExport(QStringLiteral("DBSync de %1").arg(module.name()), false, [&] {
        m_connection.writeSessionRows(m_options.language, m_options.company);
        module.dbSync(m_connection.handle());
    });
}

void HostWindow::openScreen(PluginModule& module, const QString& screen, bool modal) {
    callExport(QStringLiteral("%1 de %2").arg(screen, module.name()), modal,
               [&] { module.openScreen(screen, modal); });
}

// Returns false when the call threw, whether a std::exception or anything else; the watcher is
// disarmed in either case.
bool HostWindow::callExport(const QString& what, bool modalCall,
                            const std::function<void()>& call) {
    // A scripted run has nobody to answer a modal window, the host's own error box included;
    // the demo's walk answers its windows itself.
    if (m_options.scripted() && !m_options.demo)
        m_watcher.arm(modalCall);
    bool ok = true;
    try {
        call();
    } catch (const std::exception& e) {
        reportFailure(what, QString::fromUtf8(e.what()));
        ok = false;
    } catch (...) {
        reportFailure(what, QStringLiteral("exceção desconhecida"));
        ok = false;
    }
    m_watcher.disarm();
    return ok;
}

// During a tour the failure stops the tour, which closes the modal windows and reports, instead of
// opening a box that no step expects.
void HostWindow::reportFailure(const QString& what, const QString& message) {
    complain(QStringLiteral("erro em %1: %2").arg(what, message));
    // Whoever runs a script reads the exit code, not the window.
    if (m_options.scripted())
        m_exitCode = 1;
    if (m_tour != nullptr) {
        m_tour->fail(QStringLiteral("erro em %1: %2").arg(what, message));
        return;
    }
    QMessageBox box(QMessageBox::Critical, windowTitle(),
                    QStringLiteral("Erro em %1:\n%2").arg(what, message), QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    box.setObjectName("HostErrorBox");
    // The watcher is armed only when no call has armed it already, and only what was armed here is
    // disarmed afterwards, so an enclosing callExport keeps its arming.
    const bool arm = m_options.scripted() && !m_watcher.armed();
    if (arm)
        m_watcher.arm(false);
    box.exec();
    if (arm)
        m_watcher.disarm();
}

// The listed opens come first, then, with open-all, every screen of every module in load order,
// each opened modally.
void HostWindow::runScripted() {
    if (m_options.demo) {
        runDemo();
        return;
    }
    std::vector<ScriptedOpen> opens = m_options.opens;
    if (m_options.openAll)
        for (const auto& module : m_modules)
            for (const QString& screen : module->screens())
                opens.push_back(ScriptedOpen{screen, true});
    if (!m_options.screenshotDir.isEmpty()) {
        // The host window itself, once it has painted, before any screen covers it.
        QEventLoop pause;
        QTimer::singleShot(500, &pause, &QEventLoop::quit);
        pause.exec();
        grabWindows(QStringLiteral("host"));
    }
    for (const ScriptedOpen& open : opens) {
        // For the third picture, an open of "F_X" called modeless shot over the host window gives
        // "03-F_X-modeless-HostWindow.png".
        m_shotTag = m_options.screenshotDir.isEmpty()
                        ? QString()
                        : open.exportName + (open.modal ? "" : "-modeless");
        // A modal screen is photographed by the watcher while its loop runs; a modeless one is
        // still open when the call returns and is photographed after a moment to paint.
        if (!trigger(open.exportName, open.modal)) {
            m_exitCode = 1;
        } else if (!open.modal) {
            m_watcher.arm(false);
            QEventLoop pause;
            QTimer::singleShot(1000, &pause, &QEventLoop::quit);
            pause.exec();
            m_watcher.disarm();
            if (!m_shotTag.isEmpty())
                grabWindows(m_shotTag);
        }
        // Cleared so that the watcher photographs nothing between opens.
        m_shotTag.clear();
    }
    // Without quit-after-open the host stays up for the user after the opens.
    if (m_options.quitAfterOpen)
        QCoreApplication::exit(m_exitCode);
}

void HostWindow::runDemo() {
    // trigger only reports whether the action exists; an error while opening reaches the tour
    // through reportFailure.
    auto open = [this](const QString& screen) {
        if (!trigger(screen, true))
            m_tour->fail(QStringLiteral("a tela %1 não pôde ser aberta").arg(screen));
    };
    // The tour is a child of the window, and m_tour is set before start, so the open lambda and
    // reportFailure both reach it.
    m_tour = new DemoTour(
        demo_steps::tour(open, m_options.language), m_options.screenshotDir,
        [this](int exitCode) {
            if (exitCode != 0) {
                complain(QStringLiteral("erro: %1").arg(m_tour->reason()));
                m_exitCode = exitCode;
            }
            QCoreApplication::exit(m_exitCode);
        },
        this);
    // A module that did not load or synchronise leaves nothing worth walking through.
    if (m_exitCode != 0)
        m_tour->fail(QStringLiteral("os módulos não carregaram"));
    // A tour already failed goes straight to closing modal windows and finishes with 1.
    m_tour->start();
}

// The first module in load order that has the action wins; triggering it calls openScreen
// directly, so for a modal screen it returns only once the screen has closed.
bool HostWindow::trigger(const QString& screen, bool modal) {
    QAction* action = nullptr;
    for (const auto& module : m_modules) {
        action = menuBar()->findChild<QAction*>(actionName(*module, screen, modal),
                                                Qt::FindChildrenRecursively);
        if (action)
            break;
    }
    if (!action) {
        complain(QStringLiteral("erro: nenhum módulo carregado oferece a tela %1").arg(screen));
        return false;
    }
    say(QStringLiteral("abrindo %1 (%2)").arg(screen, modal ? "modal" : "não modal"));
    action->trigger();
    return true;
}

// The folder is made anew for each grab, and the counter is shared by every grab so the files sort
// in the order taken; a window named "a/b c" is saved as "a_b_c".
void HostWindow::grabWindows(const QString& tag) {
    QDir dir(m_options.screenshotDir);
    if (!dir.mkpath(".")) {
        complain(QStringLiteral("erro: não foi possível criar %1").arg(dir.path()));
        m_exitCode = 1;
        return;
    }
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip)
            continue;
        QString name = w->objectName().isEmpty()
                           ? QString::fromLatin1(w->metaObject()->className())
                           : w->objectName();
        name.replace(unsafe, "_");
        const QString file = dir.filePath(
            QStringLiteral("%1-%2-%3.png").arg(++m_shotCount, 2, 10, QChar('0')).arg(tag, name));
        // A save that fails sets the failure code, and the other windows are still photographed.
        if (w->grab().save(file, "PNG")) {
            say(QStringLiteral("screenshot: %1").arg(file));
        } else {
            complain(QStringLiteral("erro: não foi possível gravar %1").arg(file));
            m_exitCode = 1;
        }
    }
}

// Modules are unloaded in reverse load order; LibExit is called, through callExport, only when the
// module exports it.
void HostWindow::unloadModules() {
    while (!m_modules.empty()) {
        PluginModule& module = *m_modules.back();
        if (module.hasLibExit())
            callExport(QStringLiteral("LibExit de %1").arg(module.name()), false,
                       [&] { module.libExit(); });
        // The path is copied first because the reference dies with pop_back.
        const QString path = module.path();
        m_modules.pop_back();
        say(QStringLiteral("módulo descarregado: %1").arg(path));
    }
}
