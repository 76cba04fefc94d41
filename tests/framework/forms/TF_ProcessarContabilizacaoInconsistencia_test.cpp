/*
 * Tests for the inconsistency list form: its statement and grid columns, the footer count, the
 * header strings taken from the session, the printed report and the print dialog. Each test
 * creates a fresh form through the application and releases it, which must clear the global
 * F_ProcessarContabilizacaoInconsistencia. insertSampleRows supplies three rows out of order, one
 * with a description longer than the 250 characters the statement keeps. Printing is captured
 * through setPrintTarget when layout or PDF text is checked, and goes to the real print dialog
 * otherwise.
 */
#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/data/Query.h"
#include "platform/report/LaidOutDocument.h"
#include "platform/report/Printout.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/SpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFontInfo>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>

using platform::ui::Application;

namespace {

// A description of more than 250 characters whose first and last words are markers.
QString longDescription() {
    // Grows past 300 characters, so FIMDESCRICAO falls beyond the 250 the statement keeps; the
    // markers let the print test find where the description starts and ends.
    QString text = QStringLiteral("INICIO Lançamento sem conta contábil de contrapartida;");
    while (text.size() < 300)
        text += QStringLiteral(" verifique o histórico, a filial e a espécie do documento;");
    return text + QStringLiteral(" FIMDESCRICAO");
}

// Extracts the PDF's text with the external pdftotext program in layout mode, which keeps columns
// on their lines; it waits with no timeout.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TF_ProcessarContabilizacaoInconsistenciaTest : public FormsSuite {
protected:
    static TF_ProcessarContabilizacaoInconsistencia* create() {
        return Application::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    }
    // Checks that releasing clears the global pointer, so each test proves the form cleaned up
    // after itself.
    static void release(TF_ProcessarContabilizacaoInconsistencia* form) {
        form->release();
        EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    }
    // Today's date as the server formats it, matching the period the form builds.
    static QString serverDate() { return value("SELECT to_char(LOCALTIMESTAMP, 'DD/MM/YYYY')"); }
    // Three rows for company 901 given out of order, two on 02/03 and one on 01/03, so the
    // date-then-species order is visible; the first carries the long description.
    void insertSampleRows() {
        run(QStringLiteral(
                "INSERT INTO orvik_fis.inconsistencia_contabilizacao"
                " (codigo_empresa, data, chave, especie, documento, descricao_erro) VALUES"
                " (901, DATE '2026-03-02', 12, 'NOTA FISCAL', 'NF-000123', '%1'),"
                " (901, DATE '2026-03-01', 7, 'LANÇAMENTO', 'DOC-7', 'Histórico não encontrado'),"
                " (901, DATE '2026-03-02', 11, 'DUPLICATA', 'DP-11/1', 'Conta bloqueada')")
                .arg(longDescription()));
    }
};

