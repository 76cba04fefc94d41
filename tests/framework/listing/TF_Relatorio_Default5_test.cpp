/*
 * Checks the printout of a report template: one page even without rows, its fixed texts and page
 * setup, and the company logo placed in the QRImage1 box. CarregaLogotipo reads the logo the
 * fixture's setLogo provides and sets QRImage1's tag to 1 once it has tried, so later prints of
 * the same report keep the picture already loaded. A disabled image, or one whose tag is already
 * 1, is left unloaded. The helpers read the laid-out page back: images by name and texts in page
 * order.
 */
#include "tests/framework/listing/ListingSuite.h"

#include "framework/listing/TF_Relatorio_Default5.h"
#include "platform/report/ReportError.h"

#include <QColor>
#include <QImage>

namespace report = platform::report;

namespace {

// A solid colour, so any single pixel, such as (5, 5), tells which logo reached the page.
QImage logoPicture(const QColor& color) {
    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// Returns the first image with that name, or nullptr; the pointer points into page.images and is
// valid only while the printout lives.
const report::ImageItem* findImage(const report::LaidOutPage& page, const QString& name) {
    for (const report::ImageItem& item : page.images) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

// Every text item in page order, duplicates kept, for contains() checks.
QStringList texts(const report::LaidOutPage& page) {
    QStringList out;
    for (const report::TextItem& item : page.texts)
        out << item.text;
    return out;
}

} // namespace

class TF_Relatorio_Default5Test : public ListingSuite {};

TEST_F(TF_Relatorio_Default5Test, PrintsTheTemplatePageWithItsFixedTexts) {
    TF_Relatorio_Default5 relatorio(nullptr);
    const report::Printout printout = relatorio.printout();

    ASSERT_EQ(printout.pageCount(), 1); // printed although it has no rows
    EXPECT_EQ(printout.document().title, QStringLiteral("Visualização"));
    const report::PageSetup& setup = printout.document().pageSetup;
    EXPECT_EQ(setup.orientation(), report::PageSetup::Orientation::Portrait);
    EXPECT_EQ(setup.margins(), QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(relatorio.bandWidth(), 718);

    const QStringList shown = texts(printout.document().pages.front());
    for (const QString& expected :
         {QStringLiteral("Título do Relatório"), QStringLiteral(" ORVIK - Sistemas Corporativos"),
          QStringLiteral("Emissão:"), QStringLiteral("Página:"), QStringLiteral("1")}) {
        EXPECT_TRUE(shown.contains(expected)) << expected.toStdString();
    }
    // The header line sits at the foot of the header, the footer line on top of the footer.
    ASSERT_EQ(printout.document().pages.front().lines.size(), 2u);
}

TEST_F(TF_Relatorio_Default5Test, PrintsTheCompanyLogoStretchedIntoItsBox) {
    setLogo(logoPicture(Qt::red));
    TF_Relatorio_Default5 relatorio(nullptr);
    const report::Printout printout = relatorio.printout();

    const report::ImageItem* logo = findImage(printout.document().pages.front(), "QRImage1");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(logo->keepAspect);
    // 145 x 47 pixels at (4, 2) of the header, which starts at the top margin.
    EXPECT_NEAR(logo->rect.left(), 10.0 + 4 * 25.4 / 96, 0.01);
    // Pixels convert at 96 per inch: top = 10 mm margin + 2 × 25.4 / 96 ≈ 10.53 mm, and left
    // likewise 10 + 1.06 ≈ 11.06 mm.
    EXPECT_NEAR(logo->rect.top(), 10.0 + 2 * 25.4 / 96, 0.01);
    // The 60 × 20 picture is stretched, not kept in proportion, to 145 × 25.4 / 96 ≈ 38.36 mm by
    // 47 × 25.4 / 96 ≈ 12.43 mm.
    EXPECT_NEAR(logo->rect.width(), 145 * 25.4 / 96, 0.01);
    EXPECT_NEAR(logo->rect.height(), 47 * 25.4 / 96, 0.01);
}

TEST_F(TF_Relatorio_Default5Test, CompanyWithoutLogoPrintsAnEmptyLogoBox) {
    TF_Relatorio_Default5 relatorio(nullptr);
    const report::Printout printout = relatorio.printout();
    EXPECT_EQ(findImage(printout.document().pages.front(), "QRImage1"), nullptr);
    // No picture was printed, yet the tag is 1: the load was tried and is not repeated.
    EXPECT_EQ(relatorio.QRImage1->tag(), 1);
}

TEST_F(TF_Relatorio_Default5Test, ReadsTheLogoOncePerReport) {
    setLogo(logoPicture(Qt::blue));
    TF_Relatorio_Default5 relatorio(nullptr);
    relatorio.printout();
    // A second print of the same report does not go back to the database.
    setLogo(logoPicture(Qt::green));
    bool print = true;
    // Runs the before-print handlers by hand, as a second print would; with the tag already 1 the
    // green logo set above is not read, and print stays true.
    relatorio.QRBand2BeforePrint(relatorio.QRBand2, print);
    relatorio.QuickRepBeforePrint(&relatorio, print);
    const report::Printout again = relatorio.printout();
    EXPECT_TRUE(print);
    const report::ImageItem* logo = findImage(again.document().pages.front(), "QRImage1");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image.pixelColor(5, 5), QColor(Qt::blue));

    // A new report reads the current logo.
    TF_Relatorio_Default5 fresh(nullptr);
    // A new instance starts with tag 0, so it reads the logo set last.
    const report::Printout freshPrintout = fresh.printout();
    const report::ImageItem* current =
        findImage(freshPrintout.document().pages.front(), "QRImage1");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->image.pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(TF_Relatorio_Default5Test, DisabledOrMarkedImageIsNotLoaded) {
    setLogo(logoPicture(Qt::red));
    TF_Relatorio_Default5 disabled(nullptr);
    disabled.QRImage1->setEnabled(false);
    // A disabled image is skipped entirely: no picture, and the tag stays 0, unlike the no-logo
    // case.
    disabled.CarregaLogotipo();
    EXPECT_EQ(disabled.QRImage1->tag(), 0);
    EXPECT_TRUE(disabled.QRImage1->picture().isNull());

    TF_Relatorio_Default5 marked(nullptr);
    marked.QRImage1->setTag(1);
    // A tag already 1 means the load has run, so nothing is read.
    marked.CarregaLogotipo();
    EXPECT_TRUE(marked.QRImage1->picture().isNull());
}
