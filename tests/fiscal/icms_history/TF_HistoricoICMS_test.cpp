// The ICMS history browser in process: the rules checked before a row is saved, the list's
// order and double click, the filter's criteria lasting only until the list moves, a missing
// sequence, and the language of the refusals.
#include "tests/fiscal/icms_history/IcmsSuite.h"

#include "framework/search/TF_FiltroGlobal2.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QApplication>
#include <QScopeGuard>

using platform::data::DataSet;

namespace {

// One save of a new row: what the user set, and what the save did.
struct SaveCase {
    // `extra` is written into Extra-Apuração as given. When `contabilizar` is true, the
    // Contabilizar box is clicked once on the new row. `extraGravado` is the extra_apuracao value
    // expected in the saved row.
    const char* name;
    const char* tipo;
    int extra;
    bool contabilizar;
    // Account and history numbers with their keys; a number with key 0 stands for a number
    // whose check failed (the key was cleared).
    int debito, chaveDebito;
    int credito, chaveCredito;
    int historico, chaveHistorico;
    // The refusal's text and the field that gets the focus; empty when the row is saved.
    const char* recusa;
    const char* foco;
    int extraGravado;
};

// Only type D keeps extra; C and T with extra 1 are saved as 0, without a message. An unposted row
// saves with no accounts, even when a debit number was typed. A posted row is checked for debit,
// then credit, then history. The first one missing, or holding a number whose key is 0, is named
// in the refusal and gets the focus.
const SaveCase kSaveCases[] = {
    {"CreditTypeLosesExtraSilently", "C", 1, false, 0, 0, 0, 0, 0, 0, "", "", 0},
    {"DebitTypeKeepsExtra", "D", 1, false, 0, 0, 0, 0, 0, 0, "", "", 1},
    {"NotPostedSavesWithoutAccounts", "E", 0, false, 3101, 0, 0, 0, 0, 0, "", "", 0},
    {"PostedWithoutDebit", "D", 0, true, 0, 0, 0, 0, 0, 0,
     "Atenção! Conta Débito deve ser informada", "DBEdt_CONTABIL_DEBITO", 0},
    {"PostedWithoutCredit", "D", 0, true, 1101, 9001, 0, 0, 0, 0,
     "Atenção! Conta Crédito deve ser informada", "DBEdt_CONTABIL_CREDITO", 0},
    {"PostedWithoutHistory", "D", 0, true, 1101, 9001, 2201, 9007, 0, 0,
     "Atenção! Histórico deve ser informado", "DBEdt_HISTORICO", 0},
    {"PostedWithADebitNumberWhoseCheckFailed", "D", 0, true, 3101, 0, 2201, 9007, 2, 20,
     "Atenção! Conta Débito deve ser informada", "DBEdt_CONTABIL_DEBITO", 0},
    {"PostedWithAHistoryNumberWhoseCheckFailed", "D", 0, true, 1101, 9001, 2201, 9007, 99, 0,
     "Atenção! Histórico deve ser informado", "DBEdt_HISTORICO", 0},
    {"PostedComplete", "T", 1, true, 1101, 9001, 2201, 9007, 2, 20, "", "", 0},
};

class SaveRules : public IcmsSuite, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRules, RefuseOrSave) {
    const SaveCase& c = GetParam();
    TestScreen screen;
    TF_HistoricoICMSDetalhe* editor = screen.editor();
    QString foco;
    bool stillEditing = false;
    whileModal([&] { screen->B_Novo->click(); },
               [&] {
                   platform::data::Query& t = *screen->MainTable;
                   t.fieldByName("Fundamentação Legal").setValue("Art. 1º do anexo");
                   t.fieldByName("Tipo").setValue(QString::fromUtf8(c.tipo));
                   t.fieldByName("Extra-Apuração").setValue(c.extra);
                   if (c.contabilizar)
                       editor->DBCkB_Contabilizar->click();
                   // Only non-zero members are written, so 0 leaves the new row's field null. A
                   // number with key 0 therefore behaves as a number whose check cleared its key.
                   const auto set = [&t](const char* numero, const char* chave, int n, int k) {
                       if (n != 0)
                           t.fieldByName(QString::fromUtf8(numero)).setValue(n);
                       if (k != 0)
                           t.fieldByName(QString::fromUtf8(chave)).setValue(k);
                   };
                   set("Conta Débito", "Sequencial Conta Débito", c.debito, c.chaveDebito);
                   set("Conta Crédito", "Sequencial Conta Crédito", c.credito, c.chaveCredito);
                   set("Código Histórico", "Sequencial Histórico", c.historico, c.chaveHistorico);
                   // The focus is put on DBEdit3 first, so the focus read after the click shows
                   // where a refusal moved it.
                   editor->DBEdit3->setFocus();
                   editor->B_Grava->click();
                   if (QWidget* w = editor->activeControl())
                       foco = w->objectName();
                   // A row still in Insert state after the click was not posted.
                   stillEditing = t.state() == DataSet::State::Insert;
                   if (editor->isVisible())
                       editor->hide();
               });
    const QString saved = committed("SELECT count(*) FROM orvik_fis.historico_icms");
    if (QString::fromUtf8(c.recusa).isEmpty()) {
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
        EXPECT_EQ(saved, "1");
        EXPECT_EQ(committed("SELECT extra_apuracao FROM orvik_fis.historico_icms"),
                  QString::number(c.extraGravado));
        EXPECT_EQ(committed("SELECT concat_ws('/', codigo_conta_contabil_debito,"
                            " codigo_conta_contabil_credito, id_historico)"
                            " FROM orvik_fis.historico_icms"),
                  c.contabilizar ? "9001/9007/20" : "");
        return;
    }
    EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(c.recusa)});
    // Each refusal is a single box, and it must be of Warning type.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, platform::ui::MessageType::Warning);
    EXPECT_EQ(foco, QString::fromUtf8(c.foco));
    EXPECT_TRUE(stillEditing) << "a refused row stays in the editor";
    EXPECT_EQ(saved, "0");
}

