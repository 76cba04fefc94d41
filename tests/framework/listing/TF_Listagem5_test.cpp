/*
 * Tests TF_Listagem5, which lays a grid's columns out as a banded report through CriaRelatorio,
 * and printListing, which builds a listing, previews it and frees it. The grid may be a DBGrid,
 * GridTableView or BandedGridTableView. placedColumns reads back the layout by pairing the header
 * label and detail text at each index and checking they agree. Tests compare the lefts, widths,
 * orientation and footer positions, and check PDF output with poppler tools. SetUp gives each test
 * a fresh query over listing_row, bound to m_source, with valor formatted ",0.00".
 */
#include "tests/framework/listing/ListingSuite.h"

#include "framework/listing/TF_Listagem5.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/report/Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/BandedGridTableView.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>

namespace report = platform::report;
using platform::data::DataSource;
using platform::data::Query;
using platform::ui::BandedGridTableView;
using platform::ui::DBGrid;
using platform::ui::DBGridColumn;
using platform::ui::GridTableView;

namespace {

// Left edge and width of each header label and data text the listing placed.
struct Placed {
    int left;
    int width;
    QString caption;
    QString field;
    Qt::Alignment alignment;
};

// Header labels and detail texts are matched by index, so the check assumes both bands hold one
// printable per listed column in the same order.
std::vector<Placed> placedColumns(const TF_Listagem5& listing) {
    std::vector<Placed> out;
    const QList<ReportPrintable*> labels = listing.ColumnHeaderBand1->printables();
    const QList<ReportPrintable*> data = listing.DetailBand1->printables();
    EXPECT_EQ(labels.size(), data.size());
    // Stops at the shorter list after flagging a size mismatch, so one mismatch does not also
    // index past the end.
    for (int i = 0; i < labels.size() && i < data.size(); ++i) {
        EXPECT_EQ(labels[i]->left(), data[i]->left());
        EXPECT_EQ(labels[i]->width(), data[i]->width());
        EXPECT_EQ(labels[i]->alignment(), data[i]->alignment());
        EXPECT_TRUE(labels[i]->isBold());
        out.push_back({data[i]->left(), data[i]->width(), labels[i]->caption(),
                       data[i]->dataField(), data[i]->alignment()});
    }
    return out;
}

std::vector<int> lefts(const TF_Listagem5& listing) {
    std::vector<int> out;
    for (const Placed& p : placedColumns(listing))
        out.push_back(p.left);
    return out;
}

// Field names cycle after five (index 5 is codigo again) and titles are 1-based: widths {100, 250}
// give "Coluna 1" over codigo and "Coluna 2" over nome.
QList<DBGridColumn> gridColumns(const std::vector<int>& widths) {
    static const char* const fields[] = {"codigo", "nome", "valor", "emissao", "obs"};
    QList<DBGridColumn> columns;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        DBGridColumn column;
        column.fieldName = QString::fromLatin1(fields[i % 5]);
        column.title = QStringLiteral("Coluna %1").arg(i + 1);
        column.width = widths[i];
        columns << column;
    }
    return columns;
}

// Looks the footer printable up by object name, so it reads the position after any shift
// CriaRelatorio applied.
int footerLeft(const TF_Listagem5& listing, const char* name) {
    return listing.findChild<ReportPrintable*>(QString::fromLatin1(name))->left();
}

// Returns the first text item whose text matches exactly, or nullptr when the page has none.
const report::TextItem* findText(const report::LaidOutPage& page, const QString& text) {
    for (const report::TextItem& item : page.texts) {
        if (item.text == text)
            return &item;
    }
    return nullptr;
}

// The preview is a top-level window; only a visible one counts, so one left hidden from an earlier
// listing is ignored.
report::Preview* shownPreview() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<report::Preview*>(widget);
            preview && preview->isVisible())
            return preview;
    }
    return nullptr;
}

} // namespace

