/*
 * Exercises the save, delete, close and view-only rules of TF_DetailGrid5 through a SampleEditor
 * opened from a SampleBrowser. Each test sets rights, a host transaction or a row lock held by
 * another session, queues the dialog's actions with whenShown and the answers with answer(), and
 * opens the editor through a browser button. It then checks the committed rows, whether a
 * transaction is still open, MainTable's state and the boxes shown. Parameterised suites run a
 * failed save at each of its steps, the close prompt by what was done and the answer, and giving
 * up a record that holds a refused value or a refusing exit rule.
 */
#include "tests/framework/forms/BasesSuite.h"
#include "tests/framework/forms/TestBrowser.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/framework/forms/DerivedButton.h"
#include "tests/framework/forms/SampleBrowser.h"
#include "tests/framework/forms/SampleEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <ostream>
#include <stdexcept>
#include <vector>

using platform::data::DataSet;
using platform::ui::Button;
using platform::ui::MessageType;

namespace {

// Reports whether the library's database connection still has a transaction open; a save must
// leave this as the host had it before.
bool inTransaction() {
    return DataModule_Library->Database1->inTransaction();
}

// Counts the boxes of one type; a Warning followed by an Error gives 1 for Error.
int count(const QList<platform::ui::MessageRecord>& boxes, MessageType type) {
    int n = 0;
    for (const auto& b : boxes)
        n += b.type == type ? 1 : 0;
    return n;
}

} // namespace

class DetailGrid5Test : public BasesSuite {
protected:
    // Ends a showing that a test left open: drops the record without asking.
    static void closeEditor(SampleEditor* editor) {
        if (!editor->isVisible())
            return;
        // Cancela drops the record first, so close finds nothing to ask about; hide covers a close
        // that was refused.
        editor->Cancela();
        editor->close();
        if (editor->isVisible())
            editor->hide();
    }
    // Walks MainTable from the top to the row with the given code; if no row has it, the assertion
    // marks the test failed and returns from this helper, and the caller carries on.
    static void moveTo(TestBrowser& browser, int codigo) {
        browser->MainTable->first();
        while (!browser->MainTable->eof() &&
               browser->MainTable->fieldByName(QStringLiteral("CODIGO")).asInteger() != codigo)
            browser->MainTable->next();
        ASSERT_FALSE(browser->MainTable->eof());
    }
    // A missing row gives an empty string, which the delete checks rely on, whereas a NULL value
    // comes back from committed() as <null>.
    static QString savedName(int codigo) {
        return committed(
            QStringLiteral("SELECT nome FROM orvik.sample_rows WHERE codigo = %1").arg(codigo));
    }
};

TEST_F(DetailGrid5Test, NewRecordIsSavedAndCommitted) {
    TestBrowser browser;
    auto* editor = browser->editor;
    bool inserting = false;
    whenShown([&] {
        // By the time the dialog shows, NovoRegistro has already put MainTable in Insert and moved
        // focus to E_Nome, the FirstTabField set in FormCreate.
        inserting = browser->MainTable->state() == DataSet::State::Insert;
        EXPECT_EQ(editor->focusWidget(), editor->E_Nome);
        browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Clipe"));
        browser->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(0.15);
        editor->B_Grava->click();
        closeEditor(editor);
    });
    browser->B_Novo->click();
    EXPECT_TRUE(inserting);
    EXPECT_FALSE(editor->isVisible());
    // No transaction is left open after the save.
    EXPECT_FALSE(inTransaction());
    // Only the new row has a code of 100 or more, since the rows present at the start have the
    // codes 1 to 3.
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.sample_rows WHERE "
                                       "nome = 'Clipe' AND valor = 0.15 AND codigo >= 100")),
              QStringLiteral("1"));
    // The cached update was applied, not left pending.
    EXPECT_FALSE(browser->MainTable->updatesPending());
    EXPECT_EQ(browser->MainTable->recordCount(), 4);
    EXPECT_EQ(count(boxes(), MessageType::Error), 0);
}

TEST_F(DetailGrid5Test, SaveAndNewKeepsTheEditorOpenOnAFreshRecord) {
    TestBrowser browser;
    auto* editor = browser->editor;
    int showsAfterSave = -1;
    bool freshInsert = false;
    whenShown([&] {
        const int shows = editor->showsRun;
        browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Lápis"));
        // Novo1 saves the typed record and starts a fresh insert within the same showing, running
        // the show handler once more.
        editor->Novo1->performClick();
        showsAfterSave = editor->showsRun - shows;
        freshInsert = browser->MainTable->state() == DataSet::State::Insert &&
                      browser->MainTable->fieldByName(QStringLiteral("NOME")).isNull();
        editor->B_Sair->click(); // nothing typed in the fresh record: closes without asking
        closeEditor(editor);
    });
    browser->B_Novo->click();
    // Save-and-new ran the show handler exactly once more, and the first record was committed
    // without any question.
    EXPECT_EQ(showsAfterSave, 1);
    EXPECT_TRUE(freshInsert);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.sample_rows WHERE "
                                       "nome = 'Lápis'")),
              QStringLiteral("1"));
    EXPECT_EQ(browser->MainTable->state(), DataSet::State::Browse);
}

