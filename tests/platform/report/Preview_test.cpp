#include <QAction>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReportSamples.h"
#include "platform/report/Preview.h"

using namespace platform::report;

namespace {

Printout samplePrintout(PageSetup::Orientation orientation, int rowCount) {
    Report report = reporttest::inconsistencyReport();
    report.pageSetup().setOrientation(orientation);
    VectorRowSource rows = reporttest::inconsistencyRows(rowCount, reporttest::longErrorText());
    return Printout::fromReport(report, rows);
}

} // namespace

TEST(ReportPreview, showsEveryPageOnTheReportSheet) {
    const Printout printout = samplePrintout(PageSetup::Orientation::Landscape, 120);
    ASSERT_GT(printout.pageCount(), 1);
    Preview preview(printout);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Relação Inconsistências Contabilização"));
    EXPECT_EQ(preview.printer()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(preview.printer()->fullPage());
    ASSERT_NE(preview.previewWidget(), nullptr);
    preview.previewWidget()->updatePreview();
    EXPECT_EQ(preview.previewWidget()->pageCount(), printout.pageCount());
    EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
}

TEST(ReportPreview, saveAsPdfWritesTheChosenFileOrNothingWhenCancelled) {
    QTemporaryDir dir;
    const QString path = dir.filePath("preview.pdf");
    Preview preview(samplePrintout(PageSetup::Orientation::Portrait, 5));
    QStringList errors;
    preview.setErrorHandler([&](QWidget*, const QString& message) { errors << message; });

    QString answer;
    preview.setFileNameProvider([&](QWidget* parent) {
        EXPECT_EQ(parent, &preview);
        return answer;
    });
    ASSERT_NE(preview.saveAsPdfAction(), nullptr);
    EXPECT_EQ(preview.saveAsPdfAction()->text(), QStringLiteral("Salvar como PDF"));

    preview.saveAsPdfAction()->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));

    answer = path;
    preview.saveAsPdfAction()->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(reporttest::runTool("pdftotext", {path, "-"}).contains("Lançamento"));
    EXPECT_TRUE(errors.isEmpty());

    answer = "/nonexistent-folder/preview.pdf";
    EXPECT_FALSE(preview.saveAsPdf());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("/nonexistent-folder/preview.pdf"));
}
