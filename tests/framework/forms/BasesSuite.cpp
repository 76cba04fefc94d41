/*
 * Provides the fixture for the browse and editor bases. The suite creates the sample tables and a
 * sequence once. Each test then rolls back any open transaction, resets the three sample rows,
 * empties the rights table and selects language 1. setRights writes the session user's rights row.
 * beginHostWork and expectHostWorkKeptAndSaveWorks are used as a pair: the first opens a
 * transaction with an uncommitted row of its own, and the second checks that the transaction
 * survives a refused statement and that a save through the editor commits that row as well.
 */
#include "tests/framework/forms/BasesSuite.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/framework/forms/SampleEditor.h"
#include "tests/framework/forms/TestBrowser.h"

#include <libpq-fe.h>

void BasesSuite::SetUpTestSuite() {
    // Uses the library set-up with its default options.
    setUpLibrary({});
    run(QStringLiteral("CREATE TABLE orvik.sample_ref (codigo integer PRIMARY KEY)"));
    run(QStringLiteral(
        "CREATE TABLE orvik.sample_rows (codigo integer PRIMARY KEY, nome varchar(40) NOT NULL,"
        " valor numeric(12,2) CHECK (valor >= 0), ref integer REFERENCES orvik.sample_ref"
        " DEFERRABLE INITIALLY DEFERRED)"));
    // Starts at 100, so codes taken from the sequence stay clear of the fixed rows 1 to 3.
    run(QStringLiteral("CREATE SEQUENCE orvik.sample_rows_seq START 100"));
    run(QStringLiteral("INSERT INTO orvik.sample_ref VALUES (1), (2)"));
}

void BasesSuite::SetUp() {
    LibrarySuite::SetUp();
    // Rolls back a transaction a failed test left open, so the cleanup below runs in autocommit
    // and sticks.
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    run(QStringLiteral("DELETE FROM orvik.sample_rows"));
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    run(QStringLiteral("INSERT INTO orvik.sample_rows (codigo, nome, valor, ref) VALUES "
                       "(1, 'Caneta azul', 2.50, 1), (2, 'Bloco de notas', 12.90, NULL), "
                       "(3, 'Régua 30 cm', 4.75, 2)"));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
}

void BasesSuite::TearDown() {
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    LibrarySuite::TearDown();
}

void BasesSuite::setRights(const QString& noInsert, const QString& noUpdate,
                           const QString& noDelete) {
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    // With empty text, only the delete above runs, and the other two arguments are ignored.
    if (noInsert.isEmpty())
        return;
    // The arguments are spliced into the SQL as text, so "null" gives SQL NULL and digits give
    // numbers.
    run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (upper(session_user), %1, %2, "
                       "%3)")
            .arg(noInsert, noUpdate, noDelete));
}

void BasesSuite::beginHostWork() {
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO orvik.sample_ref VALUES (60)"));
}

void BasesSuite::expectHostWorkKeptAndSaveWorks(TestBrowser& browser) {
    const QString hostRow =
        QStringLiteral("SELECT count(*) FROM orvik.sample_ref WHERE codigo = 60");
    // PQTRANS_INTRANS means the transaction is open and not aborted. A failed transaction would
    // report PQTRANS_INERROR.
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS) << "the host's transaction is usable";
    // value() sees the pending row on the shared connection, while committed() does not see it
    // yet.
    EXPECT_EQ(value(hostRow), QStringLiteral("1")) << "the host's row is still pending";
    EXPECT_EQ(committed(hostRow), QStringLiteral("0"));
    // Sorting by the first title opens the list again inside the host's transaction.
    platform::ui::Application::dispatch([&] { browser->CliqueTitulo(browser->DBGrid1, 0); });
    ASSERT_TRUE(browser->MainTable->active());
    browser->MainTable->first();
    whenShown([&] {
        browser->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Salvo"));
        browser->editor->B_Grava->click();
        // If the save failed and left the editor open, cancels the edit and hides it, so the modal
        // loop ends.
        if (browser->editor->isVisible()) {
            browser->editor->Cancela();
            browser->editor->hide();
        }
    });
    browser->B_Altera->click();
    EXPECT_EQ(committed(QStringLiteral("SELECT nome FROM orvik.sample_rows WHERE codigo = 1")),
              QStringLiteral("Salvo"));
    EXPECT_EQ(committed(hostRow), QStringLiteral("1")) << "the save committed the host's work";
    // The host's row is now committed, and SetUp does not clear sample_ref, so it is removed here.
    run(QStringLiteral("DELETE FROM orvik.sample_ref WHERE codigo = 60"));
}