TEST_F(DetailGrid5Test, AlterSavesThroughTheHostsOpenTransactionAndCommitsIt) {
    TestBrowser browser;
    auto* editor = browser->editor;
    // The host opens its own transaction and writes a row before the editor saves; the save runs
    // inside that transaction and its commit takes the host's row along.
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO orvik.sample_ref VALUES (50)"));
    moveTo(browser, 2);
    whenShown([&] {
        browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bloco"));
        editor->B_Grava->click();
        closeEditor(editor);
    });
    browser->B_Altera->click();
    // After the save no transaction is open, including the host's.
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(savedName(2), QStringLiteral("Bloco"));
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.sample_ref WHERE codigo = 50")),
              QStringLiteral("1"));
    // The host's row was committed together with the save, so it is removed here.
    run(QStringLiteral("DELETE FROM orvik.sample_ref WHERE codigo = 50"));
}

namespace {

// A save that fails at each of its steps, with and without a transaction of the host open
// before the editor's save began.
struct FailedSave {
    const char* name;
    std::function<void(TestBrowser&)> fill;
    QString error;            // part of the reported error; empty: a validation's own box only
    bool rowDeletedElsewhere; // another session deletes the row being edited
    bool hostTransaction;
};

void setField(TestBrowser& b, const char* field, const QVariant& v) {
    b->MainTable->fieldByName(QString::fromUtf8(field)).setValue(v);
}

// Builds each failure kind twice, first without and then with a host transaction; only
// hostTransaction differs between the two copies of a case.
std::vector<FailedSave> failedSaves() {
    const FailedSave cases[] = {
        {"validation", [](TestBrowser& b) { setField(b, "NOME", QVariant()); }, QString(), false,
         false},
        {"server", [](TestBrowser& b) { setField(b, "VALOR", -1); }, QStringLiteral("valor_check"),
         false, false},
        {"update_failed", [](TestBrowser& b) { setField(b, "NOME", QStringLiteral("Alterado")); },
         QStringLiteral("Update failed"), true, false},
        {"OnCommit",
         [](TestBrowser& b) {
             setField(b, "NOME", QStringLiteral("Alterado"));
             // The hook throws, so the save fails at its OnCommit step and this text appears in
             // the error box.
             b->editor->OnCommit = [](bool) { throw std::runtime_error("Totais recusados"); };
         },
         QStringLiteral("Totais recusados"), false, false},
        {"commit", [](TestBrowser& b) { setField(b, "REF", 999); },
         QStringLiteral("sample_rows_ref_fkey"), false, false},
    };
    std::vector<FailedSave> all;
    for (bool hostTransaction : {false, true})
        for (FailedSave c : cases) {
            c.hostTransaction = hostTransaction;
            all.push_back(c);
        }
    return all;
}

} // namespace

class DetailGrid5FailedSave : public DetailGrid5Test,
                              public ::testing::WithParamInterface<FailedSave> {};

TEST_P(DetailGrid5FailedSave, RollsBackKeepsEditingAndReports) {
    const FailedSave& c = GetParam();
    TestBrowser browser;
    auto* editor = browser->editor;
    // In the host-transaction variants, the host inserts a row of its own that the failed save
    // must not lose.
    if (c.hostTransaction) {
        run(QStringLiteral("BEGIN"));
        run(QStringLiteral("INSERT INTO orvik.sample_ref VALUES (50)"));
    }
    moveTo(browser, 2);
    bool open = false;
    bool editing = false;
    bool hostWorkKept = false;
    whenShown([&] {
        c.fill(browser);
        if (c.rowDeletedElsewhere)
            runElsewhere(QStringLiteral("DELETE FROM orvik.sample_rows WHERE codigo = 2"));
        editor->B_Grava->click();
        open = editor->isVisible();
        editing = browser->MainTable->state() == DataSet::State::Edit;
        // The host's row is read through the editor's own session with value(), where it is
        // visible while still uncommitted.
        hostWorkKept =
            inTransaction() &&
            value(QStringLiteral("SELECT count(*) FROM orvik.sample_ref WHERE codigo = 50")) ==
                QStringLiteral("1");
        closeEditor(editor);
    });
    browser->B_Altera->click();
    EXPECT_TRUE(open);
    EXPECT_TRUE(editing);
    // A transaction remains open only when the host had one; a failed save on its own leaves none.
    EXPECT_EQ(hostWorkKept, c.hostTransaction);
    const QString saved = savedName(2);
    // The stored name is unchanged, or empty where the row was deleted elsewhere.
    EXPECT_TRUE(saved == QStringLiteral("Bloco de notas") || saved.isEmpty())
        << saved.toStdString();
    // The validation case shows only its own warning; every other step shows one error box whose
    // text contains the expected part.
    if (c.error.isEmpty()) {
        EXPECT_EQ(count(boxes(), MessageType::Error), 0);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Informe o nome."));
    } else {
        ASSERT_EQ(count(boxes(), MessageType::Error), 1);
        EXPECT_TRUE(boxes()[0].text.contains(c.error)) << boxes()[0].text.toStdString();
    }
    // The failed save committed none of the host's work.
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.sample_ref WHERE codigo = 50")),
              QStringLiteral("0"));
    if (c.hostTransaction)
        run(QStringLiteral("ROLLBACK"));
}

// Names end in _inHostTransaction for the second copy, for example
// update_failed_inHostTransaction.
INSTANTIATE_TEST_SUITE_P(Steps, DetailGrid5FailedSave, ::testing::ValuesIn(failedSaves()),
                         [](const ::testing::TestParamInfo<FailedSave>& p) {
                             return std::string(p.param.name) +
                                    (p.param.hostTransaction ? "_inHostTransaction" : "");
                         });

