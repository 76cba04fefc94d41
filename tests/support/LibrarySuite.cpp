#include "tests/support/LibrarySuite.h"

#include "framework/forms/TF_Erro.h"
#include "framework/library/LibraryShell.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

namespace testsupport {

namespace {

MessageResponder& responder() {
    static MessageResponder instance;
    return instance;
}

} // namespace

platform::ui::Application* LibrarySuite::s_application = nullptr;
QLocale LibrarySuite::s_savedLocale;

void LibrarySuite::setUpLibrary(const LibraryOptions& options) {
    DatabaseSuite::SetUpTestSuite();
    // Numbers and dates show as on the users' machines.
    s_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (options.company != 0)
        exec(s_conn, QStringLiteral("INSERT INTO orvik_fis.empresa (codigo_empresa, "
                                    "razao_social) VALUES (%1, '%2')")
                         .arg(options.company)
                         .arg(QString(options.companyName).replace('\'', "''")));
    s_application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(s_application->owner());
    writeSessionRows(s_conn, options.language, options.company != 0 ? options.company : 1);
    library_shell::dbSync(s_conn);
    if (options.company != 0)
        DataModule_Library->SetEmpresa(options.company);
    if (options.errorDialog)
        s_application->createForm(F_Erro);
    responder().install(s_application->dialogs());
}

void LibrarySuite::TearDownTestSuite() {
    if (F_Erro != nullptr)
        F_Erro->release();
    F_Erro = nullptr;
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete s_application;
    s_application = nullptr;
    QLocale::setDefault(s_savedLocale);
    DatabaseSuite::TearDownTestSuite();
}

void LibrarySuite::SetUp() {
    responder().install(s_application->dialogs());
}

void LibrarySuite::TearDown() {
    const QStringList unused = responder().unusedAnswers();
    EXPECT_TRUE(unused.isEmpty()) << "answers left unused: " << unused.join(", ").toStdString();
    responder().clearAnswers();
}

void LibrarySuite::answer(const QList<Answer>& answers) {
    responder().answer(answers);
}

QList<platform::ui::MessageRecord> LibrarySuite::boxes() {
    return s_application->dialogs().records();
}

QStringList LibrarySuite::boxTexts() {
    QStringList out;
    for (const auto& r : s_application->dialogs().records())
        out << r.text;
    return out;
}

QString LibrarySuite::failureOf(const QString& statement) {
    platform::data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(statement);
    try {
        query.execSql();
    } catch (const platform::data::DatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "the statement did not fail: " << statement.toStdString();
    return {};
}

} // namespace testsupport
