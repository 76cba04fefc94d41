/*
 * Tests the sample browser screen from start to finish on the BasesSuite fixture: the filter
 * dialog keeping its criteria, printing the grid in three languages, the delete shortcut following
 * the user's rights, and the whole insert, alter, view and delete cycle. Each test opens the
 * screen through Lista, which releases it when the test ends. Before the click that opens a modal
 * window, a test hands that window's steps to whenShown, so they run while the window is up.
 * answer() sets the replies to the message boxes ahead of time, and boxes() reads back the ones
 * that were shown.
 */
#include "tests/framework/forms/BasesSuite.h"
#include "tests/framework/forms/ListaDeTeste.h"

#include "framework/shell/TDataModule_Library.h"
#include "framework/search/TF_FiltroGlobal2.h"
#include "framework/listing/TF_Listagem5.h"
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
#include "tests/framework/forms/AmostraDetalhe.h"
#include "tests/framework/forms/AmostraLista.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

using platform::data::DataSet;
using platform::ui::Button;
using platform::ui::MessageType;

namespace {

// A key as the user's keyboard sends it: the shortcut question first, then the press.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Activates the window first, so the focus asked for next can land inside it.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
    QWidget* focus = QApplication::focusWidget();
    // If the focus did not go to the widget's window, for example because the widget cannot take
    // focus, the window itself gets the events.
    QWidget* target =
        focus != nullptr && focus->window() == widget->window() ? focus : widget->window();
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Returns the first visible report preview among the top-level windows, or null when none is
// shown.
platform::report::Preview* shownPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<platform::report::Preview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Appends one criterion joined with "E" and posts it, so the row counts as part of the table
// before the dialog's OK reads it.
void addCriterion(platform::data::MemoryDataSet& table, const QString& campo,
                  const QString& operador, const QString& valor) {
    table.append();
    table.fieldByName(QStringLiteral("CONECTOR")).setValue(QStringLiteral("E"));
    table.fieldByName(QStringLiteral("CAMPO")).setValue(campo);
    table.fieldByName(QStringLiteral("OPERADOR")).setValue(operador);
    table.fieldByName(QStringLiteral("VALOR1")).setValue(valor);
    table.post();
}

} // namespace

class AmostraTest : public BasesSuite {};

TEST_F(AmostraTest, FilterKeepsAcceptedCriteriaUntilTheBrowserCloses) {
    Lista lista;
    // Starts at -1, so a dialog that never opened does not pass as an empty one.
    int rowsSeen = -1;
    whenShown([&] {
        auto* f = lista->findChild<TF_FiltroGlobal2*>();
        ASSERT_NE(f, nullptr);
        rowsSeen = f->Q_Criterio->recordCount();
        // Cancels any pending insert or edit before emptying the table, so the new criterion ends
        // up as the only row.
        f->Q_Criterio->cancel();
        while (!f->Q_Criterio->isEmpty())
            f->Q_Criterio->remove();
        addCriterion(*f->Q_Criterio, QStringLiteral("VALOR"), QStringLiteral("MAIOR"),
                     QStringLiteral("3"));
        f->B_OK->click();
    });
    lista->B_Filtro->click();
    EXPECT_EQ(rowsSeen, 0);
    // Only two of the three starting rows pass the criterion VALOR MAIOR 3.
    EXPECT_EQ(lista->MainTable->recordCount(), 2);
    ASSERT_EQ(lista->Q_Criterio_Filtro2->recordCount(), 1);
    lista->Q_Criterio_Filtro2->first();
    EXPECT_EQ(lista->Q_Criterio_Filtro2->fieldByName(QStringLiteral("VALOR1")).asString(),
              QStringLiteral("3"));
    // The dialog no longer exists as a child of the browser once it has closed.
    EXPECT_EQ(lista->findChild<TF_FiltroGlobal2*>(), nullptr);

    // The next filter starts from the kept row; cancelling keeps it.
    QString campo;
    whenShown([&] {
        auto* f = lista->findChild<TF_FiltroGlobal2*>();
        ASSERT_NE(f, nullptr);
        rowsSeen = f->Q_Criterio->recordCount();
        f->Q_Criterio->first();
        campo = f->Q_Criterio->fieldByName(QStringLiteral("CAMPO")).asString();
        f->B_Cancela->click();
    });
    // The menu item opens the same dialog as the button. The dialog's Cancel must leave the kept
    // criterion and the filtered rows as they were.
    lista->Filtro1->performClick();
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_EQ(campo, QStringLiteral("VALOR"));
    EXPECT_EQ(lista->Q_Criterio_Filtro2->recordCount(), 1);
    EXPECT_EQ(lista->MainTable->recordCount(), 2);

    // A new showing starts with no criteria (the filter stays in the statement).
    lista.reshow();
    EXPECT_EQ(lista->Q_Criterio_Filtro2->recordCount(), 0);
}