// The statement cuts the description to 250 characters as DESCRICAO; columns are checked by
// position for name, field, caption, width and centred header.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, ScreenColumnsAndStatement) {
    auto* form = create();
    EXPECT_EQ(form->windowTitle(), "Inconsistências Contábeis");
    EXPECT_EQ(form->B_Imprime->text(), "&Imprime");
    EXPECT_EQ(form->B_Imprime->toolTip(), "Imprimir o relatório");
    EXPECT_EQ(form->Q_Inconsistencia->sql(),
              QStringList({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                           "  from orvik_fis.inconsistencia_contabilizacao i", "order by i.data,",
                           "         i.especie"}));
    EXPECT_TRUE(form->Q_Inconsistencia->active());
    const struct {
        const char* name;
        const char* field;
        const char* caption;
        int width;
    } expected[] = {
        {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 76},
        {"cxGrid1DBTableView1DATA", "DATA", "Data", 74},
        {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 69},
        {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 126},
        {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 146},
        {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", -1},
    };
    ASSERT_EQ(form->cxGrid1DBTableView1->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        platform::ui::GridColumn* column = form->cxGrid1DBTableView1->column(i);
        EXPECT_EQ(column->objectName(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(column->fieldName(), QString::fromUtf8(expected[i].field));
        EXPECT_EQ(column->caption(), QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(column->width(), expected[i].width);
        EXPECT_EQ(column->headerAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    release(form);
}

// Both header strings are filled at creation: the company name, and a period from today to today.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, HeaderLinesFromTheSession) {
    auto* form = create();
    EXPECT_EQ(form->sEmpresaContabil, "ORVIK TESTE LTDA");
    const QString today = serverDate();
    EXPECT_EQ(form->sPeriodoContabil, today + " a " + today);
    release(form);
}

TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, GridShowsTheFirst250CharactersInOrder) {
    insertSampleRows();
    auto* form = create();
    platform::ui::DataSetModel* model = form->cxGrid1DBTableView1->dataSetModel();
    ASSERT_EQ(model->rowCount(), 3);
    // By date, then by species.
    EXPECT_EQ(model->index(0, 3).data().toString(), "LANÇAMENTO");
    EXPECT_EQ(model->index(1, 3).data().toString(), "DUPLICATA");
    EXPECT_EQ(model->index(2, 3).data().toString(), "NOTA FISCAL");
    EXPECT_EQ(model->index(2, 1).data().toString(), "02/03/2026");
    // The description arrives already cut to its first 250 characters.
    EXPECT_EQ(model->index(2, 5).data().toString(), longDescription().left(250));
    EXPECT_EQ(form->cxGrid1DBTableView1->footerText(form->cxGrid1DBTableView1->column(0)),
              "Total:3");
    release(form);
}

// 1500 rows make the footer read Total:1.500, with a dot as the thousands separator.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, FooterCountWithThousandsSeparator) {
    run(QStringLiteral("INSERT INTO orvik_fis.inconsistencia_contabilizacao"
                       " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                       " SELECT 901, DATE '2026-03-01', n, 'LANCAMENTO', 'DOC-' || n, 'Erro ' || n"
                       "   FROM generate_series(1, 1500) n"));
    auto* form = create();
    EXPECT_EQ(form->cxGrid1DBTableView1->footerText(form->cxGrid1DBTableView1->column(0)),
              "Total:1.500");
    release(form);
}

// The header as laid out: the title in its box at the right, the values beside their labels,
// the 8 pt column titles each clear of the next column, all in one face of Arial's widths.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, ReportHeaderKeepsItsPlacesAndSizes) {
    insertSampleRows();
    auto* form = create();
    QList<platform::report::TextItem> header;
    form->setPrintTarget([&](const platform::report::Printout& printout) {
        for (const platform::report::TextItem& item : printout.document().pages.at(0).texts) {
            if (item.band == platform::report::BandKind::PageHeader)
                header << item;
        }
    });
    form->B_Imprime->performClick();
    release(form);
    const auto find = [&](const QString& text) {
        for (const auto& item : header) {
            if (item.text == text)
                return item;
        }
        ADD_FAILURE() << "no header text " << text.toStdString();
        return platform::report::TextItem{};
    };
    const auto empresa = find(QStringLiteral("Empresa:"));
    // Empresa: sits 0.8 in from the band's edge, so every expected position below is measured from
    // that edge.
    const double left = empresa.box.left() - 0.8; // the band's left edge
    const auto title = find(QStringLiteral("Relação Inconsistências Contabilização"));
    EXPECT_NEAR(title.box.left() - left, 99.7, 0.01);
    EXPECT_NEAR(title.box.width(), 97.1, 0.01);
    EXPECT_FALSE(title.clipped);
    EXPECT_EQ(title.font.pointSizeF(), 14.0);
    EXPECT_TRUE(title.font.bold());
    EXPECT_EQ(QFontInfo(title.font).family(), "Liberation Sans");
    const auto company = find(QStringLiteral("ORVIK TESTE LTDA"));
    EXPECT_NEAR(company.box.left() - left, 15.6, 0.01);
    EXPECT_LT(empresa.textRect.right(), company.textRect.left());
    EXPECT_LT(find(QStringLiteral("Período:")).textRect.right(), company.textRect.left());
    const QStringList titles{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    // Left offsets of the column titles; each title's text must end before the next title's
    // offset.
    const double lefts[] = {0.8, 13.2, 40.2, 49.5, 86.5, 108.0};
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        const auto item = find(titles[i]);
        EXPECT_EQ(item.font.pointSizeF(), 8.0);
        EXPECT_NEAR(item.box.left() - left, lefts[i], 0.01);
        if (i + 1 < titles.size()) {
            EXPECT_LT(item.textRect.right() - left, lefts[i + 1]);
        }
    }
}

// One print exports a PDF and a PNG of page 0; the query's cursor must stay on the same record.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, PrintedReport) {
    insertSampleRows();
    auto* form = create();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    int printed = 0;
    form->setPrintTarget([&](const platform::report::Printout& printout) {
        ++printed;
        printout.exportPdf(pdf);
        // A copy to look at beside the screenshots.
        printout.renderPage(0, 110).save(screenshotDir() + QStringLiteral("/Relatorio.png"));
    });
    const int currentRow = form->Q_Inconsistencia->recNo();
    form->B_Imprime->performClick();
    ASSERT_EQ(printed, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(form->Q_Inconsistencia->recNo(), currentRow); // printing leaves the cursor alone

    const QString text = pdfText(pdf);
    const QString today = serverDate();
    for (const QString& expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
          QStringLiteral("ORVIK TESTE LTDA"), QStringLiteral("Período:"),
          today + QStringLiteral(" a ") + today, QStringLiteral("Espécie"),
          QStringLiteral("Documento"), QStringLiteral("Descrição"), QStringLiteral("Chave"),
          QStringLiteral("LANÇAMENTO"), QStringLiteral("Histórico não encontrado"),
          QStringLiteral("01/03/2026"), QStringLiteral("NF-000123"),
          QStringLiteral("Orvik - Sistemas Corporativos - RB"),
          QStringLiteral("Emissão: ") + QDate::currentDate().toString("dd/MM/yyyy"),
          QStringLiteral("Pag.:")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();

    // The whole description, over several lines of its column.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The last line holding each marker wins; the description must span at least four lines.
    int first = -1;
    int last = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("INICIO")))
            first = i;
        if (lines[i].contains(QLatin1String("FIMDESCRICAO")))
            last = i;
    }
    ASSERT_GE(first, 0);
    EXPECT_GE(last - first, 3);
    QString printedDescription;
    for (int i = first; i <= last; ++i)
        printedDescription += lines[i] + QLatin1Char(' ');
    const auto words = [](const QString& s) {
        return s.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    // Every word of the description, in order, among the words of its lines.
    const QStringList all = words(printedDescription);
    // Each word is searched from just after the previous match, so words must appear in order,
    // while words of other columns on the same lines are skipped over.
    qsizetype at = 0;
    for (const QString& word : words(longDescription())) {
        at = all.indexOf(word, at);
        ASSERT_GE(at, 0) << word.toStdString();
        ++at;
    }

    // What a caller puts into the header lines after creation is what prints.
    form->sEmpresaContabil = QStringLiteral("EMPRESA ÁGUA AZUL");
    form->sPeriodoContabil = QStringLiteral("01/03/2026 a 31/03/2026");
    form->B_Imprime->performClick();
    const QString again = pdfText(pdf);
    EXPECT_TRUE(again.contains("EMPRESA ÁGUA AZUL"));
    EXPECT_TRUE(again.contains("01/03/2026 a 31/03/2026"));
    EXPECT_FALSE(again.contains("ORVIK TESTE LTDA"));
    release(form);
}

