#pragma once

// The journal screen as the end-to-end tests reach it through Ravenmoor.so's export, for the
// suites that drive it: the journal's master data once per suite; before each test the month's
// entries written again, company 2 as the session's company (the host's default company is
// another, 1) and Brazilian number formats, which the screen shows its totals in. The screen is
// worked through Qt alone, so these read and work it by its controls' names.

#include "tests/accounting/journal/JournalFixture.h"
#include "tests/support/ModuleDriver.h"

#include <QLocale>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLineEdit;
class QWidget;

class JournalScreen : public testsupport::ModuleSuite {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QAbstractButton* button(QWidget* form, const char* name);
    static QLineEdit* edit(QWidget* form, const char* name);
    // The text of a label of the form.
    static QString label(QWidget* form, const char* name);
    // Types into an edit over what it holds, as a user does, and leaves it with Tab so that its
    // exit runs.
    static void retype(QWidget* form, const char* name, const QString& text);

    // The browser's listed entries by their document, which is the fixture's name of each.
    static QStringList listed(QWidget* browser);
    // The browser's totals as shown: debit, credit, difference.
    static QStringList totals(QWidget* browser);
    // Makes the listed entry of this document the browser's current one.
    static void focusEntry(QWidget* browser, const QString& name);
    // Picks a company from the browser's list as a user does: open the list, choose, close it.
    static void chooseCompany(QWidget* browser, const QString& text);
    // Clicks the browser's filter button of this caption.
    static void chooseFilter(QWidget* browser, const QString& caption);
    // Accepts the word search's row whose first column shows `key`.
    static void acceptSearchRow(QWidget* search, const QString& key);

private:
    QLocale m_locale;
};
