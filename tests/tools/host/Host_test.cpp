// Runs the real orvik-host against a database of its own, with the stand-in module copied under
// two names so that two modules with separate state are loaded, and reads back what the module
// saw through its log file.
#include "tests/support/TestDatabase.h"
#include "tests/tools/host/HostProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The host's database is the suite's clone of the template; s_conn stands in for another
// program's session on it.
class HostTest : public testsupport::DatabaseSuite {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::exec(s_conn, "DELETE FROM orvik.orvik_session");
        for (const char* name : {"Alfa.so", "Beta.so"})
            ASSERT_TRUE(QFile::copy(HOST_TEST_PLUGIN, m_dir.filePath(name)));
    }

    QString module(const char* name) const { return m_dir.filePath(name); }
    QString shotDir() const { return m_dir.filePath("shots"); }

    HostRun run(const QStringList& arguments) const {
        return runHost(arguments, m_dir.filePath("calls.log"));
    }

    QTemporaryDir m_dir;
};

bool hasShot(const HostRun& r, const QString& tag, const QString& window) {
    for (const QString& f : r.screenshots) {
        const QString name = QFileInfo(f).fileName();
        if (name.contains("-" + tag + "-" + window + ".png") && !QImage(f).isNull())
            return true;
    }
    return false;
}

// Each module gets fresh session rows before its DBSync, committed on the host's connection;
// screens open modally (the scripted run closes the dialog) and modeless; every module is
// stopped with LibExit before it is unloaded.
TEST_F(HostTest, WritesSessionRowsBeforeEachDBSyncAndStopsModulesBeforeUnloading) {
    // Session rows are private to the session that wrote them: rows of another connection never
    // reach the host's modules, and the host's clean-up leaves them alone.
    testsupport::exec(s_conn, "INSERT INTO orvik.orvik_session VALUES ('*BDE*LANGUAGE', 9, '2')");
    // Rows of other programs are not the host's to touch.
    testsupport::exec(s_conn, "INSERT INTO orvik.orvik_session VALUES ('BDE_LANGUAGE', 1, '2')");

    const HostRun r = run({"--conninfo", s_conninfo, "--module", module("Alfa.so"), "--module",
                           module("Beta.so"), "--language", "3", "--company", "7", "--open",
                           "Ex_F_Lancamento", "--open", "Ex_F_Lancamento:modeless",
                           "--screenshots", shotDir(), "--quit-after-open"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList expected = {
        "Alfa.so load",
        "Alfa.so DBSync args=null transaction=idle",
        "Alfa.so row *BDE*LANGUAGE|1|3",
        "Alfa.so row *BDE*DEFAULT COMPANY|2|7",
        "Beta.so load",
        "Beta.so DBSync args=null transaction=idle",
        "Beta.so row *BDE*LANGUAGE|1|3",
        "Beta.so row *BDE*DEFAULT COMPANY|2|7",
        "Alfa.so Ex_F_Lancamento modal=1",
        "Alfa.so Ex_F_Lancamento returned result=0",
        "Alfa.so Ex_F_Lancamento modal=0",
        "Beta.so LibExit",
        "Beta.so unload",
        "Alfa.so LibExit",
        "Alfa.so unload",
    };
    EXPECT_EQ(r.log, expected) << r.log.join('\n').toStdString();
    EXPECT_EQ(testsupport::scalar(s_conn, "SELECT string_agg(name, ',' ORDER BY name) "
                                          "FROM orvik.orvik_session"),
              "*BDE*LANGUAGE,BDE_LANGUAGE");

    EXPECT_TRUE(hasShot(r, "Ex_F_Lancamento", "F_TesteModal")) << r.out.toStdString();
    EXPECT_TRUE(hasShot(r, "Ex_F_Lancamento", "HostWindow")) << r.out.toStdString();
    EXPECT_TRUE(hasShot(r, "Ex_F_Lancamento-modeless", "F_TesteNaoModal")) << r.out.toStdString();
    EXPECT_FALSE(hasShot(r, "Ex_F_Lancamento-modeless", "F_TesteModal")) << r.out.toStdString();
}

// A failing export shows its message in a box and the host goes on with the next screen.
TEST_F(HostTest, ThrowingExportIsShownAndTheHostKeepsRunning) {
    const HostRun r = run({"--conninfo", s_conninfo, "--module", module("Alfa.so"), "--open",
                           "Ex_F_ProcessarContabilizacao", "--open", "Ex_F_Lancamento:modeless",
                           "--screenshots", shotDir(), "--quit-after-open"});
    // Reported, and so the scripted run fails, after it went on.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("erro em Ex_F_ProcessarContabilizacao de Alfa: "
                               "Falha de teste na contabilização"))
        << r.err.toStdString();
    EXPECT_TRUE(hasShot(r, "Ex_F_ProcessarContabilizacao", "HostErrorBox")) << r.out.toStdString();
    const QStringList tail = r.log.mid(r.log.indexOf("Alfa.so Ex_F_ProcessarContabilizacao"));
    EXPECT_EQ(tail, (QStringList{"Alfa.so Ex_F_ProcessarContabilizacao",
                                 "Alfa.so Ex_F_Lancamento modal=0", "Alfa.so LibExit",
                                 "Alfa.so unload"}))
        << r.log.join('\n').toStdString();
}

