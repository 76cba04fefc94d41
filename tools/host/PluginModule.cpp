/*
 * The constructor opens each module once with dlopen and resolves DBSync, LibExit and whichever
 * known screen functions the module exports. A failed load throws ModuleError naming the path.
 * Later calls go through those exports and throw ModuleError when one is absent. The destructor
 * closes the handle.
 */
#include "tools/host/PluginModule.h"

#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

const QStringList& PluginModule::knownScreens() {
    static const QStringList names = {"Ex_F_Lancamento", "Ex_F_ProcessarContabilizacao",
                                      "Ex_F_HistoricoICMS"};
    return names;
}

QString PluginModule::caption(const QString& screen) {
    static const QHash<QString, QString> captions = {
        {"Ex_F_Lancamento", QStringLiteral("Lançamento")},
        {"Ex_F_ProcessarContabilizacao", QStringLiteral("Processar Contabilização")},
        {"Ex_F_HistoricoICMS", QStringLiteral("Histórico ICMS")},
    };
    return captions.value(screen, screen);
}

PluginModule::PluginModule(const QString& path)
    : m_path(path) {
    // RTLD_LOCAL keeps the two modules' copies of the shared framework apart; RTLD_NOW makes a
    // missing symbol fail here rather than in the middle of a screen. Loading runs the module's
    // start block from its constructor.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        if (!QFileInfo::exists(path))
            throw ModuleError((path + QStringLiteral(" não existe")).toStdString());
        // dlerror's text begins with the path, which the message names once.
        QString reason = QString::fromLocal8Bit(dlerror());
        // With path "/m/a.so" and dlerror "/m/a.so: undefined symbol x", this leaves "undefined
        // symbol x"; the +2 skips the colon and space.
        if (reason.startsWith(path + ": "))
            reason = reason.mid(path.size() + 2);
        throw ModuleError(
            (path + QStringLiteral(" não pôde ser carregado: ") + reason).toStdString());
    }
    m_dbSync = reinterpret_cast<DBSyncFn>(symbol("DBSync"));
    m_libExit = reinterpret_cast<LibExitFn>(symbol("LibExit"));
    // Screens are tested in knownScreens() order, so m_screens keeps that order whatever the
    // library holds.
    for (const QString& screen : knownScreens())
        if (symbol(screen.toLatin1().constData()))
            m_screens.append(screen);
}

PluginModule::~PluginModule() {
    if (m_handle)
        dlclose(m_handle);
}

QString PluginModule::name() const {
    QString n = QFileInfo(m_path).fileName();
    // "libfoo.so" gives "libfoo"; a name with any other ending is kept whole.
    if (n.endsWith(".so"))
        n.chop(3);
    return n;
}

void* PluginModule::symbol(const char* name) const {
    // Clearing the pending error first means a later dlerror speaks only of this lookup.
    dlerror();
    return dlsym(m_handle, name);
}

void PluginModule::dbSync(PGconn* conn) {
    if (!m_dbSync)
        throw ModuleError(name().toStdString() + " não exporta DBSync");
    m_dbSync(nullptr, conn, nullptr);
}

void PluginModule::openScreen(const QString& screen, bool modal) {
    if (!m_screens.contains(screen))
        throw ModuleError(name().toStdString() + " não exporta " + screen.toStdString());
    auto fn = reinterpret_cast<ScreenFn>(symbol(screen.toLatin1().constData()));
    // The symbol is looked up again here; the contains check above means it resolved when the
    // module loaded.
    fn(nullptr, modal ? 1 : 0);
}

void PluginModule::libExit() {
    if (m_stopped || !m_libExit)
        return;
    // Set before the call, so a LibExit that throws still counts as stopped and is not run again.
    m_stopped = true;
    m_libExit();
}