TEST_F(DetailGrid5Test, DeleteAsksThenDeletesAndCommits) {
    TestBrowser browser;
    moveTo(browser, 3);
    // No leaves the row in place after exactly one Confirmation box with Yes and No.
    answer({Button::No});
    browser->B_Exclui->click();
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Confirmation);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(boxes()[0].buttons, Button::Yes | Button::No);

    bool commitHook = false;
    // OnCommit is given true during a delete, and the hook records that.
    browser->editor->OnCommit = [&](bool excluindo) { commitHook = excluindo; };
    answer({Button::Yes});
    // The menu item Exclui1 deletes just as the button does.
    browser->Exclui1->performClick();
    EXPECT_TRUE(commitHook);
    EXPECT_EQ(browser->MainTable->recordCount(), 2);
    EXPECT_FALSE(browser->MainTable->updatesPending());
    EXPECT_EQ(savedName(3), QString());
    EXPECT_FALSE(inTransaction());

    // Without asking, only a Yes given by the caller deletes.
    browser->editor->ExcluiRegistro(*browser->MainTable, false, 0);
    EXPECT_EQ(browser->MainTable->recordCount(), 2);
    browser->editor->ExcluiRegistro(*browser->MainTable, false, 6);
    EXPECT_EQ(browser->MainTable->recordCount(), 1);
}

TEST_F(DetailGrid5Test, FailedDeleteRollsBackToTheSavepointAndBringsTheRecordBack) {
    TestBrowser browser;
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO orvik.sample_ref VALUES (50)"));
    moveTo(browser, 1);
    // OnCommit throws during the delete, which must then roll back to its savepoint within the
    // host's transaction.
    browser->editor->OnCommit = [](bool) { throw std::runtime_error("Exclusão recusada"); };
    answer({Button::Yes});
    browser->B_Exclui->click();
    // The row is back in the cache with no pending update, and the host's transaction stays open
    // with both the deleted row and the host's own row present.
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
    EXPECT_FALSE(browser->MainTable->updatesPending());
    ASSERT_EQ(count(boxes(), MessageType::Error), 1);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("Exclusão recusada")));
    EXPECT_TRUE(inTransaction());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM orvik.sample_rows WHERE codigo = 1")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM orvik.sample_ref WHERE codigo = 50")),
              QStringLiteral("1"));
    run(QStringLiteral("ROLLBACK"));
}

// A save or delete of a row that another session holds (another host saving it, or keeping it
// in a transaction left open) waits a few seconds for it, not until that session ends: then it
// gives up with the server's lock timeout, writes nothing and leaves the editor as it was. The
// limit is the save's own: inside the save it is a few seconds, and the host's own limit (a
// minute here) holds again afterwards, also inside the host's transaction.
TEST_F(DetailGrid5Test, ASaveWaitsForARowAnotherSessionHoldsOnlyAFewSeconds) {
    // Each case chooses delete or save, whether the host has a transaction and whether another
    // session holds row 2.
    const struct {
        const char* name;
        bool deleting;
        bool hostTransaction;
        bool heldElsewhere;
    } cases[] = {
        {"save", false, false, true},
        {"save in the host's transaction", false, true, true},
        {"delete", true, false, true},
        {"save of a free row", false, false, false},
        {"delete of a free row in the host's transaction", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_application->dialogs().clearRecords();
        // The host's lock limit is a minute, longer than the save's own, so the checks can tell
        // the two apart.
        run(QStringLiteral("SET lock_timeout = '1min'"));
        testsupport::ScopedConnection other(s_conninfo);
        // The other session locks row 2 with FOR UPDATE inside a transaction it leaves open.
        if (c.heldElsewhere) {
            // Should the save wait without limit, the other session ends by itself after a
            // while and the save goes through, which fails the case instead of hanging it.
            testsupport::exec(other, "SET idle_in_transaction_session_timeout = '60s'");
            testsupport::exec(other, "BEGIN");
            testsupport::exec(other,
                              "SELECT 1 FROM orvik.sample_rows WHERE codigo = 2 FOR UPDATE");
        }
        if (c.hostTransaction)
            beginHostWork();
        TestBrowser browser;
        auto* editor = browser->editor;
        moveTo(browser, 2);
        QString during;
        // The hook runs only if the save reaches its commit step, so `during` stays empty when the
        // save gives up on the lock.
        editor->OnCommit = [&](bool) { during = value(QStringLiteral("SHOW lock_timeout")); };
        bool open = false;
        if (c.deleting) {
            answer({Button::Yes});
            browser->B_Exclui->click();
        } else {
            whenShown([&] {
                setField(browser, "NOME", QStringLiteral("Alterado"));
                editor->B_Grava->click();
                open = editor->isVisible();
                closeEditor(editor);
            });
            browser->B_Altera->click();
        }
        // After the save or delete the host's one-minute limit is back, inside its transaction or
        // outside it.
        EXPECT_EQ(value(QStringLiteral("SHOW lock_timeout")), QStringLiteral("1min"));
        // A transaction stays open only when the host had one and the save failed on the lock; a
        // successful save commits the host's transaction too.
        EXPECT_EQ(inTransaction(), c.hostTransaction && c.heldElsewhere);
        if (inTransaction())
            run(QStringLiteral("ROLLBACK"));
        // The other session lets go of its lock before the stored name is read.
        testsupport::exec(other, "ROLLBACK");
        const QString stored = savedName(2);
        if (c.heldElsewhere) {
            ASSERT_EQ(count(boxes(), MessageType::Error), 1);
            EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("lock timeout")))
                << boxes().last().text.toStdString();
            EXPECT_EQ(stored, QStringLiteral("Bloco de notas"));
            // A failed save keeps the editor open; a failed delete has no editor to keep.
            EXPECT_EQ(open, !c.deleting);
            EXPECT_EQ(browser->MainTable->recordCount(), 3);
            EXPECT_TRUE(during.isEmpty());
        } else {
            EXPECT_EQ(count(boxes(), MessageType::Error), 0);
            EXPECT_EQ(stored, c.deleting ? QString() : QStringLiteral("Alterado"));
            // 5s is the limit the save holds while it runs.
            EXPECT_EQ(during, QStringLiteral("5s"));
        }
        // Row 2 is put back whatever the case did: its name reset, and the row inserted again if
        // it was deleted.
        run(QStringLiteral("UPDATE orvik.sample_rows SET nome = 'Bloco de notas' "
                           "WHERE codigo = 2"));
        run(QStringLiteral("INSERT INTO orvik.sample_rows (codigo, nome, valor) "
                           "VALUES (2, 'Bloco de notas', 12.90) ON CONFLICT DO NOTHING"));
        run(QStringLiteral("DELETE FROM orvik.sample_ref WHERE codigo = 60"));
    }
    run(QStringLiteral("RESET lock_timeout"));
}