// The menu lists the known screens that the module exports, modal and modeless, by caption and
// export name, and nothing else; a screen or a module that is not there, or a library that is
// no module (no DBSync), is reported and the run ends with a failure code.
TEST_F(HostTest, MenuOffersOnlyTheScreensTheModuleExports) {
    const QString missing = m_dir.filePath("Ausente.so");
    const HostRun r =
        run({"--conninfo", s_conninfo, "--module", module("Alfa.so"), "--module", missing,
             "--module", HOST_NOT_A_MODULE, "--open", "Ex_F_HistoricoICMS", "--quit-after-open"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(
        "menu Alfa: Lançamento — Ex_F_Lancamento (modal) | Lançamento — Ex_F_Lancamento (não "
        "modal) | Processar Contabilização — Ex_F_ProcessarContabilizacao (modal) | Processar "
        "Contabilização — Ex_F_ProcessarContabilizacao (não modal) | Sincronizar\n"))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count("menu "), 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("nenhum módulo carregado oferece a tela Ex_F_HistoricoICMS"))
        << r.err.toStdString();
    EXPECT_EQ(r.err.count(missing), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(missing + " não existe")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString(HOST_NOT_A_MODULE) + " não exporta DBSync"))
        << r.err.toStdString();
    EXPECT_EQ(r.log.filter("Ex_F_").size(), 0) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.log.last().toStdString(), "Alfa.so unload");
}

// In a scripted run nobody reads the window: whatever the host reports as failed ends the run
// with a failure code, also when everything else went well.
TEST_F(HostTest, EveryReportedFailureEndsAScriptedRunWithAFailureCode) {
    QFile blocker(m_dir.filePath("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* name;
        const char* before;
        QStringList extra;
        const char* reported;
        const char* after;
    } cases[] = {
        {"DBSync without the session table",
         "ALTER TABLE orvik.orvik_session RENAME TO orvik_session_fora",
         {},
         "erro em DBSync de Alfa",
         "ALTER TABLE orvik.orvik_session_fora RENAME TO orvik_session"},
        {"screenshot folder that cannot be made",
         nullptr,
         {"--screenshots", m_dir.filePath("arquivo/shots")},
         "não foi possível criar",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before != nullptr)
            testsupport::exec(s_conn, c.before);
        const HostRun r =
            run(QStringList{"--conninfo", s_conninfo, "--module", module("Alfa.so"), "--open",
                            "Ex_F_Lancamento:modeless", "--quit-after-open"} +
                c.extra);
        if (c.after != nullptr)
            testsupport::exec(s_conn, c.after);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reported))) << r.err.toStdString();
        EXPECT_EQ(r.log.last().toStdString(), "Alfa.so unload");
    }
}

