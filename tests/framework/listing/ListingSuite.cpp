/*
 * Prepares the listing fixture: the library with session company 901, and a four-row listing_row
 * table built once per suite. The logo is cleared before each test, and helpers open the rows,
 * store a logo and run external tools.
 */
#include "tests/framework/listing/ListingSuite.h"

#include "platform/data/Query.h"

#include <QBuffer>
#include <QProcess>

void ListingSuite::SetUpTestSuite() {
    // The company must match the codigo_empresa 901 that setLogo updates.
    setUpLibrary({.company = 901});
    run(QStringLiteral("CREATE TABLE public.listing_row (codigo integer, nome varchar(40), "
                       "valor numeric(12,2), emissao timestamp(0), obs varchar(60))"));
    // Row 3 has a zero valor and row 4 a null emissao and an eight-digit valor, so the listings
    // meet empty and large values.
    run(QStringLiteral("INSERT INTO public.listing_row VALUES "
                       "(1, 'Caixa geral', 1500.25, '2026-03-01 00:00:00', 'primeira'),"
                       "(2, 'Bancos conta movimento', 98.5, '2026-03-02 10:30:00', 'segunda'),"
                       "(3, 'Clientes nacionais', 0, '2026-03-03 00:00:00', 'terceira'),"
                       "(4, 'Fornecedores', 12345678.9, NULL, 'quarta')"));
}

void ListingSuite::SetUp() {
    LibrarySuite::SetUp();
    // Clears any logo a previous test stored, so every test starts without one.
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
    // A null picture sets the column to NULL instead of writing empty PNG data.
    if (picture.isNull()) {
        run(QStringLiteral("UPDATE orvik_fis.empresa SET logotipo = NULL "
                           "WHERE codigo_empresa = 901"));
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG bytes travel as hex text in the statement and are turned back into bytes by decode
    // on the server.
    picture.save(&buffer, "PNG");
    run(QStringLiteral("UPDATE orvik_fis.empresa SET logotipo = decode('%1', 'hex') "
                       "WHERE codigo_empresa = 901")
            .arg(QString::fromLatin1(bytes.toHex())));
}

QString ListingSuite::runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 s; a timeout or non-zero exit records a test failure with the tool's stderr
    // and returns an empty string, so the caller's text checks fail as well.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
