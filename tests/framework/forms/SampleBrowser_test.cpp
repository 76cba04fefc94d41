/*
 * Drives SampleBrowser through TestBrowser and BasesSuite: the global filter and its kept
 * criteria, printing under each language, the delete shortcut under rights, and a full insert,
 * alter, view, delete and rights run. Each step queues its actions on the next shown dialog with
 * whenShown and then clicks the control that opens it. The click returns only after the dialog
 * closes, so the checks after it read what the callback recorded. Answers to message boxes are
 * queued with answer() and read back with boxes(), and stored rows are read with committed().
 */
#include "tests/framework/forms/BasesSuite.h"
#include "tests/framework/forms/TestBrowser.h"

#include "framework/listing/TF_Listagem5.h"
#include "framework/search/TF_FiltroGlobal2.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/report/Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/framework/forms/SampleBrowser.h"
#include "tests/framework/forms/SampleEditor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

using platform::data::DataSet;
using platform::ui::Button;
using platform::ui::MessageType;

namespace {

// Returns the first visible top-level report preview, or null; a preview that was closed can still
// be a top-level widget, so visibility is checked too.
platform::report::Preview* shownPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<platform::report::Preview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Appends one finished criterion row with connector E, the field, the operator and the first
// value, and posts it at once so the filter reads a complete row.
void addCriterion(platform::data::MemoryDataSet& table, const QString& field, const QString& op,
                  const QString& text) {
    table.append();
    table.fieldByName(QStringLiteral("CONECTOR")).setValue(QStringLiteral("E"));
    table.fieldByName(QStringLiteral("CAMPO")).setValue(field);
    table.fieldByName(QStringLiteral("OPERADOR")).setValue(op);
    table.fieldByName(QStringLiteral("VALOR1")).setValue(text);
    table.post();
}

} // namespace

class SampleBrowserTest : public BasesSuite {};

TEST_F(SampleBrowserTest, FilterKeepsAcceptedCriteriaUntilTheBrowserCloses) {
    TestBrowser browser;
    // -1 tells a callback that never ran apart from a count of zero.
    int rowsSeen = -1;
    whenShown([&] {
        auto* f = browser->findChild<TF_FiltroGlobal2*>();
        ASSERT_NE(f, nullptr);
        rowsSeen = f->Q_Criterio->recordCount();
        // Any insert or edit in progress is cancelled first, then rows are removed one by one
        // until the criteria table is empty.
        f->Q_Criterio->cancel();
        while (!f->Q_Criterio->isEmpty())
            f->Q_Criterio->remove();
        addCriterion(*f->Q_Criterio, QStringLiteral("VALOR"), QStringLiteral("MAIOR"),
                     QStringLiteral("3"));
        // OK applies the criteria: the browser keeps them in Q_Criterio_Filtro2 and reloads
        // MainTable, which then holds the two rows with VALOR above 3.
        f->B_OK->click();
    });
    browser->B_Filtro->click();
    // The first filter of a showing starts with no criteria.
    EXPECT_EQ(rowsSeen, 0);
    EXPECT_EQ(browser->MainTable->recordCount(), 2);
    ASSERT_EQ(browser->Q_Criterio_Filtro2->recordCount(), 1);
    browser->Q_Criterio_Filtro2->first();
    EXPECT_EQ(browser->Q_Criterio_Filtro2->fieldByName(QStringLiteral("VALOR1")).asString(),
              QStringLiteral("3"));
    // After OK the filter dialog no longer exists, so the next findChild finds a new one.
    EXPECT_EQ(browser->findChild<TF_FiltroGlobal2*>(), nullptr);

    // The next filter starts from the kept row; cancelling keeps it.
    QString campo;
    whenShown([&] {
        auto* f = browser->findChild<TF_FiltroGlobal2*>();
        ASSERT_NE(f, nullptr);
        rowsSeen = f->Q_Criterio->recordCount();
        f->Q_Criterio->first();
        campo = f->Q_Criterio->fieldByName(QStringLiteral("CAMPO")).asString();
        f->B_Cancela->click();
    });
    // The menu item opens the same filter as B_Filtro, prefilled with the one kept criterion;
    // Cancel changes neither the kept row nor MainTable.
    browser->Filtro1->performClick();
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_EQ(campo, QStringLiteral("VALOR"));
    EXPECT_EQ(browser->Q_Criterio_Filtro2->recordCount(), 1);
    EXPECT_EQ(browser->MainTable->recordCount(), 2);

    // A new showing starts with no criteria (the filter stays in the statement).
    browser.reshow();
    EXPECT_EQ(browser->Q_Criterio_Filtro2->recordCount(), 0);
}

TEST_F(SampleBrowserTest, PrintListsTheGridUnderTheTranslatedTitle) {
    TestBrowser browser;
    // The file is removed first, so the size check at the end sees only what this run wrote.
    const QString pdf = QDir::tempPath() + QStringLiteral("/sample_rows_listagem.pdf");
    QFile::remove(pdf);
    struct Row {
        int language;
        QString title;
    };
    // Each row pairs a language index with the title QRLabel1 must show while that language is
    // active.
    const Row rows[] = {{1, QStringLiteral("Listagem Material de escritório")},
                        {3, QStringLiteral("ReportMaterial de escritório")},
                        {2, QStringLiteral("ListadoMaterial de escritório")}};
    for (const Row& r : rows) {
        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(r.language);
        QString title;
        whenShown([&] {
            auto* preview = shownPreview();
            ASSERT_NE(preview, nullptr);
            ASSERT_NE(F_Listagem5, nullptr);
            title = F_Listagem5->QRLabel1->caption();
            // Only the first language saves a PDF, through a provider that answers with the temp
            // path.
            if (r.language == 1) {
                preview->setFileNameProvider([&](QWidget*) { return pdf; });
                preview->saveAsPdfAction()->trigger();
            }
            // Rejecting closes the preview so performClick returns; F_Listagem5 is then null, so
            // the listing form is freed after each print.
            preview->reject();
        });
        browser->Imprime1->performClick();
        EXPECT_EQ(title, r.title);
        EXPECT_EQ(F_Listagem5, nullptr);
    }
    // The first language is made active again so later tests start from it.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
    // More than 1000 bytes shows the PDF was really written, not just created.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // With no grid named, print does nothing.
    browser->Grid = nullptr;
    browser->B_Print->performClick();
    EXPECT_EQ(shownPreview(), nullptr);
}