INSTANTIATE_TEST_SUITE_P(Historico, SaveRules, ::testing::ValuesIn(kSaveCases),
                         [](const auto& p) { return std::string(p.param.name); });

class Browser : public IcmsSuite {};

TEST_F(Browser, TitleClickOrdersByCodeAndDoubleClickAlters) {
    // Codes 7, 3 and 5 are inserted out of order, so the list's order after the title click can
    // only come from sorting by code.
    for (const char* codigo : {"7", "3", "5"})
        run(QString("INSERT INTO orvik_fis.historico_icms (descricao, tipo, codigo_subitem)"
                    " VALUES ('Art. %1', 'D', %1)")
                .arg(codigo));
    TestScreen screen;
    screen->resize(640, 360);
    EXPECT_EQ(screen->windowTitle(), "Histórico ICMS");
    emit screen->DBGrid1->titleClicked(0, "Código");
    QStringList codes;
    for (screen->MainTable->first(); !screen->MainTable->eof(); screen->MainTable->next())
        codes << screen->MainTable->fieldByName("Código").displayText();
    // Codes are shown with two decimals and a comma, and in ascending order after the click on the
    // Código title.
    EXPECT_EQ(codes, (QStringList{"3,00", "5,00", "7,00"}));
    screenshot(screen.form, "icms_history_browser");

    // The cursor is put on the first row, code 3, before the double click; the editor then shows
    // that row's code, "3,00".
    screen->MainTable->first();
    QString shown;
    QString codigo;
    whileModal(
        [&] {
            const QModelIndex cell = screen->DBGrid1->model()->index(0, 1);
            emit screen->DBGrid1->doubleClicked(cell);
        },
        [&] {
            shown = screen.editor()->windowTitle();
            codigo = screen.editor()->DBEdit1->text();
            screen.editor()->hide();
        });
    EXPECT_EQ(shown, "Detalhes Histórico ICMS");
    EXPECT_EQ(codigo, "3,00");
}