class TF_Listagem5Test : public ListingSuite {
protected:
    void SetUp() override {
        ListingSuite::SetUp();
        m_rows = openRows();
        // The ",0.00" format gives valor thousands separators and two decimals, which the PDF and
        // layout checks rely on.
        m_rows->fieldByName("valor").setDisplayFormat(QStringLiteral(",0.00"));
        m_source.setDataSet(m_rows.get());
    }

    // A plain grid over the rows with columns of these widths (the fields repeat after five).
    std::unique_ptr<DBGrid> grid(const std::vector<int>& widths) {
        auto g = std::make_unique<DBGrid>();
        g->setDataSource(&m_source);
        g->setColumns(gridColumns(widths));
        return g;
    }

    std::unique_ptr<Query> m_rows;
    DataSource m_source;
};

TEST_F(TF_Listagem5Test, PlacesColumnsSideBySideAndTurnsThePageOnce) {
    // Each column starts 10 past the previous one's right edge, the first at 1: 1+100+10 = 111,
    // 111+250+10 = 371, 371+300+10 = 681.
    auto g = grid({100, 250, 300, 200});
    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(g.get());

    const std::vector<Placed> placed = placedColumns(listing);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(lefts(listing), (std::vector<int>{1, 111, 371, 681}));
    EXPECT_EQ(placed[2].left + placed[2].width, 671);
    EXPECT_EQ(placed[1].caption, QStringLiteral("Coluna 2"));
    EXPECT_EQ(placed[1].field, QStringLiteral("nome"));

    // The fourth column would end at 881 > 718: the page turned and the bands widened.
    EXPECT_EQ(listing.orientation(), report::PageSetup::Orientation::Landscape);
    // The landscape width 1046 exceeds the portrait limit 718 by 328, which is the shift the
    // footer items receive.
    EXPECT_EQ(listing.DetailBand1->width(), 1046);
    EXPECT_EQ(listing.ColumnHeaderBand1->width(), 1046);
    EXPECT_EQ(listing.QRBand4->width(), 1046);
    EXPECT_EQ(footerLeft(listing, "QRLabel5"), 393 + 328);
    EXPECT_EQ(footerLeft(listing, "QRSysData1"), 451 + 328);
    EXPECT_EQ(footerLeft(listing, "QRLabel6"), 624 + 328);
    // The first label stays at 0; only the footer items move.
    EXPECT_EQ(listing.QRLabel4->left(), 0);
}

TEST_F(TF_Listagem5Test, LeavesOutColumnsThatDoNotFitTheLandscapePage) {
    struct Case {
        std::vector<int> widths;
        std::vector<int> expectedLefts;
        std::vector<int> expectedWidths;
        bool landscape;
    };
    // The limit is 718 in portrait and 1046 in landscape. In {500, 300, 400, 300, 100}, 511+300 =
    // 811 turns the page. The column at 821 with width 400 ends at 1221 and the next at 1121, so
    // both are dropped. 821+100 = 921 fits.
    const Case cases[] = {
        // Fits a portrait page exactly: right edge 718.
        {{300, 407}, {1, 311}, {300, 407}, false},
        // The second is wider than a landscape page: dropped, the third takes its place.
        {{100, 1100, 200}, {1, 111}, {100, 200}, true},
        // The second turns the page but still does not fit; the third fits in its place.
        {{700, 400, 200}, {1, 711}, {700, 200}, true},
        // After the turn, each column that does not fit is dropped, a later narrow one fits.
        {{500, 300, 400, 300, 100}, {1, 511, 821}, {500, 300, 100}, true},
        // A column wider than any page alone: nothing is listed, the page has turned.
        {{1200}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.widths));
        auto g = grid(c.widths);
        TF_Listagem5 listing(nullptr);
        listing.CriaRelatorio(g.get());
        std::vector<int> widths;
        for (const Placed& p : placedColumns(listing))
            widths.push_back(p.width);
        EXPECT_EQ(lefts(listing), c.expectedLefts);
        EXPECT_EQ(widths, c.expectedWidths);
        EXPECT_EQ(listing.orientation() == report::PageSetup::Orientation::Landscape, c.landscape);
        // The footer moved once, however many columns were dropped.
        EXPECT_EQ(footerLeft(listing, "QRLabel6"), c.landscape ? 952 : 624);
        EXPECT_EQ(footerLeft(listing, "QRSysData1"), c.landscape ? 779 : 451);
    }
}

