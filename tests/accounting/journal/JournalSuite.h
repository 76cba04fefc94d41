#pragma once

#include "tests/support/LibrarySuite.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class TF_Lancamento;

// The fixture's month and the day of its entries.
inline QDate fixtureDay() {
    return QDate(2024, 3, 14);
}
inline QDate monthStart() {
    return QDate(2024, 3, 1);
}
inline QDate monthEnd() {
    return QDate(2024, 3, 31);
}

// The key of a fixture entry by name, and the name of a key ("" when it is none of them).
double entryKey(const QString& name);
QString entryName(double key);

// The accounting library after DBSync, with the journal browser's data: the head company 1, its
// plain branches 2 and 3 (branch numbers 2 and 3) and its affiliate 10 (branch number 10), a
// small chart of accounts of company 1, four histories, and one month of entries of company 1
// on fixtureDay(), in this daily order:
//   E1 manual, balanced: debit and credit 100 on branch 2
//   E2 manual, debit 50 only, on the head office; its history's single-sided flag is null
//   E3 origin 99, balanced 30 on the head office
//   E4 manual, no items
// and E10, a manual entry of company 10 without items on the same day. Every test starts from
// this data with the session company 2.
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