// A connection that fails says so in Portuguese on its first line and gives libpq's reason on
// the lines below, without libpq's tabs; a server that takes the connection and never answers
// ends the attempt instead of holding the host forever.
TEST_F(HostTest, ConnectionFailuresNameTheFailureThenLibpqsReason) {
    const QString socketDir = m_dir.filePath("mudo");
    ASSERT_TRUE(QDir().mkpath(socketDir));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = (socketDir + "/.s.PGSQL.5432").toUtf8();
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes the connection; nothing ever reads or answers it.
    ASSERT_EQ(listen(listener, 4), 0);

    const struct {
        const char* what;
        QString conninfo;
        const char* reason;
        // Not scripted: a user's start, which on a display also shows the failure in a box; on
        // the offscreen platform nobody could answer one, so the host ends as a scripted run.
        bool scripted = true;
    } cases[] = {
        {"server that never answers",
         QStringLiteral("host=%1 port=5432 dbname=orvik user=orvik").arg(socketDir), "timeout"},
        {"no server", QStringLiteral("host=%1 port=5432 dbname=orvik").arg(m_dir.filePath("x")),
         "No such file or directory"},
        {"unknown login", testsupport::asUser(s_conninfo, "ninguem"),
         "role \"ninguem\" does not exist"},
        {"no server, a user's start without a display",
         QStringLiteral("host=%1 port=5432 dbname=orvik").arg(m_dir.filePath("x")),
         "No such file or directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments{"--conninfo", c.conninfo, "--module", module("Alfa.so")};
        if (c.scripted)
            arguments << "--quit-after-open";
        const HostRun r = run(arguments);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts).filter("orvik-host:");
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_EQ(lines.first(), "orvik-host: Não foi possível conectar ao banco de dados.");
        const QString after = r.err.mid(r.err.indexOf(lines.first()) + lines.first().size());
        EXPECT_TRUE(after.startsWith('\n') && after.contains(c.reason)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains('\t')) << r.err.toStdString();
        EXPECT_TRUE(r.log.isEmpty()) << r.log.join('\n').toStdString();
    }
    close(listener);
}

// A password on the command line would be visible in the process list: refused, never echoed.
TEST_F(HostTest, RefusesAPasswordOnTheCommandLine) {
    for (const QString& conninfo : {s_conninfo + " password=segredo1",
                                    QStringLiteral("postgresql://u:segredo1@localhost/x")}) {
        const HostRun r = run({"--conninfo", conninfo, "--module", module("Alfa.so")});
        EXPECT_EQ(r.exitCode, 2) << conninfo.toStdString();
        EXPECT_TRUE(r.err.contains("PGPASSWORD")) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("segredo1")) << r.err.toStdString();
        EXPECT_TRUE(r.log.isEmpty()) << r.log.join('\n').toStdString();
    }
}

// The command line speaks Portuguese, Qt's own words of the option parser included; an option the
// host cannot use ends the run before anything is loaded, with the exit code of a usage error.
TEST_F(HostTest, RefusesOptionsItCannotUseInPortuguese) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--language", "7"},
         "--language espera 1 (português), 2 (espanhol) ou 3 (inglês), não \"7\""},
        {{"--language", "0"},
         "--language espera 1 (português), 2 (espanhol) ou 3 (inglês), não \"0\""},
        {{"--language", "inglês"},
         "--language espera 1 (português), 2 (espanhol) ou 3 (inglês), não \"inglês\""},
        {{"--company", "-1"}, "--company espera um número inteiro positivo, não \"-1\""},
        {{"--language"}, "Faltando valor após '--language'."},
        {{"--idioma", "3"}, "Opção desconhecida 'idioma'."},
        {{"extra"}, "argumento desconhecido: extra"},
        {{"--conninfo", "sem igual"}, "--conninfo não é uma conexão libpq válida."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const HostRun r = run(
            QStringList{"--conninfo", s_conninfo, "--module", module("Alfa.so")} + c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts).filter("orvik-host:");
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_EQ(lines.first(), "orvik-host: " + QString::fromUtf8(c.message));
        EXPECT_TRUE(r.log.isEmpty()) << r.log.join('\n').toStdString();
    }
}

TEST_F(HostTest, HelpIsPortugueseThroughout) {
    for (const char* option : {"--help", "--help-all"}) {
        SCOPED_TRACE(option);
        const HostRun r = run({QString::fromLatin1(option)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith("Uso: ")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("\nOpções:\n")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--language <n>")) << r.out.toStdString();
        for (const char* english : {"Usage", "Options", "Displays", "help on", "<path>", "<dir>"})
            EXPECT_FALSE(r.out.contains(QString::fromLatin1(english)))
                << english << " in " << r.out.toStdString();
    }
}

} // namespace