TEST_F(DetailGrid5Test, NewAndDeleteAreRefusedWithoutTheirRights) {
    TestBrowser browser;
    // Insert and delete are withheld, update kept.
    setRights(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    bool shown = false;
    whenShown([&] {
        shown = browser->editor->isVisible();
        closeEditor(browser->editor);
    });
    // Called directly, as a caller that ignores the disabled buttons would.
    platform::ui::Application::dispatch(
        [&] { browser->editor->NovoRegistro(*browser->MainTable); });
    // The refused insert opened no editor and left MainTable browsing with its three rows.
    EXPECT_FALSE(shown);
    QApplication::processEvents(); // the queued step runs, finding no editor
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
    EXPECT_EQ(browser->MainTable->state(), DataSet::State::Browse);
    platform::ui::Application::dispatch(
        [&] { browser->editor->ExcluiRegistro(*browser->MainTable, true, 0); });
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
    // One warning for each refused call, in the order they were made.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].type, MessageType::Warning);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Usuário sem permissão para incluir registros."));
    EXPECT_EQ(boxes()[1].text, QStringLiteral("Usuário sem permissão para excluir registros."));
}

namespace {

// Closing the editor by its exit button, by what was done to the record and the answer given.
struct ClosePrompt {
    const char* name;
    bool novo;        // new record instead of alter
    bool modify;      // a field typed
    bool postedOnly;  // the change posted into the cache, not written
    QString noUpdate; // update right
    Button answer;    // NoButton: no prompt expected
    bool staysOpen;
    QString saved; // name of row 2 (or of the new row) afterwards, committed
};

// Read down the table: a prompt appears only when something was typed and the update right is
// held, or for a new record even without it; Cancel keeps the editor open, Yes saves and No drops,
// also when the change had already been posted to the cache.
std::vector<ClosePrompt> closePrompts() {
    const QString orig = QStringLiteral("Bloco de notas");
    const QString novoNome = QStringLiteral("Novo nome");
    return {
        {"alter_untouched", false, false, false, "0", Button::NoButton, false, orig},
        {"alter_typed_yes", false, true, false, "0", Button::Yes, false, novoNome},
        {"alter_typed_no", false, true, false, "0", Button::No, false, orig},
        {"alter_typed_cancel", false, true, false, "0", Button::Cancel, true, orig},
        {"alter_posted_yes", false, true, true, "0", Button::Yes, false, novoNome},
        {"alter_posted_no", false, true, true, "0", Button::No, false, orig},
        {"alter_viewOnly_typed", false, true, false, "1", Button::NoButton, false, orig},
        {"new_untouched", true, false, false, "0", Button::NoButton, false, QString()},
        {"new_typed_yes", true, true, false, "0", Button::Yes, false, novoNome},
        {"new_typed_no", true, true, false, "0", Button::No, false, QString()},
        {"new_typed_noUpdateRight_cancel", true, true, false, "1", Button::Cancel, true,
         QString()},
        {"new_typed_noUpdateRight_yes", true, true, false, "1", Button::Yes, false, novoNome},
    };
}

} // namespace

class DetailGrid5ClosePrompt : public DetailGrid5Test,
                               public ::testing::WithParamInterface<ClosePrompt> {};

TEST_P(DetailGrid5ClosePrompt, ByStateChangesAndAnswer) {
    const ClosePrompt& c = GetParam();
    const QString novoNome = QStringLiteral("Novo nome");
    // Only update varies here; insert and delete stay granted.
    setRights(QStringLiteral("0"), c.noUpdate, QStringLiteral("0"));
    TestBrowser browser;
    auto* editor = browser->editor;
    moveTo(browser, 2);
    // An answer is queued only for the cases that expect a prompt.
    if (c.answer != Button::NoButton)
        answer({c.answer});
    bool open = false;
    whenShown([&] {
        if (c.modify)
            browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(novoNome);
        // post moves the typed change into the cache only, so closing must still offer to write it
        // or drop it.
        if (c.postedOnly)
            browser->MainTable->post();
        editor->B_Sair->click();
        open = editor->isVisible();
        closeEditor(editor);
    });
    if (c.novo)
        browser->B_Novo->click();
    else
        browser->B_Altera->click();
    EXPECT_EQ(open, c.staysOpen);
    if (c.answer == Button::NoButton) {
        EXPECT_TRUE(boxes().isEmpty());
    } else {
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(boxes()[0].buttons, Button::Yes | Button::No | Button::Cancel);
        EXPECT_EQ(boxes()[0].captions.value(Button::Yes), QStringLiteral("&Yes"));
    }
    // For a new record the highest name among codes of 100 and above is compared, and committed()
    // gives <null> when there is no such row.
    if (c.novo)
        EXPECT_EQ(committed(QStringLiteral("SELECT max(nome) FROM orvik.sample_rows WHERE "
                                           "codigo >= 100")),
                  c.saved.isEmpty() ? QStringLiteral("<null>") : c.saved);
    else
        EXPECT_EQ(savedName(2), c.saved);
    // Every case ends in Browse, with the record either saved or dropped.
    EXPECT_EQ(browser->MainTable->state(), DataSet::State::Browse);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailGrid5ClosePrompt, ::testing::ValuesIn(closePrompts()),
                         [](const ::testing::TestParamInfo<ClosePrompt>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(DetailGrid5Test, NewRecordWithDefaultAsksBeforeClosing) {
    TestBrowser browser;
    // afterInsert fills VALOR on each new record, so the record is already changed before anything
    // is typed.
    browser->MainTable->afterInsert = [](DataSet& d) {
        d.fieldByName(QStringLiteral("VALOR")).setValue(0);
    };
    answer({Button::No});
    whenShown([&] {
        browser->editor->B_Sair->click();
        closeEditor(browser->editor);
    });
    browser->B_Novo->click();
    // The default alone counts as a change, so closing asks; No drops the record and the count
    // stays at three.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
}

TEST_F(DetailGrid5Test, ViewOnlyModeAndItsUndoing) {
    TestBrowser browser;
    auto* editor = browser->editor;
    // A grid placed on the editor over MainTable must turn read-only in a view-only showing and
    // writable again afterwards.
    auto* grid = new platform::ui::DBGrid(editor);
    grid->setObjectName(QStringLiteral("DBGridItens"));
    grid->setDataSource(browser->DS_MainTable);
    // The exit button keeps working; a control of a derived class is left alone.
    auto* derived = new DerivedButton(editor);
    editor->Adiciona1->setEnabled(false); // its earlier state comes back as it was

    // The update right is withheld, so B_Altera opens the record view-only.
    setRights(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    moveTo(browser, 2);
    struct Seen {
        bool grava, novo, grava1, novo1, sair, sair1, readOnly, derived;
        int shows;
    };
    auto look = [&] {
        return Seen{
            editor->B_Grava->isEnabled(), editor->B_Novo->isEnabled(), editor->Grava1->isEnabled(),
            editor->Novo1->isEnabled(),   editor->B_Sair->isEnabled(), editor->Sair1->isEnabled(),
            grid->isReadOnly(),           derived->isEnabled(),        editor->showsRun};
    };
    Seen during{};
    // Two view-only showings in a row must look the same.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        whenShown([&] {
            QApplication::processEvents();
            during = look();
            browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("X"));
            editor->B_Sair->click(); // view-only: no question, the typing is dropped
            closeEditor(editor);
        });
        browser->B_Altera->click();
        EXPECT_FALSE(during.grava);
        EXPECT_FALSE(during.novo);
        EXPECT_FALSE(during.grava1);
        EXPECT_FALSE(during.novo1);
        EXPECT_TRUE(during.sair);
        EXPECT_TRUE(during.sair1);
        EXPECT_TRUE(during.readOnly);
        EXPECT_TRUE(during.derived);
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(savedName(2), QStringLiteral("Bloco de notas"));
        // After each view-only showing the screen's show handler is reported as parked.
        EXPECT_TRUE(editor->showHandlerParked());
    }
    // A view of the record after that is the screen's own again: its show handler runs, and
    // the controls the view-only showing turned off have their states back.
    const int shows = editor->showsRun;
    bool gridWritable = false;
    whenShown([&] {
        gridWritable = !grid->isReadOnly();
        closeEditor(editor);
    });
    // ConsultaRegistro with the update right still withheld: this view runs the show handler once
    // and finds the grid writable again.
    browser->viewOnly = true;
    browser->B_Altera->click();
    browser->viewOnly = false;
    EXPECT_EQ(editor->showsRun, shows + 1);
    EXPECT_TRUE(gridWritable);
    EXPECT_FALSE(editor->showHandlerParked());

    // Two view-only showings later, a new record opens with the editor whole again.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    whenShown([&] {
        during = look();
        closeEditor(editor);
    });
    browser->B_Novo->click();
    EXPECT_TRUE(during.grava);
    EXPECT_TRUE(during.novo);
    EXPECT_TRUE(during.grava1);
    EXPECT_TRUE(during.novo1);
    EXPECT_FALSE(during.readOnly);
    // Counting from when shows was read, the consult added one run and this new record adds
    // another.
    EXPECT_EQ(during.shows, shows + 2);
    // Adiciona1, disabled by hand before the view-only showings, stays disabled, while Modifica1
    // is on.
    EXPECT_FALSE(editor->Adiciona1->isEnabled());
    EXPECT_TRUE(editor->Modifica1->isEnabled());
    EXPECT_FALSE(editor->showHandlerParked());
}

