#pragma once

// The rules of the posting run that need no widget and no database: the roots the structure
// validation works through, the period the run accepts, and the branch keys of its branch list.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace posting_rules {

// --- structure validation ------------------------------------------------------------------

// The root classification under which an account is validated, as the validation list's
// statement computes it: with n dots in the classification, the text up to and including the
// first dot found searching backwards from the n-th character from the end; the whole text when
// there is no dot. So a short last segment gives a higher level than the parent ("1.1.1.1.1"
// has the root "1.1.1."), which is what the list has always validated.
QString structureRoot(const QString& classificacao);

// One line of the validation list: a root and the number of accounts under it.
struct RootCount {
    QString root;
    int accounts = 0;
    bool operator==(const RootCount&) const = default;
};

// The validation list for these classifications (the company's active accounts whose structure
// is not validated, repeated classifications counted each time): one line per root, in
// descending order of the root's text, as the server's byte order sorts it.
QList<RootCount> structureRoots(const QStringList& classificacoes);

// --- period --------------------------------------------------------------------------------

enum class PeriodProblem { None, Missing, Reversed };

// An empty date (invalid QDate) on either side is Missing; an end before the start is Reversed;
// equal dates are a valid one-day period.
PeriodProblem checkPeriod(const QDate& start, const QDate& end);
// The error text of a refused period; empty for None.
QString periodMessage(PeriodProblem problem);
// The period line of the inconsistency report: "dd/mm/yyyy a dd/mm/yyyy".
QString periodText(const QDate& start, const QDate& end);

// --- branch keys ---------------------------------------------------------------------------

// Keys of the branch list, as the generation receives them: 0 every establishment of the
// company, 1 its head office, otherwise the branch row's ID_FILIAL plus one.
constexpr int kAllBranches = 0;
constexpr int kHeadOffice = 1;
int branchKeyOfRow(int idFilial);
// The branch row a key stands for; none for the all-branches and head-office keys and for
// negative keys.
std::optional<int> branchRowOfKey(int key);

} // namespace posting_rules
