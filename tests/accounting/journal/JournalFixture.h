#pragma once

// The journal screens' data, for the in-process suites and the tests through the module: the
// head company 1, its plain branches 2 and 3 (branch numbers 2 and 3) and its affiliate 10
// (branch number 10), as in the demo data; a small chart of accounts of company 1; four
// histories; and one month of entries of company 1 on fixtureDay(), in this daily order:
//   E1 manual, balanced: debit and credit 100 on branch 2
//   E2 manual, debit 50 only, on the head office; its history's single-sided flag is null
//   E3 origin 99, balanced 30 on the head office
//   E4 manual, no items
// and E10, a manual entry of company 10 without items on the same day. Each entry's document
// is its name. Totals of the month on all branches: debit 180, credit 130.

#include <QDate>
#include <QString>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

struct pg_conn;
typedef struct pg_conn PGconn;

inline QDate fixtureDay() {
    return QDate(2024, 3, 14);
}
inline QDate monthStart() {
    return QDate(2024, 3, 1);
}
inline QDate monthEnd() {
    return QDate(2024, 3, 31);
}

// Companies, branches, histories, accounts and configuration (once per database).
void loadJournalMasterData(PGconn* conn);
// Deletes every entry and writes the month's entries again.
void loadJournalEntries(PGconn* conn);

// The key of a fixture entry by name, and the name of a key ("" when it is none of them).
double entryKey(const QString& name);
QString entryName(double key);