TEST_F(DetailGrid5Test, AlterWithTheRightAfterAViewOnlyShowingIsWhole) {
    TestBrowser browser;
    auto* editor = browser->editor;
    setRights(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    // A first showing with the update right withheld turns the save commands off.
    whenShown([&] { closeEditor(editor); });
    browser->B_Altera->click();
    ASSERT_FALSE(editor->B_Grava->isEnabled());
    // With the right back, the next alteration has both save commands enabled again, whatever the
    // earlier showing left.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    bool grava = false;
    whenShown([&] {
        grava = editor->B_Grava->isEnabled() && editor->Grava1->isEnabled();
        closeEditor(editor);
    });
    browser->B_Altera->click();
    EXPECT_TRUE(grava);
}

TEST_F(DetailGrid5Test, ConsultaLeavesTheSaveCommandsAsTheyWere) {
    TestBrowser browser;
    auto* editor = browser->editor;
    // Novo1 is disabled by hand so the check at the end shows each command getting back its own
    // earlier state.
    editor->Novo1->setEnabled(false);
    bool off = false;
    bool browsing = false;
    whenShown([&] {
        off = !editor->B_Grava->isEnabled() && !editor->B_Novo->isEnabled() &&
              !editor->Grava1->isEnabled() && !editor->Novo1->isEnabled();
        browsing = browser->MainTable->state() == DataSet::State::Browse;
        closeEditor(editor);
    });
    // ConsultaRegistro turns the four save and new commands off while it is shown and leaves
    // MainTable browsing; afterwards each command has the state it had before.
    editor->ConsultaRegistro(*browser->MainTable);
    EXPECT_TRUE(off);
    EXPECT_TRUE(browsing);
    EXPECT_TRUE(editor->B_Grava->isEnabled());
    EXPECT_TRUE(editor->B_Novo->isEnabled());
    EXPECT_TRUE(editor->Grava1->isEnabled());
    EXPECT_FALSE(editor->Novo1->isEnabled());
}

TEST_F(DetailGrid5Test, ExitValidationRunsOnceBeforeTheSaveAndCanStopIt) {
    TestBrowser browser;
    auto* editor = browser->editor;
    int exits = 0;
    bool refuse = true;
    // The name edit's exit rule runs when the save leaves the field; while refuse is set, it warns
    // and aborts silently.
    editor->E_Nome->onExit = [&] {
        ++exits;
        if (refuse) {
            platform::ui::Application::dialogsOf().messageBox(
                MessageType::Warning, QStringLiteral("Nome inválido."), Button::Ok);
            platform::ui::silentAbort();
        }
    };
    moveTo(browser, 2);
    bool focusBack = false;
    bool stillOpen = false;
    QString typed;
    whenShown([&] {
        // The editor is made the active window so that focus and the typed keys reach the edit.
        QApplication::setActiveWindow(editor);
        editor->E_Nome->setFocus();
        editor->E_Nome->selectAll();
        QTest::keyClicks(editor->E_Nome, QStringLiteral("Bloco A4"));
        // The refused exit rule stops this save: the editor stays open, focus returns to E_Nome
        // and the typed text is still in the field.
        editor->B_Grava->click();
        stillOpen = editor->isVisible();
        focusBack = editor->focusWidget() == editor->E_Nome;
        typed = browser->MainTable->fieldByName(QStringLiteral("NOME")).asString();
        refuse = false;
        // The second save, with the rule passing, runs it once more, two runs in all, and writes
        // the name.
        editor->Grava1->performClick();
        closeEditor(editor);
    });
    browser->B_Altera->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(typed, QStringLiteral("Bloco A4"));
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(savedName(2), QStringLiteral("Bloco A4"));
    // The save leaves the exit handler assigned.
    EXPECT_TRUE(static_cast<bool>(editor->E_Nome->onExit));
}

namespace {

// Giving up a record, however the editor is closed: a value its field refused when it was typed,
// or the name's exit rule that refuses, never keeps the editor open; only the answer to the
// close's question does, or a refusal of the save that Yes asks for.
struct GivingUp {
    const char* name;
    bool exitRuleRefuses; // otherwise "NaN" was typed into the value and refused when left
    void (*close)(SampleEditor&);
    Button answer;
    bool staysOpen;
    bool exitRuleTold; // "Nome inválido." after the question
    QString saved;     // name and value of row 2 afterwards, committed
};

void PrintTo(const GivingUp& c, std::ostream* os) {
    *os << c.name;
}

void clickSair(SampleEditor& e) {
    e.B_Sair->click();
}
void pressEsc(SampleEditor& e) {
    QTest::keyClick(e.focusWidget(), Qt::Key_Escape);
}
void closeWindow(SampleEditor& e) {
    e.close();
}

// Read down the table: only Cancel, or a Yes whose save the exit rule refuses, keeps the editor
// open; Yes with a refused value saves the typed name with the old value, because the refused text
// was dropped.
const GivingUp kGivingUp[] = {
    {"refusedValue_Sair_No", false, clickSair, Button::No, false, false, "Bloco de notas/12.90"},
    {"refusedValue_Esc_Yes", false, pressEsc, Button::Yes, false, false, "Bloco A4/12.90"},
    {"refusedValue_windowClose_Cancel", false, closeWindow, Button::Cancel, true, false,
     "Bloco de notas/12.90"},
    {"exitRule_windowClose_No", true, closeWindow, Button::No, false, false,
     "Bloco de notas/12.90"},
    {"exitRule_Sair_Yes", true, clickSair, Button::Yes, true, true, "Bloco de notas/12.90"},
    {"exitRule_Esc_Cancel", true, pressEsc, Button::Cancel, true, false, "Bloco de notas/12.90"},
};

} // namespace

class DetailGrid5GivingUp : public DetailGrid5Test,
                            public ::testing::WithParamInterface<GivingUp> {};

TEST_P(DetailGrid5GivingUp, NeitherARefusedValueNorAnExitRuleKeepsTheEditorOpen) {
    const GivingUp& c = GetParam();
    TestBrowser browser;
    auto* editor = browser->editor;
    int exitRuns = 0;
    if (c.exitRuleRefuses)
        editor->E_Nome->onExit = [&] {
            ++exitRuns;
            platform::ui::Application::dialogsOf().messageBox(
                MessageType::Warning, QStringLiteral("Nome inválido."), Button::Ok);
            platform::ui::silentAbort();
        };
    moveTo(browser, 2);
    QString valueBefore;
    QString valueShown;
    bool open = false;
    whenShown([&] {
        QApplication::setActiveWindow(editor);
        editor->E_Nome->setFocus();
        editor->E_Nome->selectAll();
        QTest::keyClicks(editor->E_Nome, QStringLiteral("Bloco A4"));
        if (!c.exitRuleRefuses) {
            // The value field is given a text it refuses; Tab leaves the field, which shows the
            // refusal and drops the text.
            editor->E_Valor->setFocus();
            valueBefore = editor->E_Valor->text();
            editor->E_Valor->selectAll();
            QTest::keyClicks(editor->E_Valor, QStringLiteral("NaN"));
            QTest::keyClick(editor->E_Valor, Qt::Key_Tab);
            QApplication::processEvents();
        }
        // The answer is queued just before the close that asks for it.
        answer({c.answer});
        c.close(*editor);
        open = editor->isVisible();
        valueShown = editor->E_Valor->text();
        closeEditor(editor);
    });
    browser->B_Altera->click();
    EXPECT_EQ(open, c.staysOpen);
    // Told once each: the refusal when the value was left, then the close's question.
    QStringList told;
    if (!c.exitRuleRefuses)
        told << QStringLiteral("'NaN' não é um número válido para o campo 'VALOR'.");
    told << QStringLiteral("Dados alterados. Deseja gravar o registro?");
    if (c.exitRuleTold)
        told << QStringLiteral("Nome inválido.");
    EXPECT_EQ(boxTexts(), told);
    // The exit rule runs only for the save that Yes asks for.
    EXPECT_EQ(exitRuns, c.exitRuleRefuses && c.answer == Button::Yes ? 1 : 0);
    if (!c.exitRuleRefuses) {
        EXPECT_EQ(valueShown, valueBefore) << "the refused text is dropped";
    }
    // The row reads as name/value, for example Bloco A4/12.90 after Yes saved the typed name with
    // the old value.
    EXPECT_EQ(committed(QStringLiteral("SELECT nome || '/' || valor FROM orvik.sample_rows "
                                       "WHERE codigo = 2")),
              c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailGrid5GivingUp, ::testing::ValuesIn(kGivingUp),
                         [](const ::testing::TestParamInfo<GivingUp>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(DetailGrid5Test, TitleSortAddsTheWhereMarkerWhenNoOrderPartYet) {
    TestBrowser browser;
    auto* editor = browser->editor;
    auto* grid = new platform::ui::DBGrid(editor);
    grid->setDataSource(browser->DS_MainTable);
    // A statement with a condition part but no order part: the editor's rule adds a second
    // WHERE marker, which the server reads as a comment.
    QStringList lines = browser->MainTable->sql();
    lines << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("WHERE \"VALOR\" > 3");
    browser->MainTable->setSql(lines);
    browser->MainTable->open();
    // Column 1 of this grid is NOME: the sort keeps the condition, adds the WHERE and ORDER BY
    // markers and the order line, and two rows remain.
    editor->CliqueTitulo(grid, 1);
    EXPECT_EQ(browser->MainTable->sql(),
              (lines + QStringList{QStringLiteral("/* Clausula WHERE */"),
                                   QStringLiteral("/* Clausula ORDER BY */"),
                                   QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(browser->MainTable->recordCount(), 2);
    // A second sort replaces only the order line, leaving two WHERE markers and ordering by
    // CODIGO.
    editor->CliqueTitulo(grid, 0);
    EXPECT_EQ(browser->MainTable->sql().count(QStringLiteral("/* Clausula WHERE */")), 2);
    EXPECT_EQ(browser->MainTable->sql().last(), QStringLiteral("ORDER BY \"CODIGO\""));
}

TEST_F(DetailGrid5Test, RefusedTitleSortInsideTheHostsTransactionKeepsItsWork) {
    TestBrowser browser;
    beginHostWork();
    auto* grid = new platform::ui::DBGrid(browser->editor);
    grid->setDataSource(browser->DS_MainTable);
    // The grid's only column is missing from the statement, so sorting by it fails on the server.
    grid->setColumns({{QStringLiteral("NAO_EXISTE"), QStringLiteral("X"), 60}});
    // The refused sort throws a DatabaseError and leaves MainTable closed, while the host's work
    // is kept and a save still goes through.
    EXPECT_THROW(browser->editor->CliqueTitulo(grid, 0), platform::data::DatabaseError);
    EXPECT_FALSE(browser->MainTable->active());
    expectHostWorkKeptAndSaveWorks(browser);
}

TEST_F(DetailGrid5Test, TextsInTheThreeLanguages) {
    TestBrowser browser;
    auto* editor = browser->editor;
    auto* dispatcher = DataModule_Library->siLangDispatcher_Main;
    // Switching the language retranslates the buttons, the menu items and the delete question
    // together; No is queued each time so nothing is deleted.
    dispatcher->setActiveLanguage(2);
    EXPECT_EQ(editor->B_Novo->text(), QStringLiteral("&Nuevo"));
    EXPECT_EQ(editor->B_Grava->text(), QStringLiteral("&Grava"));
    EXPECT_EQ(editor->Sair1->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(editor->Adiciona1->text(), QStringLiteral("&Añade"));
    EXPECT_EQ(editor->Exclui1->text(), QStringLiteral("&Borra"));
    answer({Button::No});
    editor->ExcluiRegistro(*browser->MainTable, true, 0);
    EXPECT_EQ(boxes().last().text, QStringLiteral("Desea borrar el registro?"));
    dispatcher->setActiveLanguage(3);
    EXPECT_EQ(editor->B_Novo->text(), QStringLiteral("&New"));
    EXPECT_EQ(editor->B_Sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(editor->Adiciona1->text(), QStringLiteral("&Adds"));
    EXPECT_EQ(editor->Modifica1->text(), QStringLiteral("&Modifica"));
    // IDS_1 holds the close prompt's text, and its entry follows the language too.
    EXPECT_EQ(editor->siLang_F_DetailGrid5->string(QStringLiteral("IDS_1")),
              QStringLiteral("Do you save record?"));
    answer({Button::No});
    editor->ExcluiRegistro(*browser->MainTable, true, 0);
    EXPECT_EQ(boxes().last().text, QStringLiteral("Do you delete record?"));
    EXPECT_EQ(boxes().last().title, QStringLiteral("Confirm"));
    dispatcher->setActiveLanguage(1);
    EXPECT_EQ(editor->B_Novo->text(), QStringLiteral("&Novo"));
    EXPECT_EQ(editor->siLang_F_DetailGrid5->string(QStringLiteral("IDS_1")),
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
}

TEST_F(DetailGrid5Test, EnterMovesOnButNotInAMemoAndShortcutsExist) {
    TestBrowser browser;
    auto* editor = browser->editor;
    EXPECT_TRUE(editor->keyPreview());
    // Insert, Ctrl+S, Escape and Return are tied to new, save, exit and modify.
    EXPECT_EQ(editor->Novo1->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(editor->Grava1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(editor->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(editor->Modifica1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(editor->popupMenu(), editor->PopupMenu1);
    auto* memo = new QPlainTextEdit(editor);
    bool memoKept = false;
    bool editMoved = false;
    whenShown([&] {
        QApplication::setActiveWindow(editor);
        // One Return event goes through FormKeyPress twice: in the memo it is left unhandled,
        // while in an edit it is handled and focus moves to another control.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        memo->setFocus();
        bool handled = false;
        editor->FormKeyPress(editor, &enter, handled);
        memoKept = !handled;
        editor->E_Nome->setFocus();
        handled = false;
        editor->FormKeyPress(editor, &enter, handled);
        editMoved = handled && editor->focusWidget() != editor->E_Nome;
        closeEditor(editor);
    });
    moveTo(browser, 1);
    browser->B_Altera->click();
    EXPECT_TRUE(memoKept);
    EXPECT_TRUE(editMoved);
}

TEST_F(DetailGrid5Test, SaveAndNewInAnAlterIsRefusedWithoutTheInsertRight) {
    TestBrowser browser;
    auto* editor = browser->editor;
    setRights(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    moveTo(browser, 2);
    bool stillEditing = false;
    whenShown([&] {
        browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bloco"));
        // B_Novo during an alteration saves and starts a new record; without the insert right it
        // only warns, and the edit stays open and unsaved.
        editor->B_Novo->click();
        stillEditing = editor->isVisible() && browser->MainTable->state() == DataSet::State::Edit;
        closeEditor(editor);
    });
    browser->B_Altera->click();
    EXPECT_TRUE(stillEditing);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Usuário sem permissão para incluir registros."));
    EXPECT_EQ(browser->MainTable->recordCount(), 3);
    EXPECT_EQ(savedName(2), QStringLiteral("Bloco de notas"));
}

TEST_F(DetailGrid5Test, YesAtTheClosePromptWithAFailingSaveKeepsTheFormOpen) {
    TestBrowser browser;
    auto* editor = browser->editor;
    moveTo(browser, 2);
    answer({Button::Yes});
    bool open = false;
    bool editing = false;
    whenShown([&] {
        // A negative value fails valor_check, so the save that Yes asks for fails on the server.
        browser->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(-5);
        editor->Sair1->performClick();
        open = editor->isVisible();
        editing = browser->MainTable->state() == DataSet::State::Edit;
        closeEditor(editor);
    });
    browser->B_Altera->click();
    EXPECT_TRUE(open);
    EXPECT_TRUE(editing);
    // The prompt comes first, then the error; no transaction is left open and the old value
    // remains stored.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].type, MessageType::Error);
    EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral("valor_check")));
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT valor FROM orvik.sample_rows WHERE codigo = 2")),
              QStringLiteral("12.90"));
}
