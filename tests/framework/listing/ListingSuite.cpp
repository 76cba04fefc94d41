#include "tests/framework/listing/ListingSuite.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTimer>

platform::ui::Application* ListingSuite::s_application = nullptr;

void ListingSuite::SetUpTestSuite() {
    DatabaseSuite::SetUpTestSuite();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    run(QStringLiteral("INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) "
                       "VALUES (901, 'Orvik Teste Ltda')"));
    run(QStringLiteral("CREATE TABLE public.listing_row (codigo integer, nome varchar(40), "
                       "valor numeric(12,2), emissao timestamp(0), obs varchar(60))"));
    run(QStringLiteral("INSERT INTO public.listing_row VALUES "
                       "(1, 'Caixa geral', 1500.25, '2026-03-01 00:00:00', 'primeira'),"
                       "(2, 'Bancos conta movimento', 98.5, '2026-03-02 10:30:00', 'segunda'),"
                       "(3, 'Clientes nacionais', 0, '2026-03-03 00:00:00', 'terceira'),"
                       "(4, 'Fornecedores', 12345678.9, NULL, 'quarta')"));
    s_application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(s_application->owner());
    DataModule_Library->Database1->attach(s_conn);
    DataModule_Library->SetEmpresa(901);
}

void ListingSuite::TearDownTestSuite() {
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete s_application;
    s_application = nullptr;
    DatabaseSuite::TearDownTestSuite();
}

void ListingSuite::SetUp() {
    s_application->dialogs().clearRecords();
    s_application->dialogs().setResponder(
        [](const platform::ui::MessageRecord&) { return platform::ui::Button::Ok; });
    setLogo(QImage());
}

std::unique_ptr<platform::data::Query> ListingSuite::openRows() {
    auto query = std::make_unique<platform::data::Query>();
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->setSql(QStringLiteral("SELECT codigo, nome, valor, emissao, obs "
                                 "FROM public.listing_row ORDER BY codigo"));
    query->open();
    return query;
}

void ListingSuite::setLogo(const QImage& picture) {
    if (picture.isNull()) {
        run(QStringLiteral("UPDATE orvik_fis.empresa SET logotipo = NULL "
                           "WHERE codigo_empresa = 901"));
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    run(QStringLiteral("UPDATE orvik_fis.empresa SET logotipo = decode('%1', 'hex') "
                       "WHERE codigo_empresa = 901")
            .arg(QString::fromLatin1(bytes.toHex())));
}

void ListingSuite::whenShown(std::function<void()> steps) {
    QTimer::singleShot(0, qApp, std::move(steps));
}

QString ListingSuite::scratchFile(const QString& name) {
    const QString dir =
        qEnvironmentVariable("RAVENMOOR_BINARY_DIR", QDir::tempPath()) + "/listing-output";
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    QFile::remove(path);
    return path;
}

QString ListingSuite::runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
