#include "ReportSamples.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace platform::report;

namespace reporttest {

Report inconsistencyReport() {
    Report report;
    report.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    report.setPageSetup(
        PageSetup(PageSetup::Orientation::Portrait, QMarginsF(6.35, 6.35, 6.35, 19.05)));
    report.setPrintTime(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 30)));

    Band& header = report.pageHeader();
    header.setHeight(38.1);
    header
        .add(Label(QStringLiteral("Relação Inconsistências Contabilização"),
                   {99.7, 2.0, 97.1, 0.0}))
        .withFont(14, true)
        .aligned(Qt::AlignRight);
    header.add(Line::horizontal(0.3, 10.0, 196.8, 0.4));
    header.add(Label(QStringLiteral("Empresa:"), {0.8, 13.0, 0.0, 0.0})).withFont(9, false, true);
    header.add(Label(QStringLiteral("<Todas>"), {15.6, 13.0, 113.2, 0.0}))
        .named(QStringLiteral("pplbEmpresa"))
        .withFont(9, false, true);
    header.add(Label(QStringLiteral("Período:"), {2.1, 18.0, 0.0, 0.0})).withFont(9, false, true);
    header.add(Label(QString(), {15.6, 18.0, 67.7, 0.0}))
        .named(QStringLiteral("pplbPeriodo"))
        .withFont(9, false, true);
    header.add(Line::horizontal(0.3, 30.5, 196.8));
    const QStringList titles{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    const double lefts[] = {0.8, 13.2, 40.2, 49.5, 86.5, 108.0};
    for (int i = 0; i < titles.size(); ++i)
        header.add(Label(titles[i], {lefts[i], 32.0, 0.0, 0.0})).withFont(8);
    header.add(Line::horizontal(0.3, 36.5, 196.8));

    Band& detail = report.detail();
    detail.setHeight(3.7);
    detail.add(FieldText(QStringLiteral("CODIGO_EMPRESA"), {0.5, 0.0, 11.1, 3.7}))
        .withFont(8)
        .aligned(Qt::AlignRight);
    detail.add(FieldText(QStringLiteral("DATA"), {13.2, 0.0, 16.9, 3.7})).withFont(8);
    detail.add(FieldText(QStringLiteral("CHAVE"), {31.0, 0.0, 17.5, 3.7}))
        .withFont(8)
        .aligned(Qt::AlignRight);
    detail.add(FieldText(QStringLiteral("ESPECIE"), {49.2, 0.0, 36.0, 3.7})).withFont(8);
    detail.add(FieldText(QStringLiteral("DOCUMENTO"), {86.5, 0.0, 20.6, 3.7})).withFont(8);
    detail.add(FieldText(QStringLiteral("DESCRICAO_ERRO"), {108.0, 0.0, 85.5, 3.7}))
        .named(QStringLiteral("memo"))
        .withFont(8)
        .wrapped();

    Band& footer = report.pageFooter();
    footer.setHeight(5.0);
    footer.add(Line::horizontal(0.0, 0.0, 197.1));
    footer.add(Label(QStringLiteral("Orvik - Sistemas Corporativos - RB"), {0.0, 1.0, 0.0, 0.0}))
        .withFont(9);
    footer.add(Label(QStringLiteral("Emissão:"), {138.4, 1.0, 0.0, 0.0})).withFont(9);
    footer.add(SystemText::date({153.7, 1.0, 22.0, 0.0})).withFont(9);
    footer.add(Label(QStringLiteral("Pag.:"), {178.9, 1.0, 0.0, 0.0})).withFont(9);
    footer.add(SystemText::pageNumber({186.0, 1.0, 11.0, 0.0}))
        .named(QStringLiteral("pageNumber"))
        .withFont(9)
        .aligned(Qt::AlignRight);
    return report;
}

QString longErrorText() {
    return QStringLiteral(
        "Inconsistência na contabilização do Lançamento: o Histórico padrão informado não "
        "existe para a empresa, a conta contábil de débito está inativa desde a última "
        "revisão do plano de contas e a conta de crédito exige centro de custo, que não foi "
        "informado na nota fiscal de entrada; verifique a parametrização da operação e a "
        "situação da conta antes de repetir a integração. Fim da descrição.");
}

VectorRowSource inconsistencyRows(int count, const QString& longText) {
    VectorRowSource rows(
        {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}, {});
    for (int i = 0; i < count; ++i) {
        rows.addRow({QString::number(1 + i % 3), QStringLiteral("09/03/2026"),
                     QString::number(1000 + i), QStringLiteral("Lançamento"),
                     QStringLiteral("NF %1").arg(500 + i),
                     i % 3 == 0 ? longText : QStringLiteral("Conta sem parametrização")});
    }
    return rows;
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString()
                      << " did not run: " << process.errorString().toStdString();
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString simplified(const QString& text) {
    return text.simplified();
}

} // namespace reporttest
