#include "framework/shell/TDataModule_Library.h"

#include "framework/shell/Statement.h"
#include "framework/shell/ToolkitTranslator.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>

using platform::data::Database;

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// A connection setting: the environment first (deployment scripts, tests), then the user's
// settings file.
QString setting(const char* environmentName, const char* key) {
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, "ravenmoor", "ravenmoor");
    return file.value(key).toString();
}

// A value of a libpq keyword=value string, quoted so that spaces, quotes and backslashes in it
// cannot change the meaning of the string.
QString conninfoValue(const QString& value) {
    QString quoted = value;
    quoted.replace('\\', "\\\\");
    quoted.replace('\'', "\\'");
    return '\'' + quoted + '\'';
}

QString serverName() {
    return setting("RAVENMOOR_DB_CONNINFO", "Database/ServerName");
}
QString userName() {
    return setting("RAVENMOOR_DB_USER", "Database/UserName");
}

// A number as the users write it (the locale's decimal sign) or as the host writes it ('.').
bool readNumber(const QString& text, double& value) {
    bool ok = false;
    value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner) {
    setObjectName("DataModule_Library");
    Database1 = new Database(QString::fromLatin1(kDatabaseName), this);
    Database1->setObjectName("Database1");
    Database1->setParams(designTimeParams());
    QString conninfo = serverName();
    const QString user = userName();
    if (!user.isEmpty())
        conninfo += " user=" + conninfoValue(user);
    const QString password = setting("RAVENMOOR_DB_PASSWORD", "Database/Password");
    if (!password.isEmpty())
        conninfo += " password=" + conninfoValue(password);
    Database1->setConnectInfo(conninfo);
    Database1->afterConnect = [this](Database& db) { Database1AfterConnect(db); };

    siLangDispatcher_Main = new platform::ui::TranslationDispatcher(this);
    siLangDispatcher_Main->setObjectName("siLangDispatcher_Main");

    cxLocalizer = new ToolkitTranslator(this);
    cxLocalizer->setObjectName("cxLocalizer");

    // A failing creation handler is reported like any other failure and the start goes on.
    platform::ui::Application::instance()->dispatch([this] { DataModuleCreate(this); });

    // Qt's texts follow the session's language, which DBSync sets.
    selectToolkitLanguage(siLangDispatcher_Main->activeLanguage());
    connect(siLangDispatcher_Main, &platform::ui::TranslationDispatcher::languageChanged, this,
            [this](int language) { selectToolkitLanguage(language); });
}

TDataModule_Library::~TDataModule_Library() {
    if (m_localizerInstalled && QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(cxLocalizer);
}

QString TDataModule_Library::designTimeParams() {
    // Only what keeps a meaning on this database interface: no row limit, numbers as
    // floating-point values, statements outside an explicit transaction committed at once.
    const QStringList lines = {
        "SERVER NAME=" + serverName(),
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE DIR=",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "USER NAME=" + userName(),
        "DEFAULT COMPANY=1",
    };
    return lines.join("\r\n") + "\r\n";
}

void TDataModule_Library::Database1AfterConnect(Database& sender) {
    // PostgreSQL checks the membership of the role; no role password travels.
    sender.execSql("SET ROLE orvik_user");
    sender.execSql("SELECT orvik.set_nls_parameters()");
    double empresa = 1;
    if (!readNumber(sender.param("DEFAULT COMPANY"), empresa))
        empresa = 1;
    sender.execSql("SELECT pkg_orvik.set_empresa(:empresa)", {empresa});
}

void TDataModule_Library::DataModuleCreate(QObject*) {
    // The host program's folder, not the library's: the file ships with the host.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini");
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->loadFromFile(path);
    cxLocalizer->setLanguageIndex(1);
    m_localizerInstalled = QCoreApplication::installTranslator(cxLocalizer);
}

void TDataModule_Library::selectToolkitLanguage(int language) {
    using platform::ui::TranslationDispatcher;
    const char* catalogue = language == TranslationDispatcher::Spanish   ? "qtbase_es.qm"
                            : language == TranslationDispatcher::English ? "qtbase_en.qm"
                                                                         : "qtbase_pt_BR.qm";
    platform::ui::Application::instance()->installToolkitTranslation(
        QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(catalogue));
    // Qt asks the translator installed last first, and the library's own file goes before
    // Qt's catalogue.
    if (m_localizerInstalled) {
        QCoreApplication::removeTranslator(cxLocalizer);
        QCoreApplication::installTranslator(cxLocalizer);
    }
}

void TDataModule_Library::readMessagePatterns() {
    Statement q({QStringLiteral("select padrao, mensagem, sqlstate"),
                 QStringLiteral("  from pkg_erro.padrao_mensagem"),
                 QStringLiteral(" order by ordem")});
    q->open();
    const auto text = [&q](const char* name) -> std::optional<QString> {
        const platform::data::Field& field = q->fieldByName(QString::fromLatin1(name));
        return field.isNull() ? std::nullopt : std::optional<QString>(field.asString());
    };
    QList<message_patterns::MessagePattern> rows;
    for (q->first(); !q->eof(); q->next())
        rows.append({text("padrao"), q->fieldByName(QStringLiteral("mensagem")).asString(),
                     text("sqlstate")});
    m_messagePatterns = rows;
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    Statement q({QStringLiteral("SELECT PKG_ORVIK.SET_EMPRESA(:empresa)")});
    q->setParam("empresa", codigo_empresa);
    q->execSql();
}