TEST_F(Browser, FilterCriteriaLastUntilTheListMoves) {
    // Two rows have type D and one has type C, so a filter on Tipo = D leaves 2 rows.
    for (const char* tipo : {"D", "D", "C"})
        run(QString("INSERT INTO orvik_fis.historico_icms (descricao, tipo) VALUES ('Art.', '%1')")
                .arg(tipo));
    TestScreen screen;
    // With `addOne` true, all criteria are replaced by the one criterion Tipo IGUAL D and accepted
    // with OK. With `addOne` false, the call only reports how many criteria the dialog opened with
    // and cancels.
    const auto filter = [&](bool addOne) {
        int offered = -1;
        whileModal([&] { screen->B_Filtro->click(); },
                   [&] {
                       auto* f = screen->findChild<TF_FiltroGlobal2*>();
                       ASSERT_NE(f, nullptr);
                       offered = f->Q_Criterio->recordCount();
                       if (!addOne) {
                           f->B_Cancela->click();
                           return;
                       }
                       // Any pending edit is cancelled and every existing criterion removed, so
                       // the filter applied holds exactly the one criterion appended.
                       f->Q_Criterio->cancel();
                       while (!f->Q_Criterio->isEmpty())
                           f->Q_Criterio->remove();
                       f->Q_Criterio->append();
                       f->Q_Criterio->fieldByName("CONECTOR").setValue("E");
                       f->Q_Criterio->fieldByName("CAMPO").setValue("Tipo");
                       f->Q_Criterio->fieldByName("OPERADOR").setValue("IGUAL");
                       f->Q_Criterio->fieldByName("VALOR1").setValue("D");
                       f->Q_Criterio->post();
                       f->B_OK->click();
                   });
        return offered;
    };
    filter(true);
    EXPECT_EQ(screen->MainTable->recordCount(), 2);
    EXPECT_EQ(screen->Q_Criterio_Filtro2->recordCount(), 1) << "kept after the filter";
    EXPECT_EQ(filter(false), 1) << "the next filter starts from the kept criteria";

    // Moving the list's cursor clears the kept criteria, and the next filter dialog opens empty.
    screen->MainTable->next();
    EXPECT_EQ(screen->Q_Criterio_Filtro2->recordCount(), 0);
    EXPECT_EQ(filter(false), 0) << "after a move the filter starts empty";
}

TEST_F(Browser, AMissingSequenceShowsItsErrorAndLeavesNoHalfMadeRow) {
    // With the sequence renamed, taking a new key fails. The guard renames it back when the test
    // ends, so later tests have their sequence again.
    run("ALTER SEQUENCE orvik_fis.sq_historico_icms RENAME TO sq_historico_icms_x");
    auto restore = qScopeGuard(
        [] { run("ALTER SEQUENCE orvik_fis.sq_historico_icms_x RENAME TO sq_historico_icms"); });
    // One existing row, so that a count of 1 afterwards shows the failed New added nothing.
    insertHistory("D", 0, "NULL");
    TestScreen screen;
    bool editorShown = false;
    // If the editor does appear, it is hidden at once; a wrong outcome then fails the expectation
    // instead of leaving a modal open.
    whenShown([&] {
        editorShown = screen.editor()->isVisible();
        screen.editor()->hide();
    });
    screen->B_Novo->click();
    QApplication::processEvents();
    EXPECT_FALSE(editorShown);
    EXPECT_EQ(boxTexts(), QStringList{"Sequence orvik_fis.sq_historico_icms não existe!"});
    // After the error the table is back in Browse, still with its one row.
    EXPECT_EQ(screen->MainTable->state(), DataSet::State::Browse);
    EXPECT_EQ(screen->MainTable->recordCount(), 1);
}

// The refusals of both ICMS screens title their boxes from the translation table of the
// screen's base form, in the language the host chose, as every box of the bases does: in
// English "Warning", where the dialog service alone would say "Advertência".
TEST_F(Browser, RefusalsTakeTheCaptionsOfTheChosenLanguage) {
    platform::ui::TranslationDispatcher* dispatcher = DataModule_Library->siLangDispatcher_Main;
    // Language 3 is set for this test only; the guard restores language 1 so later tests see their
    // own captions.
    dispatcher->setActiveLanguage(3);
    const auto portuguese = qScopeGuard([dispatcher] { dispatcher->setActiveLanguage(1); });
    TestScreen screen;
    TF_HistoricoICMSDetalhe* editor = screen.editor();
    whileModal([&] { screen->B_Novo->click(); },
               [&] {
                   platform::data::Query& t = *screen->MainTable;
                   t.fieldByName("Fundamentação Legal").setValue("Art. 1º do anexo");
                   editor->DBCkB_Contabilizar->click();
                   // The editor's check of the field: an account of an unrelated company.
                   t.fieldByName("Conta Débito").setValue(3101);
                   // The debit field's exit handler runs through the application's dispatch, with
                   // the edit as sender, and raises the editor's refusal. Clearing the debit then
                   // makes the browser's pre-save rule refuse. Both boxes must carry the title
                   // "Warning".
                   platform::ui::Application::dispatch(
                       [&] { editor->DBEdt_CONTABIL_DEBITOExit(editor->DBEdt_CONTABIL_DEBITO); });
                   // The browser's rule before the save: a posted row without its debit account.
                   t.fieldByName("Conta Débito").clear();
                   editor->DBEdit3->setFocus();
                   editor->B_Grava->click();
                   editor->hide();
               });
    EXPECT_EQ(boxTexts(), (QStringList{"Conta Débito não cadastrado.",
                                       "Atenção! Conta Débito deve ser informada"}));
    for (const platform::ui::MessageRecord& box : boxes())
        EXPECT_EQ(box.title, "Warning") << box.text.toStdString();
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.historico_icms"), "0");
}

