#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReportSamples.h"
#include "platform/report/Layout.h"
#include "platform/report/Printout.h"
#include "platform/report/ReportError.h"

using namespace platform::report;
using reporttest::runTool;

namespace {

QString pdfText(const QString& path) {
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
}

QString pdfInfo(const QString& path, const QString& key) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

Printout inconsistencyPrintout(int rowCount) {
    Report report = reporttest::inconsistencyReport();
    report.pageHeader().findAs<Label>("pplbPeriodo")->text =
        QStringLiteral("09/03/2026 a 09/03/2026");
    VectorRowSource rows = reporttest::inconsistencyRows(rowCount, reporttest::longErrorText());
    return Printout::fromReport(report, rows);
}

} // namespace

TEST(ReportPdf, holdsEveryTextWithItsAccentsAndTheWholeLongDescription) {
    QTemporaryDir dir;
    const QString path = dir.filePath("inconsistencias.pdf");
    const Printout printout = inconsistencyPrintout(4);
    printout.exportPdf(path);
    const QString text = pdfText(path);
    const QString words = reporttest::simplified(text);

    for (const char* expected :
         {"Relação Inconsistências Contabilização", "Empresa:", "<Todas>",
          "Período:", "09/03/2026 a 09/03/2026", "Espécie", "Descrição", "Lançamento", "Histórico",
          "Inconsistência", "parametrização", "nota fiscal", "verifique", "Emissão:", "09/03/2026",
          "Pag.:", "Orvik - Sistemas Corporativos - RB"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected;

    // Every wrapped line of the description is in the PDF, each on a line of its own after
    // the row's other columns, down to its last words.
    int memoLines = 0;
    for (const TextItem& item : printout.document().pages.at(0).texts) {
        if (item.name != "memo" || item.text == "Conta sem parametrização")
            continue;
        ++memoLines;
        EXPECT_TRUE(text.contains(item.text)) << item.text.toStdString();
    }
    EXPECT_GE(memoLines, 2 * 4);
    EXPECT_TRUE(words.contains("Fim da descrição."));
    // The report face is embedded, so the PDF reads the same on any machine.
    const QString fonts = runTool(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QRegularExpression("LiberationSans\\S*\\s.*\\syes\\s")))
        << fonts.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("1\\s+09/03/2026\\s+1000\\s+Lançamento\\s+NF "
                                                 "500\\s+Inconsistência na contabilização")));
}

TEST(ReportPdf, pageSizeFollowsTheOrientation) {
    struct Case {
        PageSetup::Orientation orientation;
        const char* size;
    };
    // Qt writes the media box in whole points: 595 x 842 for A4.
    const Case cases[] = {{PageSetup::Orientation::Portrait, "595 x 842 pts (A4)"},
                          {PageSetup::Orientation::Landscape, "842 x 595 pts (A4)"}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Report report = reporttest::inconsistencyReport();
        report.pageSetup().setOrientation(c.orientation);
        VectorRowSource rows = reporttest::inconsistencyRows(200, reporttest::longErrorText());
        const Printout printout = Printout::fromReport(report, rows);
        const QString path = dir.filePath("orientation.pdf");
        printout.exportPdf(path);
        EXPECT_EQ(pdfInfo(path, "Page size"), QString::fromLatin1(c.size));
        EXPECT_EQ(pdfInfo(path, "Pages").toInt(), printout.pageCount());
        EXPECT_GT(printout.pageCount(), 1);
        // The last page's number is the last thing its footer says.
        const QString lastPage =
            runTool("pdftotext", {"-layout", "-f", QString::number(printout.pageCount()), "-l",
                                  QString::number(printout.pageCount()), path, "-"});
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("Pag\\.:\\s+%1\\s*$").arg(printout.pageCount()))
                .match(lastPage.trimmed())
                .hasMatch())
            << lastPage.right(200).toStdString();
    }
}

TEST(ReportPdf, fileThatCannotBeWrittenIsAnError) {
    const Printout printout = inconsistencyPrintout(1);
    EXPECT_THROW(printout.exportPdf("/nonexistent-folder/report.pdf"), ReportError);
}