// The test expects a plain grid to right-align only the integer and numeric fields, and both view
// kinds to right-align every field.
TEST_F(TF_Listagem5Test, AlignsColumnsByFieldTypeAndGridKind) {
    const QStringList fields{"codigo", "nome", "valor", "emissao", "obs"};
    // codigo integer, nome varchar, valor numeric, emissao timestamp, obs varchar.
    const Qt::Alignment L = Qt::AlignLeft;
    const Qt::Alignment R = Qt::AlignRight;
    const std::vector<Qt::Alignment> plain{R, L, R, L, L};
    const std::vector<Qt::Alignment> views{R, R, R, R, R};

    auto g = grid({60, 60, 60, 60, 60});
    TF_Listagem5 fromGrid(nullptr);
    fromGrid.CriaRelatorio(g.get());

    GridTableView tableView;
    BandedGridTableView bandedView;
    for (GridTableView* view : {&tableView, static_cast<GridTableView*>(&bandedView)}) {
        view->setDataSource(&m_source);
        for (const QString& field : fields)
            view->addColumn("col" + field, field, field.toUpper(), 60);
    }
    TF_Listagem5 fromView(nullptr);
    fromView.CriaRelatorio(&tableView);
    TF_Listagem5 fromBanded(nullptr);
    fromBanded.CriaRelatorio(&bandedView);

    const std::vector<Placed> a = placedColumns(fromGrid);
    const std::vector<Placed> b = placedColumns(fromView);
    const std::vector<Placed> c = placedColumns(fromBanded);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    ASSERT_EQ(c.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(fields[i].toStdString());
        EXPECT_EQ(a[i].alignment, plain[i]);
        EXPECT_EQ(b[i].alignment, views[i]);
        EXPECT_EQ(c[i].alignment, views[i]);
        EXPECT_EQ(b[i].caption, fields[i].toUpper());
        EXPECT_EQ(c[i].field, fields[i]);
    }
}

// Hidden columns still take space in the plain grid and table view (121+120 puts the third at
// 241); the banded view skips them, so Valor moves to 111.
TEST_F(TF_Listagem5Test, HiddenColumnsAreListedExceptInABandedView) {
    QList<DBGridColumn> columns = gridColumns({100, 120, 80});
    columns[1].visible = false;
    DBGrid g;
    g.setDataSource(&m_source);
    g.setColumns(columns);
    TF_Listagem5 fromGrid(nullptr);
    fromGrid.CriaRelatorio(&g);
    EXPECT_EQ(lefts(fromGrid), (std::vector<int>{1, 111, 241}));
    EXPECT_EQ(placedColumns(fromGrid)[1].width, 120);

    GridTableView tableView;
    BandedGridTableView bandedView;
    for (GridTableView* view : {&tableView, static_cast<GridTableView*>(&bandedView)}) {
        view->setDataSource(&m_source);
        view->addColumn("colCodigo", "codigo", "Código", 100);
        view->addColumn("colNome", "nome", "Nome", 120)->setVisible(false);
        view->addColumn("colValor", "valor", "Valor", 80);
    }
    TF_Listagem5 fromView(nullptr);
    fromView.CriaRelatorio(&tableView);
    EXPECT_EQ(lefts(fromView), (std::vector<int>{1, 111, 241}));

    TF_Listagem5 fromBanded(nullptr);
    fromBanded.CriaRelatorio(&bandedView);
    const std::vector<Placed> banded = placedColumns(fromBanded);
    ASSERT_EQ(banded.size(), 2u);
    EXPECT_EQ(banded[1].caption, QStringLiteral("Valor"));
    EXPECT_EQ(banded[1].left, 111);
}

