#include "framework/shell/TDataModule_Library.h"
#include "framework/shell/ToolkitTranslator.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "tests/framework/shell/FrameworkSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

using platform::data::Query;
using platform::ui::Button;
using platform::ui::MessageRecord;
using platform::ui::MessageType;

namespace {

// Connection settings as a deployment gives them, for one data module's lifetime.
class Settings {
public:
    Settings(const QString& conninfo, const QString& user = {}, const QString& password = {}) {
        qputenv("RAVENMOOR_DB_CONNINFO", conninfo.toUtf8());
        set("RAVENMOOR_DB_USER", user);
        set("RAVENMOOR_DB_PASSWORD", password);
    }
    ~Settings() {
        qunsetenv("RAVENMOOR_DB_CONNINFO");
        qunsetenv("RAVENMOOR_DB_USER");
        qunsetenv("RAVENMOOR_DB_PASSWORD");
    }

private:
    static void set(const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
};

QString firstRow(platform::data::Database* db, const QString& statement) {
    Query q;
    q.setDatabase(db);
    q.setSql(statement);
    q.open();
    QStringList values;
    for (int i = 0; i < q.fieldCount(); ++i)
        values << q.field(i).asString();
    return values.join('|');
}

class DataModule : public FrameworkSuite {
protected:
    // Only a registered company becomes the session company; the library's own connections
    // commit nothing, so the companies they choose are committed here.
    static void SetUpTestSuite() {
        FrameworkSuite::SetUpTestSuite();
        run("INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
            "(1, 'Um'), (5, 'Cinco'), (7, 'Sete'), (8, 'Oito')");
    }
};

TEST_F(DataModule, OwnConnectionRunsTheAfterConnectHandler) {
    const Settings settings(s_conninfo);
    const struct {
        QString params;
        QString company;
    } cases[] = {
        {"LANGUAGE=2", "1"},           {"DEFAULT COMPANY=7", "7"}, {"default company=8", "8"},
        {"DEFAULT COMPANY=sete", "1"}, {"DEFAULT COMPANY=", "1"},
    };
    for (const auto& c : cases) {
        TDataModule_Library module;
        module.Database1->setParams(c.params);
        module.Database1->open();
        EXPECT_EQ(firstRow(module.Database1, "SELECT pkg_orvik.get_empresa(), current_user, "
                                             "current_setting('DateStyle')"),
                  c.company + "|orvik_user|ISO, DMY")
            << c.params.toStdString();
    }
}

TEST_F(DataModule, AttachingKeepsTheHostsSession) {
    run("SELECT pkg_orvik.set_empresa(5)");
    const QString user = value("SELECT current_user");
    TDataModule_Library module;
    module.Database1->attach(s_conn);
    EXPECT_EQ(firstRow(module.Database1, "SELECT pkg_orvik.get_empresa(), current_user"),
              "5|" + user);
    module.Database1->detach();
}

TEST_F(DataModule, ConnectionSettingsReachTheConnectionButNoParameterShowsThePassword) {
    const Settings settings(s_conninfo, "contador", "s3gr3do'\\x");
    TDataModule_Library module;
    const QStringList params = module.Database1->params();
    EXPECT_TRUE(params.contains("SERVER NAME=" + s_conninfo));
    EXPECT_TRUE(params.contains("USER NAME=contador"));
    EXPECT_TRUE(params.contains("DEFAULT COMPANY=1"));
    EXPECT_TRUE(params.contains("MAX ROWS=-1"));
    EXPECT_FALSE(params.join('\n').contains("s3gr3do"));
    module.Database1->open();
    EXPECT_EQ(firstRow(module.Database1, "SELECT session_user, current_user"),
              "contador|orvik_user");
}

TEST_F(DataModule, ConnectionSettingsFromTheSettingsFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    {
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "ravenmoor", "ravenmoor");
        file.setValue("Database/ServerName", s_conninfo);
        file.setValue("Database/UserName", "contador");
    }
    ASSERT_TRUE(QFile::exists(home.filePath("ravenmoor/ravenmoor.conf")));
    TDataModule_Library module;
    EXPECT_TRUE(module.Database1->params().contains("USER NAME=contador"));
    module.Database1->open();
    EXPECT_EQ(firstRow(module.Database1, "SELECT session_user"), "contador");
}

// The toolkit translation sits beside the program, so each case writes it there and removes it.
class TranslationFile {
public:
    TranslationFile()
        : m_path(QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini")) {
        remove();
    }
    ~TranslationFile() { remove(); }
    void write(const QByteArray& text) {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void makeUnreadable() { QDir().mkpath(m_path); }

private:
    void remove() {
        QDir(m_path).removeRecursively();
        QFile::remove(m_path);
    }
    QString m_path;
};

QString toolkitCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// The library's own file goes before Qt's Brazilian catalogue, which stays with the library's
// application object.
TEST_F(DataModule, ToolkitTranslationBesideTheProgram) {
    const struct {
        const char* what;
        QByteArray file; // empty: no file
        QString cancel;
    } cases[] = {
        {"missing file", "", "Cancelar"},
        {"second language of the file",
         "; toolkit texts\n[Portuguese]\nCancel=Cancelar\n[Spanish]\nCancel=Anular\n", "Anular"},
        {"only one language", "[Portuguese]\nCancel=Cancelar\n", "Cancelar"},
    };
    for (const auto& c : cases) {
        TranslationFile file;
        if (!c.file.isEmpty())
            file.write(c.file);
        {
            TDataModule_Library module;
            EXPECT_EQ(toolkitCancel(), c.cancel) << c.what;
        }
        EXPECT_EQ(toolkitCancel(), "Cancelar") << c.what << ": removed with the data module";
    }
}

TEST_F(DataModule, AnUnreadableTranslationFileIsReportedAndTheModuleLives) {
    TranslationFile file;
    file.makeUnreadable();
    platform::ui::DialogService& dialogs = s_application->dialogs();
    dialogs.clearRecords();
    dialogs.setResponder([](const MessageRecord&) { return Button::Ok; });
    {
        TDataModule_Library module;
        EXPECT_TRUE(module.cxLocalizer->languages().isEmpty());
        EXPECT_EQ(module.Database1->name(), "Data_Base");
    }
    dialogs.setResponder({});
    ASSERT_EQ(dialogs.records().size(), 1);
    EXPECT_EQ(dialogs.records().at(0).type, MessageType::Error);
    EXPECT_TRUE(dialogs.records().at(0).text.contains("traducaodevexpress.ini"));
}

} // namespace
