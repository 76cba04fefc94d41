#pragma once

#include "tests/accounting/journal/JournalFixture.h"
#include "tests/support/LibrarySuite.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class TF_Lancamento;

// The accounting library after DBSync, with the journal fixture (JournalFixture.h) loaded
// again before each test and the session company 2.
class JournalSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The key of fixture entry "E1" ... "E4", "E10".
    static double entry(const QString& name) { return entryKey(name); }
    // ALTERAR_LANCAMENTO_CONTABIL of the session user's employee row; empty text: no row.
    static void setAlterRight(const QString& value);
    static void setDeleteRight(bool denied);
    static void setUnifiedChart(bool on);
    // Forgets the boxes shown so far in this test.
    static void clearBoxes();
    // Types `text` over what the edit holds, leaves it with Tab and lets the event loop run, as
    // a user would before the next step (a refused value takes the focus back then).
    static void typeAndLeave(QWidget* edit, const QString& text);
    // A key event that carries all of `text`, as an input method sends it.
    static void sendAsOneKey(QWidget* widget, const QString& text);
};

// The journal browser for the length of a test, created as the screen function creates it and
// shown modeless.
class Browser {
public:
    Browser();
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    TF_Lancamento* operator->() const { return m_form; }
    TF_Lancamento& operator*() const { return *m_form; }

    // Shown again, as when the user brings the screen back (the show handler runs again).
    void reshow();
    // The period of the fixture's month and a search, with the filter and branch key given.
    void searchMonth(int filter = 0, int branchKey = 0);
    // Chooses a company in the company field as a user does.
    void chooseCompany(double company);
    // Makes the header of that key the focused one.
    void focus(double entry);
    // The listed headers by fixture name, in list order.
    QStringList listed() const;
    // The totals as shown: debit, credit, difference.
    QStringList totals() const;

private:
    TF_Lancamento* m_form;
};