TEST(ReportPrint, printsThePrinterPageRangeOnTheReportSheet) {
    Report report = reporttest::inconsistencyReport();
    report.pageSetup().setOrientation(PageSetup::Orientation::Landscape);
    VectorRowSource rows = reporttest::inconsistencyRows(150, reporttest::longErrorText());
    const Printout printout = Printout::fromReport(report, rows);
    ASSERT_GE(printout.pageCount(), 3);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setFromTo(2, 3);
    printout.print(printer);

    const QString path = dir.filePath("printed.pdf");
    EXPECT_EQ(pdfInfo(path, "Pages"), "2");
    EXPECT_EQ(pdfInfo(path, "Page size"), "842 x 595 pts (A4)");
    const QString first = runTool("pdftotext", {"-layout", "-l", "1", path, "-"});
    EXPECT_TRUE(QRegularExpression("Pag\\.:\\s+2\\s*$").match(first.trimmed()).hasMatch());
}

TEST(ReportImage, pageRendersWithHeaderLinesAndText) {
    const Printout printout = inconsistencyPrintout(12);
    const QImage image = printout.renderPage(0, 150);
    ASSERT_EQ(image.size(), QSize(1240, 1754));
    const QString dirPath = qEnvironmentVariable("RAVENMOOR_BINARY_DIR", QDir::tempPath());
    image.save(dirPath + "/report_page.png");

    auto darkPixelsIn = [&](const QRectF& mm) {
        const double scale = 150 / 25.4;
        int dark = 0;
        for (int y = int(mm.top() * scale); y < int(mm.bottom() * scale); ++y)
            for (int x = int(mm.left() * scale); x < int(mm.right() * scale); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    // Title at the right of the header, the rule under it across the page, nothing in the
    // left margin, and ink in the footer.
    EXPECT_GT(darkPixelsIn({110, 7, 96, 8}), 200);
    EXPECT_EQ(darkPixelsIn({20, 7, 60, 8}), 0);
    EXPECT_GT(darkPixelsIn({10, 16.1, 190, 0.6}), 190 * 150 / 25.4 / 2);
    EXPECT_EQ(darkPixelsIn({0, 0, 6, 297}), 0);
    EXPECT_GT(darkPixelsIn({6.35, 297 - 19.05 - 5, 200, 5}), 100);
}

TEST(ReportImage, picturesAndShapesLandOnTheirBoxes) {
    QImage logo(40, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Report report;
    report.setPageSetup(PageSetup(PageSetup::Orientation::Portrait, QMarginsF(10, 10, 10, 10)));
    report.pageHeader().setHeight(30);
    // Stretched into 40 x 20 mm, and kept at 4:1 and centred in another 40 x 20 mm box.
    report.pageHeader().add(Image(logo, {0, 0, 40, 20}));
    report.pageHeader().add(Image(logo, {50, 0, 40, 20}, true));
    report.pageHeader().add(Image(QImage(), {100, 0, 40, 20}));
    report.pageHeader().add(Shape({0, 22, 190, 6}, QColor(192, 192, 192), 0));
    VectorRowSource rows;
    const QImage image = Printout::fromReport(report, rows).renderPage(0, 100);

    auto at = [&](double xMm, double yMm) {
        return QColor(image.pixel(int(xMm * 100 / 25.4), int(yMm * 100 / 25.4)));
    };
    EXPECT_EQ(at(12, 12), QColor(Qt::red));
    EXPECT_EQ(at(48, 28), QColor(Qt::red));
    EXPECT_EQ(at(51, 11), QColor(Qt::white));
    EXPECT_EQ(at(70, 20), QColor(Qt::red));
    EXPECT_EQ(at(70, 29), QColor(Qt::white));
    EXPECT_EQ(at(120, 20), QColor(Qt::white));
    EXPECT_EQ(at(100, 35), QColor(192, 192, 192));
    EXPECT_EQ(at(100, 39), QColor(Qt::white));
}