// Without a data source no column is placed and the listing has no data set, yet it still prints
// its one page.
TEST_F(TF_Listagem5Test, GridWithoutDataSetGivesAListingWithoutColumns) {
    DBGrid g;
    g.setColumns(gridColumns({100, 100}));
    GridTableView tableView;
    tableView.addColumn("colCodigo", "codigo", "Código", 100);
    BandedGridTableView bandedView;
    bandedView.addColumn("colCodigo", "codigo", "Código", 100);

    TF_Listagem5 a(nullptr);
    a.CriaRelatorio(&g);
    TF_Listagem5 b(nullptr);
    b.CriaRelatorio(&tableView);
    TF_Listagem5 c(nullptr);
    c.CriaRelatorio(&bandedView);
    for (TF_Listagem5* listing : {&a, &b, &c}) {
        EXPECT_TRUE(listing->DetailBand1->printables().isEmpty());
        EXPECT_TRUE(listing->ColumnHeaderBand1->printables().isEmpty());
        EXPECT_EQ(listing->dataSet(), nullptr);
        // It still prints its page.
        EXPECT_EQ(listing->printout().pageCount(), 1);
    }
}

// Lefts are 1, 91, 351, 511, 721; the last ends at 871 > 718, so the page turns landscape, which
// pdfinfo reports as 842 x 595 pts. Numbers are expected with '.' for thousands and ',' for
// decimals. A midnight timestamp is expected as the date alone, one with a time of day with the
// time.
TEST_F(TF_Listagem5Test, WritesALandscapePdfOfAFiveColumnGrid) {
    GridTableView view;
    view.setDataSource(&m_source);
    view.addColumn("colCodigo", "codigo", "Código", 80);
    view.addColumn("colNome", "nome", "Nome da conta", 250);
    view.addColumn("colValor", "valor", "Valor", 150);
    view.addColumn("colEmissao", "emissao", "Emissão", 200);
    view.addColumn("colObs", "obs", "Observação", 150);

    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(&view);
    listing.QRLabel1->setCaption(QStringLiteral("Listagem Contas"));
    const QString pdf = scratchFile(QStringLiteral("five-columns.pdf"));
    listing.exportPdf(pdf);

    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+842 x 595 pts \\(A4\\)")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& expected :
         {QStringLiteral("Listagem Contas"), QStringLiteral("Código"),
          QStringLiteral("Nome da conta"), QStringLiteral("Observação"),
          QStringLiteral("Caixa geral"), QStringLiteral("1.500,25"),
          QStringLiteral("12.345.678,90"), QStringLiteral("02/03/2026 10:30:00"),
          QStringLiteral("01/03/2026"), QStringLiteral("quarta"),
          QStringLiteral("ORVIK - Sistemas Corporativos"), QStringLiteral("Emissão:"),
          QStringLiteral("Página:")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    }
    // Rows in the data set's order.
    EXPECT_LT(text.indexOf("Caixa geral"), text.indexOf("Fornecedores"));
}