TEST_F(AmostraTest, PrintListsTheGridUnderTheTranslatedTitle) {
    Lista lista;
    const QString pdf = QDir::tempPath() + QStringLiteral("/amostra_bases_listagem.pdf");
    // Deletes any earlier file, so the size check below only passes if this run wrote the PDF.
    QFile::remove(pdf);
    struct Row {
        int language;
        QString title;
    };
    // The expected titles are exact: only the Portuguese one has a space between the prefix and
    // the name.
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
            if (r.language == 1) {
                // Only the first language saves a PDF. The provider hands over the fixed temp path
                // in place of a file dialog.
                preview->setFileNameProvider([&](QWidget*) { return pdf; });
                preview->saveAsPdfAction()->trigger();
            }
            preview->reject();
        });
        lista->Imprime1->performClick();
        EXPECT_EQ(title, r.title);
        // The listing form's global pointer is null again once the preview closes.
        EXPECT_EQ(F_Listagem5, nullptr);
    }
    // Restores Portuguese, so the rest of this test prints in the fixture's language.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // With no grid named, print does nothing.
    lista->Grid = nullptr;
    lista->B_Print->performClick();
    EXPECT_EQ(shownPreview(), nullptr);
}

TEST_F(AmostraTest, ShortcutOfAHiddenDeleteButtonFollowsTheRight) {
    Lista lista;
    lista->B_Exclui->setVisible(false);
    // The arguments are no-insert, no-update and no-delete, where "1" denies. Here only delete is
    // denied.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    // Reopening is needed for the form to read the new rights.
    lista.reshow();
    pressKey(lista->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // With delete denied, Ctrl+Delete does nothing, even though it reaches the grid while the
    // button is hidden.
    EXPECT_TRUE(boxes().isEmpty());
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    lista.reshow();
    // With every right granted, the shortcut asks for confirmation. The reply No leaves the row in
    // place.
    answer({Button::No});
    pressKey(lista->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Deseja excluir registro?"));
}

TEST_F(AmostraTest, SampleScreenEndToEnd) {
    Lista lista;
    // Gives the screenshot a fixed size.
    lista->resize(640, 360);
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
    // A click on the NOME title sorts by name, so "Bloco de notas" comes first.
    emit lista->DBGrid1->titleClicked(1, QStringLiteral("NOME"));
    lista->MainTable->first();
    EXPECT_EQ(lista->MainTable->fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Bloco de notas"));
    // Lets pending paints run before the grab.
    QApplication::processEvents();
    screenshot(lista.form, QStringLiteral("bases_browser"));

    // New, through the Insert key in the grid.
    auto* editor = lista->F_Detalhe;
    whenShown([&] {
        lista->MainTable->fieldByName(QStringLiteral("NOME"))
            .setValue(QStringLiteral("Grampeador"));
        lista->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(18.4);
        lista->MainTable->fieldByName(QStringLiteral("REF")).setValue(1);
        QApplication::processEvents();
        screenshot(editor, QStringLiteral("bases_editor"));
        pressKey(editor->E_Nome, Qt::Key_S, Qt::ControlModifier);
        // Hides the editor if the save left it open, so the modal loop ends and the test cannot
        // hang.
        if (editor->isVisible())
            editor->hide();
    });
    pressKey(lista->DBGrid1, Qt::Key_Insert);
    // committed() reads the value as the column's text, so numeric(12,2) gives "18.40".
    EXPECT_EQ(committed(QStringLiteral("SELECT valor FROM orvik.amostra_bases WHERE "
                                       "nome = 'Grampeador'")),
              QStringLiteral("18.40"));
    EXPECT_EQ(lista->MainTable->recordCount(), 4);

    // Alter the current row.
    const int codigo = int(lista->MainTable->fieldByName(QStringLiteral("CODIGO")).asInteger());
    whenShown([&] {
        lista->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(19.9);
        editor->B_Grava->click();
        if (editor->isVisible())
            editor->hide();
    });
    lista->B_Altera->click();
    EXPECT_EQ(
        committed(
            QStringLiteral("SELECT valor FROM orvik.amostra_bases WHERE codigo = %1").arg(codigo)),
        QStringLiteral("19.90"));

    // View it: nothing can be saved.
    lista->consulta = true;
    bool saveOff = false;
    whenShown([&] {
        saveOff = !editor->B_Grava->isEnabled();
        editor->Sair1->performClick();
        if (editor->isVisible())
            editor->hide();
    });
    lista->B_Altera->click();
    lista->consulta = false;
    EXPECT_TRUE(saveOff);

    // Delete it.
    answer({Button::Yes});
    lista->B_Exclui->click();
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.amostra_bases WHERE "
                                       "codigo = %1")
                            .arg(codigo)),
              QStringLiteral("0"));
    EXPECT_EQ(lista->MainTable->recordCount(), 3);

    // Rights denied: new and delete are off, and so are their keys.
    setRights(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    lista.reshow();
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    pressKey(lista->DBGrid1, Qt::Key_Insert);
    pressKey(lista->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // The count stays at the one confirmation box from the delete above, so the denied keys showed
    // nothing.
    EXPECT_EQ(boxes().size(), 1);
    // Alter without the update right shows the record view-only.
    bool viewOnly = false;
    whenShown([&] {
        QApplication::processEvents();
        viewOnly = !editor->B_Grava->isEnabled() && !editor->Grava1->isEnabled();
        editor->B_Sair->click();
        if (editor->isVisible())
            editor->hide();
    });
    lista->B_Altera->click();
    EXPECT_TRUE(viewOnly);
    // The view-only editor leaves the table in browse mode, with no pending edit.
    EXPECT_EQ(lista->MainTable->state(), DataSet::State::Browse);
    EXPECT_EQ(boxes().size(), 1);
}