TEST_F(SampleBrowserTest, ShortcutOfAHiddenDeleteButtonFollowsTheRight) {
    TestBrowser browser;
    // With the delete button hidden, only the grid's Ctrl+Delete can start a delete, and that key
    // follows the delete right rather than the button's visibility.
    browser->B_Exclui->setVisible(false);
    // setRights takes insert, update and delete in that order, with 1 withholding the right;
    // reshow follows each call so the new rights take effect.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    browser.reshow();
    focusAndPressKey(browser->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // Without the right the shortcut does nothing, not even a warning.
    EXPECT_TRUE(boxes().isEmpty());
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    browser.reshow();
    // With the right the shortcut asks; No is queued so nothing is deleted.
    answer({Button::No});
    focusAndPressKey(browser->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Deseja excluir registro?"));
}

TEST_F(SampleBrowserTest, SampleScreenEndToEnd) {
    TestBrowser browser;
    browser->resize(640, 360);
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
    // Column 1 is NOME, so after the sort the first row is the one whose name comes first.
    emit browser->DBGrid1->titleClicked(1, QStringLiteral("NOME"));
    browser->MainTable->first();
    EXPECT_EQ(browser->MainTable->fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Bloco de notas"));
    QApplication::processEvents();
    screenshot(browser.form, QStringLiteral("bases_browser"));

    // New, through the Insert key in the grid.
    auto* editor = browser->editor;
    // The callback fills the new record and saves with Ctrl+S from the name field; hide runs only
    // if that save left the editor open.
    whenShown([&] {
        browser->MainTable->fieldByName(QStringLiteral("NOME"))
            .setValue(QStringLiteral("Grampeador"));
        browser->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(18.4);
        browser->MainTable->fieldByName(QStringLiteral("REF")).setValue(1);
        QApplication::processEvents();
        screenshot(editor, QStringLiteral("bases_editor"));
        focusAndPressKey(editor->E_Nome, Qt::Key_S, Qt::ControlModifier);
        if (editor->isVisible())
            editor->hide();
    });
    // Insert in the grid starts the new record, so the callback runs inside that call.
    focusAndPressKey(browser->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(committed(QStringLiteral("SELECT valor FROM orvik.sample_rows WHERE "
                                       "nome = 'Grampeador'")),
              QStringLiteral("18.40"));
    EXPECT_EQ(browser->MainTable->recordCount(), 4);

    // Alter the current row.
    const int codigo = int(browser->MainTable->fieldByName(QStringLiteral("CODIGO")).asInteger());
    whenShown([&] {
        browser->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(19.9);
        editor->B_Grava->click();
        if (editor->isVisible())
            editor->hide();
    });
    browser->B_Altera->click();
    EXPECT_EQ(
        committed(
            QStringLiteral("SELECT valor FROM orvik.sample_rows WHERE codigo = %1").arg(codigo)),
        QStringLiteral("19.90"));

    // View it: nothing can be saved.
    browser->viewOnly = true;
    bool saveOff = false;
    whenShown([&] {
        // In a view the save button is disabled, and Sair1 closes without asking.
        saveOff = !editor->B_Grava->isEnabled();
        editor->Sair1->performClick();
        if (editor->isVisible())
            editor->hide();
    });
    browser->B_Altera->click();
    browser->viewOnly = false;
    EXPECT_TRUE(saveOff);

    // Delete it.
    answer({Button::Yes});
    browser->B_Exclui->click();
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.sample_rows WHERE "
                                       "codigo = %1")
                            .arg(codigo)),
              QStringLiteral("0"));
    EXPECT_EQ(browser->MainTable->recordCount(), 3);

    // Rights denied: new and delete are off, and so are their keys.
    setRights(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    browser.reshow();
    EXPECT_FALSE(browser->B_Novo->isEnabled());
    EXPECT_FALSE(browser->B_Exclui->isEnabled());
    EXPECT_TRUE(browser->B_Altera->isEnabled());
    focusAndPressKey(browser->DBGrid1, Qt::Key_Insert);
    focusAndPressKey(browser->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // Neither key opens anything; the one box counted is the delete confirmation from above, since
    // boxes() keeps earlier records.
    EXPECT_EQ(boxes().size(), 1);
    // Alter without the update right shows the record view-only.
    bool viewOnly = false;
    whenShown([&] {
        QApplication::processEvents();
        // Both the save button and its menu item must be off.
        viewOnly = !editor->B_Grava->isEnabled() && !editor->Grava1->isEnabled();
        editor->B_Sair->click();
        if (editor->isVisible())
            editor->hide();
    });
    browser->B_Altera->click();
    EXPECT_TRUE(viewOnly);
    // Closing the view leaves MainTable browsing, with no edit started, and adds no box.
    EXPECT_EQ(browser->MainTable->state(), DataSet::State::Browse);
    EXPECT_EQ(boxes().size(), 1);
}