TEST_F(TF_Listagem5Test, NumbersAreRightAlignedAndTextsLeftAlignedInTheirColumns) {
    // Lefts 1, 71, 281 and total 431 stay within 718, so the page stays portrait.
    auto g = grid({60, 200, 150});
    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(g.get());
    const report::Printout printout = listing.printout();
    ASSERT_EQ(printout.pageCount(), 1);
    EXPECT_EQ(printout.document().pageSetup.orientation(),
              report::PageSetup::Orientation::Portrait);
    const report::LaidOutPage& page = printout.document().pages.front();

    // valor: a box from x 281 to 431 pixels, right of the left margin.
    const report::TextItem* amount = findText(page, QStringLiteral("1.500,25"));
    const report::TextItem* small = findText(page, QStringLiteral("98,50"));
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(small, nullptr);
    // Layout positions are screen pixels at 96 per inch, converted to millimetres (25.4 per inch)
    // and offset by a 10 mm margin: 431 px gives about 114.04 + 10 = 124.04 mm.
    const double boxRight = 10.0 + 431 * 25.4 / 96;
    EXPECT_NEAR(amount->box.right(), boxRight, 0.01);
    EXPECT_NEAR(amount->textRect.right(), boxRight, 0.01);
    EXPECT_NEAR(small->textRect.right(), boxRight, 0.01);
    // A shorter number starts further right, which shows the right alignment is real and not a
    // wide box.
    EXPECT_GT(small->textRect.left(), amount->textRect.left());

    const report::TextItem* name = findText(page, QStringLiteral("Caixa geral"));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->textRect.left(), 10.0 + 71 * 25.4 / 96, 0.01);

    // The header of a numeric column is right-aligned with it.
    const report::TextItem* header = findText(page, QStringLiteral("Coluna 3"));
    ASSERT_NE(header, nullptr);
    EXPECT_NEAR(header->textRect.right(), boxRight, 0.01);
    EXPECT_TRUE(header->font.bold());
}

// The cursor sits on the third row (codigo 3) before printing. The callback saves a PDF from the
// preview and rejects it. Afterwards the listing is freed, the cursor is back on row 2, and the
// PDF still holds both the first and the last rows.
TEST_F(TF_Listagem5Test, PrintButtonPreviewsAndFreesTheListingWithoutMovingTheRow) {
    DBGrid g;
    g.setDataSource(&m_source);
    g.setColumns(gridColumns({60, 200, 150}));
    g.resize(500, 200);
    g.show();
    m_rows->moveTo(2);
    QApplication::processEvents();
    ASSERT_EQ(g.currentIndex().row(), 2);

    // A small logo makes the listing print its logo path as well.
    setLogo(QImage(30, 10, QImage::Format_RGB32));
    const QString pdf = scratchFile(QStringLiteral("print-button.pdf"));
    bool shown = false;
    // The callback runs once the preview is up; closing the active modal when no preview is found
    // keeps printListing from waiting forever.
    whenShown([&] {
        report::Preview* preview = shownPreview();
        if (preview == nullptr) {
            ADD_FAILURE() << "no preview";
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        shown = true;
        EXPECT_NE(F_Listagem5, nullptr);
        if (F_Listagem5 != nullptr) {
            EXPECT_EQ(F_Listagem5->parent(), s_application->owner());
            EXPECT_EQ(F_Listagem5->QRLabel1->caption(), QStringLiteral("Listagem Contas"));
        }
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->saveAsPdfAction()->text(), QStringLiteral("Salvar como PDF"));
        // The provider replaces the save dialog's answer, so the action writes straight to the
        // scratch file.
        preview->setFileNameProvider([&](QWidget*) { return pdf; });
        preview->saveAsPdfAction()->trigger();
        preview->reject();
    });
    printListing(&g, nullptr, nullptr, QStringLiteral("Listagem Contas"));

    EXPECT_TRUE(shown);
    EXPECT_EQ(F_Listagem5, nullptr);
    EXPECT_TRUE(s_application->owner()->findChildren<TF_Listagem5*>().isEmpty());
    EXPECT_EQ(m_rows->recNo(), 2);
    EXPECT_EQ(g.currentIndex().row(), 2);
    EXPECT_EQ(m_rows->fieldByName("codigo").asInteger(), 3);

    // Every row was listed, not only those from the current one on.
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains("Listagem Contas")) << text.toStdString();
    EXPECT_TRUE(text.contains("Caixa geral"));
    EXPECT_TRUE(text.contains("Fornecedores"));
}

