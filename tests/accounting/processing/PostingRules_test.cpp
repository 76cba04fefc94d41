// The posting run's rules without a display or a database: the structure validation's roots,
// the period checks and the branch keys.
#include "accounting/processing/PostingRules.h"

#include <gtest/gtest.h>

namespace {

using posting_rules::PeriodProblem;
using posting_rules::RootCount;

// One classification and the root the validation list derives for it.
struct RootCase {
    const char* classificacao;
    const char* root;
};

class StructureRoot : public ::testing::TestWithParam<RootCase> {};

// Each parameter row is compared as UTF-8 text on both sides.
TEST_P(StructureRoot, IsWhatTheValidationListComputes) {
    EXPECT_EQ(posting_rules::structureRoot(QString::fromUtf8(GetParam().classificacao)),
              QString::fromUtf8(GetParam().root));
}

// The list's worked examples, a short last segment that climbs higher than the parent, and
// texts that are not well-formed classifications.
INSTANTIATE_TEST_SUITE_P(
    Classifications, StructureRoot,
    ::testing::Values(RootCase{"1.1.01.001", "1.1.01."}, RootCase{"1.1", "1."}, RootCase{"1", "1"},
                      RootCase{"1.1.1.1.1", "1.1.1."}, RootCase{"4.4.01", "4.4."},
                      RootCase{"4.4.01.003", "4.4.01."}, RootCase{"2.10.100", "2.10."},
                      RootCase{"1.", "1."}, RootCase{"1..", "1."}, RootCase{"", ""}));

TEST(StructureRoots, OneLinePerRootWithItsAccountsInDescendingTextOrder) {
    const QList<RootCount> roots = posting_rules::structureRoots(
        {"4.4.01", "4.4.01.001", "4.4.01.002", "1", "1.1", "1.2", "10.1", "4.4.01.001"});
    EXPECT_EQ(roots,
              (QList<RootCount>{{"4.4.01.", 3}, {"4.4.", 1}, {"10.", 1}, {"1.", 2}, {"1", 1}}));
    // No accounts give no roots.
    EXPECT_TRUE(posting_rules::structureRoots({}).isEmpty());
}

TEST(Period, RefusalsAndTheirTexts) {
    const QDate day(2026, 3, 14);
    struct Case {
        QDate start, end;
        PeriodProblem problem;
        const char* text;
    };
    // A start equal to the end and a 30-day span both pass. Every pairing with an invalid date
    // gives Missing. An end one day before the start gives Reversed. None maps to an empty
    // message.
    const Case cases[] = {
        {day, day, PeriodProblem::None, ""},
        {day, day.addDays(30), PeriodProblem::None, ""},
        {day, day.addDays(-1), PeriodProblem::Reversed,
         "Período inicial não pode ser maior que o final !"},
        {QDate(), day, PeriodProblem::Missing, "Período inicial e/ou final inválido !"},
        {day, QDate(), PeriodProblem::Missing, "Período inicial e/ou final inválido !"},
        {QDate(), QDate(), PeriodProblem::Missing, "Período inicial e/ou final inválido !"},
    };
    for (const Case& c : cases) {
        const PeriodProblem problem = posting_rules::checkPeriod(c.start, c.end);
        EXPECT_EQ(problem, c.problem)
            << c.start.toString().toStdString() << " - " << c.end.toString().toStdString();
        EXPECT_EQ(posting_rules::periodMessage(problem), QString::fromUtf8(c.text));
    }
    // Dates print as day/month/year with two-digit day and month, joined by " a ".
    EXPECT_EQ(posting_rules::periodText(QDate(2026, 3, 1), QDate(2026, 3, 31)),
              "01/03/2026 a 31/03/2026");
}

// A branch row r maps to key r + 1, so row 1 is key 2 and row 3 is key 4. The all-branches key,
// the head-office key and a negative key map to no row.
TEST(BranchKeys, AllHeadOfficeAndBranchRows) {
    EXPECT_EQ(posting_rules::branchKeyOfRow(3), 4);
    EXPECT_EQ(posting_rules::branchKeyOfRow(1), 2);
    EXPECT_EQ(posting_rules::branchRowOfKey(4), 3);
    EXPECT_EQ(posting_rules::branchRowOfKey(2), 1);
    EXPECT_EQ(posting_rules::branchRowOfKey(posting_rules::kAllBranches), std::nullopt);
    EXPECT_EQ(posting_rules::branchRowOfKey(posting_rules::kHeadOffice), std::nullopt);
    EXPECT_EQ(posting_rules::branchRowOfKey(-1), std::nullopt);
}

} // namespace