// Two hosts on one history. This host's own saves of a history always go through, the first
// change right after the history was created included: each save takes the row's new version
// back. A change or delete that another host committed after this browser read the history is
// not written over: the save or the delete fails as a record changed by someone else, the editor
// keeps what the user typed, and the other host's work stays.
TEST_F(Browser, AHistoryChangedElsewhereIsNotWrittenOverAndOwnSavesGoThrough) {
    TestScreen screen;
    TF_HistoricoICMSDetalhe* editor = screen.editor();
    auto save = [&](const char* descricao) {
        screen->MainTable->fieldByName("Fundamentação Legal")
            .setValue(QString::fromUtf8(descricao));
        editor->B_Grava->click();
    };
    auto saveAndClose = [&](const char* descricao) {
        save(descricao);
        if (editor->isVisible()) {
            ADD_FAILURE() << "the editor stayed open";
            // Cancela and hide keep an unexpected open editor, with its pending edit, from
            // carrying over into the next step.
            editor->Cancela();
            editor->hide();
        }
    };
    const QString stored = "SELECT descricao || ' v' || versao FROM orvik_fis.historico_icms";
    // An insert followed by two alterations, with no box, leaves version 3: each save, the first
    // alteration after the insert included, takes the row's new version back.
    whileModal([&] { screen->B_Novo->click(); }, [&] { saveAndClose("Art. 1"); });
    for (const char* descricao : {"Art. 1, I", "Art. 1, II"})
        whileModal([&] { screen->B_Altera->click(); }, [&] { saveAndClose(descricao); });
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(committed(stored), "Art. 1, II v3");

    // The other host's commit raises the version to 4, while this browser still holds version 3.
    runElsewhere("UPDATE orvik_fis.historico_icms SET descricao = 'Outro host'");
    bool stayed = false;
    bool closed = false;
    whileModal([&] { screen->B_Altera->click(); },
               [&] {
                   // The save fails with "Update failed" and the editor stays open. On Sair, the
                   // question about saving is answered No and the editor closes, so the other
                   // host's "Outro host v4" stays.
                   save("Este host");
                   stayed = editor->isVisible();
                   // Left without saving, the editor closes.
                   answer({platform::ui::Button::No});
                   editor->B_Sair->click();
                   closed = !editor->isVisible();
                   if (!closed)
                       editor->hide();
               });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxTexts(),
              (QStringList{"Update failed", "Dados alterados. Deseja gravar o registro?"}));
    EXPECT_EQ(committed(stored), "Outro host v4");

    // Another change elsewhere brings the row to version 5. The delete is confirmed with Yes and
    // fails as "Update failed", so the row and its tipo C remain.
    runElsewhere("UPDATE orvik_fis.historico_icms SET tipo = 'C'");
    answer({platform::ui::Button::Yes});
    screen->B_Exclui->click();
    EXPECT_EQ(boxTexts(),
              (QStringList{"Update failed", "Dados alterados. Deseja gravar o registro?",
                           "Deseja excluir registro?", "Update failed"}));
    EXPECT_EQ(screen->MainTable->recordCount(), 1);
    EXPECT_EQ(committed("SELECT tipo || ' v' || versao FROM orvik_fis.historico_icms"), "C v5");
}

} // namespace
