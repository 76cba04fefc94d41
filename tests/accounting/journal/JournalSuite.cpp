/*
 * Sets up the journal tests' database rows and drives the journal browser form for them.
 * SetUpTestSuite loads the library and the journal master data once. SetUp clears rights and
 * employee rows, turns the unified chart off, makes company 2 the session's company and writes the
 * month's entries again, so every test starts from the same rows. The set* helpers then change
 * those rows inside a test. Browser opens the form modeless, and its helpers find rows by key in
 * the form's queries and set the controls from there, while typeAndLeave and sendAsOneKey drive
 * widgets with synthesized key events.
 */
#include "tests/accounting/journal/JournalSuite.h"
#include "tests/accounting/journal/JournalFixture.h"

#include "accounting/journal/TF_Lancamento.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>

void JournalSuite::SetUpTestSuite() {
    setUpLibrary(testsupport::LibraryOptions());
    loadJournalMasterData(s_conn);
}

void JournalSuite::SetUp() {
    LibrarySuite::SetUp();
    // A transaction that an earlier test left open is rolled back first, so that the deletes and
    // the reload below are not added to that pending work.
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    run(QStringLiteral("DELETE FROM orvik_rh.funcionario"));
    run(QStringLiteral("UPDATE orvik.config_orvik SET plano_contas_unificado = 0"));
    run(QStringLiteral("SELECT pkg_orvik.set_empresa(2)"));
    loadJournalEntries(s_conn);
}

void JournalSuite::TearDown() {
    // Rolls back whatever the test left uncommitted before the base class tears down, so that none
    // of it reaches the next test.
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    LibrarySuite::TearDown();
}

void JournalSuite::setAlterRight(const QString& v) {
    run(QStringLiteral("DELETE FROM orvik_rh.funcionario"));
    // The value is spliced into the SQL text as it stands, so callers pass SQL, for example a bare
    // number; an empty value leaves the session user with no employee row at all.
    if (!v.isEmpty())
        run(QStringLiteral("INSERT INTO orvik_rh.funcionario (codigo_funcionario, nome, "
                           "username, alterar_lancamento_contabil) VALUES (1, 'Contador', "
                           "session_user, %1)")
                .arg(v));
}

void JournalSuite::setDeleteRight(bool denied) {
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    // Not denied means no rights row for the session user; denied writes exactly one.
    if (denied)
        run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (session_user, 0, 0, 1)"));
}

void JournalSuite::setUnifiedChart(bool on) {
    run(QStringLiteral("UPDATE orvik.config_orvik SET plano_contas_unificado = %1")
            .arg(on ? 1 : 0));
}

void JournalSuite::clearBoxes() {
    s_application->dialogs().clearRecords();
}

// --- Browser ------------------------------------------------------------------------------

Browser::Browser()
    : m_form(platform::ui::Application::instance()->createForm(F_Lancamento)) {
    m_form->showModeless();
}

Browser::~Browser() {
    m_form->release();
}

void Browser::reshow() {
    m_form->hide();
    m_form->showModeless();
}

void Browser::searchMonth(int filter, int branchKey) {
    m_form->TervokDateTimeEdit1->setDate(monthStart());
    m_form->cxDateEdit1->setDate(monthEnd());
    m_form->TervokRadioGroup1->setItemIndex(filter);
    // Finds the branch key's column once, then scans every row. If several rows match, the last
    // one stays selected; if none does, the combo keeps its current row.
    const int key = m_form->Q_Filial->fieldByName(QStringLiteral("ID_FILIAL")).index();
    for (int row = 0; row < m_form->DBLookupComboBox2->count(); ++row)
        if (m_form->Q_Filial->valueAt(row, key).toInt() == branchKey)
            m_form->DBLookupComboBox2->setItemIndex(row);
    // The search runs only after the period, filter and branch are all set, as a user's click
    // would.
    m_form->B_Localiza->performClick();
}

void Browser::chooseCompany(double company) {
    const int key = m_form->Q_Empresa->fieldByName(QStringLiteral("Codigo Empresa")).index();
    // The first matching row wins. onCloseUp is called by hand so that the handler runs as it does
    // when the user closes the list. No match records a non-fatal failure and the test goes on.
    for (int row = 0; row < m_form->DBLookupComboBox1->count(); ++row)
        if (m_form->Q_Empresa->valueAt(row, key).toDouble() == company) {
            m_form->DBLookupComboBox1->setItemIndex(row);
            m_form->DBLookupComboBox1->onCloseUp();
            return;
        }
    ADD_FAILURE() << "company " << company << " is not in the list";
}

void Browser::focus(double entry) {
    platform::data::Query& q = *m_form->MainTable;
    const int key = q.fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).index();
    for (int row = 0; row < q.recordCount(); ++row)
        if (q.valueAt(row, key).toDouble() == entry) {
            // Moving the query's cursor is what makes that header the current one for editors
            // opened afterwards.
            q.moveTo(row);
            return;
        }
    ADD_FAILURE() << "entry " << entry << " is not listed";
}

QStringList Browser::listed() const {
    platform::data::Query& q = *m_form->MainTable;
    QStringList names;
    const int key = q.fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).index();
    for (int row = 0; row < q.recordCount(); ++row)
        names << entryName(q.valueAt(row, key).toDouble());
    return names;
}

QStringList Browser::totals() const {
    // These are the labels' displayed texts, so they come in the screen's number format, such as
    // "130,00".
    return {m_form->DBText1->text(), m_form->DBText2->text(), m_form->DBText3->text()};
}

void JournalSuite::typeAndLeave(QWidget* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    // Only a QLineEdit is selected first, so that the Backspace clears its whole text before the
    // new text is typed.
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    pressKey(edit, Qt::Key_Backspace);
    typeText(edit, text);
    pressKey(edit, Qt::Key_Tab);
    // Lets the exit and focus handlers that the Tab queued run before the caller checks anything.
    QApplication::processEvents();
}

void JournalSuite::sendAsOneKey(QWidget* widget, const QString& text) {
    // Key_unknown carries the whole string in one press, not one key per character.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}
