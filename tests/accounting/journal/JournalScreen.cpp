/*
 * Drives the journal screens through their widgets for the module tests. Master data is loaded
 * once per suite. Each test reloads the month's entries, sets the default locale to Brazilian
 * Portuguese and selects the company with pkg_orvik.set_empresa(2), and the locale is restored at
 * teardown. The helpers find controls by object name and read them or act on them as a user would.
 */
#include "tests/accounting/journal/JournalScreen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

namespace {

// The column of the entry's document in the browser's header list.
constexpr int kDocumentColumn = 5;

// Returns nullptr when the grid is not found, but the callers below use the view without checking.
QTableView* headers(QWidget* browser) {
    QWidget* view = testsupport::UiDriver::control(browser, "cxGrid1DBTVLancamento");
    return view != nullptr ? view->findChild<QTableView*>() : nullptr;
}

} // namespace

void JournalScreen::SetUpTestSuite() {
    ModuleSuite::SetUpTestSuite();
    loadJournalMasterData(s_conn);
}

void JournalScreen::SetUp() {
    ModuleSuite::SetUp();
    // The locale is saved before it is changed so TearDown can put it back; the Brazilian default
    // is why totals read like "80,00".
    m_locale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    loadJournalEntries(s_conn);
    run("SELECT pkg_orvik.set_empresa(2)");
}

void JournalScreen::TearDown() {
    QLocale::setDefault(m_locale);
    ModuleSuite::TearDown();
}

QAbstractButton* JournalScreen::button(QWidget* form, const char* name) {
    return control<QAbstractButton>(form, name);
}

QLineEdit* JournalScreen::edit(QWidget* form, const char* name) {
    return control<QLineEdit>(form, name);
}

QString JournalScreen::label(QWidget* form, const char* name) {
    return control<QLabel>(form, name)->text();
}

// End, select all and backspace empty the field whatever it held, and the Tab leaves it so that
// the field's exit handling runs on the new text.
void JournalScreen::retype(QWidget* form, const char* name, const QString& text) {
    QLineEdit* e = edit(form, name);
    focusAndPressKey(e, Qt::Key_End);
    e->selectAll();
    pressKey(e, Qt::Key_Backspace);
    typeText(e, text);
    pressKey(e, Qt::Key_Tab);
}

// Each fixture entry's document is its name, so the document column lists the entries by name in
// grid order.
QStringList JournalScreen::listed(QWidget* browser) {
    QStringList names;
    QTableView* view = headers(browser);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, kDocumentColumn).data().toString();
    return names;
}

QStringList JournalScreen::totals(QWidget* browser) {
    return {label(browser, "DBText1"), label(browser, "DBText2"), label(browser, "DBText3")};
}

// Makes the first row with that document current; a missing name records a failure but lets the
// test go on.
void JournalScreen::focusEntry(QWidget* browser, const QString& name) {
    QTableView* view = headers(browser);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, kDocumentColumn).data().toString() == name) {
            view->setCurrentIndex(view->model()->index(row, 0));
            return;
        }
    ADD_FAILURE() << "entry " << name.toStdString() << " is not listed";
}

void JournalScreen::chooseCompany(QWidget* browser, const QString& text) {
    auto* box = control<QComboBox>(browser, "DBLookupComboBox1");
    box->setFocus();
    box->showPopup();
    // findText gives -1 for an unknown text, which leaves the box with nothing chosen.
    box->setCurrentIndex(box->findText(text));
    box->hidePopup();
    // The close-up handler runs once the closing is through.
    QCoreApplication::processEvents();
}

// Clicks every radio button carrying that caption; an unknown caption clicks nothing.
void JournalScreen::chooseFilter(QWidget* browser, const QString& caption) {
    for (QRadioButton* r : control(browser, "TervokRadioGroup1")->findChildren<QRadioButton*>())
        if (r->text() == caption)
            r->click();
}

// When no row's first column matches, the failure is recorded and the dialog is cancelled, so it
// does not stay open.
void JournalScreen::acceptSearchRow(QWidget* search, const QString& key) {
    auto* grid = control<QTableView>(search, "DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 0).data().toString() == key) {
            grid->setCurrentIndex(grid->model()->index(row, 0));
            button(search, "B_OK")->click();
            return;
        }
    ADD_FAILURE() << "no row " << key.toStdString();
    button(search, "B_Cancela")->click();
}