// The preview and the save dialog that its "Salvar como PDF" opens are Qt's own, and speak
// Portuguese as the screens do.
TEST_F(TF_Listagem5Test, PreviewAndItsSaveDialogSpeakPortuguese) {
    DBGrid g;
    g.setDataSource(&m_source);
    g.setColumns(gridColumns({60, 200}));
    QStringList tools;
    QString fileLabel;
    QStringList buttons;
    // The inner callback is queued before the save action runs, so it fires when the file dialog
    // opens from inside the preview.
    whenShown([&] {
        report::Preview* preview = shownPreview();
        ASSERT_NE(preview, nullptr);
        for (const QAction* action : preview->findChildren<QAction*>())
            tools << action->text();
        whenShown([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
                fileLabel = label->text();
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->isVisible() && !b->text().isEmpty())
                    buttons << b->text();
            screenshot(dialog, QStringLiteral("QFileDialog-pdf"));
            dialog->reject();
        });
        preview->saveAsPdfAction()->trigger();
        preview->reject();
    });
    printListing(&g, nullptr, nullptr, QStringLiteral("Listagem Contas"));

    EXPECT_TRUE(tools.contains("Próxima página")) << tools.join('|').toStdString();
    EXPECT_TRUE(tools.contains("Imprimir")) << tools.join('|').toStdString();
    EXPECT_EQ(fileLabel, "&Nome do arquivo:");
    EXPECT_TRUE(buttons.contains("&Salvar")) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join('|').toStdString();
}

// printListing lists the first grid it is given, in the order DBGrid, table view, banded view;
// each case's single caption identifies which one was used.
TEST_F(TF_Listagem5Test, PrintButtonListsTheFirstGridThatIsSet) {
    // Nothing set: nothing happens.
    printListing(nullptr, nullptr, nullptr, QStringLiteral("Listagem X"));
    EXPECT_EQ(F_Listagem5, nullptr);

    auto g = grid({100});
    GridTableView tableView;
    tableView.setDataSource(&m_source);
    tableView.addColumn("colNome", "nome", "Nome", 100);
    BandedGridTableView bandedView;
    bandedView.setDataSource(&m_source);
    bandedView.addColumn("colObs", "obs", "Obs", 100);

    struct Case {
        DBGrid* grid;
        GridTableView* view;
        BandedGridTableView* banded;
        QString caption;
    };
    const Case cases[] = {{g.get(), &tableView, &bandedView, "Coluna 1"},
                          {nullptr, &tableView, &bandedView, "Nome"},
                          {nullptr, nullptr, &bandedView, "Obs"}};
    for (const Case& c : cases) {
        QStringList captions;
        whenShown([&] {
            if (F_Listagem5 != nullptr) {
                for (ReportPrintable* p : F_Listagem5->ColumnHeaderBand1->printables())
                    captions << p->caption();
            }
            // Closing whatever modal is active lets printListing return for the next case.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        printListing(c.grid, c.view, c.banded, QStringLiteral("Listagem X"));
        EXPECT_EQ(captions, QStringList{c.caption});
    }
}

TEST_F(TF_Listagem5Test, RendersAPageForALook) {
    setLogo([] {
        QImage logo(290, 94, QImage::Format_RGB32);
        logo.fill(QColor(30, 60, 140));
        return logo;
    }());
    // Lefts 1, 71, 331, 491, 701; the last ends at 851 > 718, so the rendered page must be wider
    // than tall.
    auto g = grid({60, 250, 150, 200, 150});
    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(g.get());
    listing.QRLabel1->setCaption(QStringLiteral("Listagem Plano de Contas"));
    const QImage page = listing.printout().renderPage(0, 100);
    EXPECT_GT(page.width(), page.height()); // landscape
    EXPECT_TRUE(page.save(scratchFile(QStringLiteral("listing-page.png"))));
}