// Shows the form and checks in the real table view that all six titles fit with no horizontal
// scrollbar and every row lies inside the viewport.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, ShownListShowsEveryRowAndTitle) {
    insertSampleRows();
    auto* form = create();
    form->show();
    QApplication::processEvents();
    QTableView* table = form->cxGrid1DBTableView1->tableView();
    EXPECT_EQ(form->windowTitle(), "Inconsistências Contábeis");
    EXPECT_TRUE(form->B_Imprime->isVisible());
    // The column titles as the header shows them, every column inside the window.
    QStringList titles;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        // Hidden columns are skipped, so only what the user sees is compared.
        if (table->isColumnHidden(c))
            continue;
        titles << table->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(table->columnViewportPosition(c) + table->columnWidth(c),
                  table->viewport()->width())
            << c;
    }
    EXPECT_EQ(titles,
              QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    // Every row is on screen, in the order of the statement, with the dates as dates.
    QStringList rows;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        EXPECT_TRUE(
            table->viewport()->rect().contains(table->visualRect(table->model()->index(r, 0))))
            << r;
        rows << table->model()->index(r, 1).data().toString() + " " +
                    table->model()->index(r, 4).data().toString();
    }
    EXPECT_EQ(rows,
              QStringList({"01/03/2026 DOC-7", "02/03/2026 DP-11/1", "02/03/2026 NF-000123"}));
    EXPECT_TRUE(form->cxGrid1DBTableView1->footer()->isVisible());
    EXPECT_EQ(form->cxGrid1DBTableView1->footerText(form->cxGrid1DBTableView1->column(0)),
              "Total:3");
    screenshot(form, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    release(form);
}

// A description the column cuts reads whole in its tip, without printing the list.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, ACutDescriptionReadsWholeInItsTip) {
    insertSampleRows();
    auto* form = create();
    form->show();
    QApplication::processEvents();
    QTableView* table = form->cxGrid1DBTableView1->tableView();
    // Row 2 is the long-description row after sorting; its tip holds the full 250 characters,
    // while row 0's short description gives no tip.
    EXPECT_EQ(toolTipOf(table, 2, 5), longDescription().left(250));
    EXPECT_EQ(toolTipOf(table, 0, 5), QString()) << "Histórico não encontrado reads whole";
    QToolTip::hideText();
    release(form);
}

// Printing opens Qt's own print dialog, which speaks Portuguese as the list does.
TEST_F(TF_ProcessarContabilizacaoInconsistenciaTest, PrintOpensThePrintDialogInPortuguese) {
    insertSampleRows();
    auto* form = create();
    form->show();
    QString title;
    QStringList buttons;
    QStringList printers;
    // The click opens the print dialog; the second callback reads it while it is modal and rejects
    // it, which closes it.
    whileModal([&] { form->B_Imprime->click(); },
               [&] {
                   auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                   ASSERT_NE(dialog, nullptr);
                   title = dialog->windowTitle();
                   for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                       if (b->isVisible() && !b->text().isEmpty())
                           buttons << b->text();
                   for (QComboBox* box : dialog->findChildren<QComboBox*>())
                       for (int i = 0; i < box->count(); ++i)
                           printers << box->itemText(i);
                   screenshot(dialog, QStringLiteral("QPrintDialog"));
                   dialog->reject();
               });
    EXPECT_EQ(title, "Imprimir");
    EXPECT_TRUE(buttons.contains("&Imprimir")) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join('|').toStdString();
    EXPECT_TRUE(printers.contains("Imprimir para arquivo (PDF)"))
        << printers.join('|').toStdString();
    release(form);
}
