/*
 * Checks the journal browser's rules without a database. Each origin and alter right gives an edit
 * action and an alter button caption, and deletion is allowed only for manual entries. A new
 * entry's date is the earlier of the period start and the server date, or the server date when
 * there is no start.
 */
#include "accounting/journal/JournalRules.h"

#include <gtest/gtest.h>

using journal_rules::EditAction;

namespace {

struct OriginCase {
    int origin;
    int permiteAlterar;
    EditAction action;
    const char* caption;
    bool deletable;
};

class OriginRule : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginRule, AlterCaptionNamesTheActionAndOnlyManualEntriesAreDeleted) {
    const OriginCase& c = GetParam();
    EXPECT_EQ(journal_rules::editActionFor(c.origin, c.permiteAlterar), c.action);
    EXPECT_EQ(journal_rules::alterCaptionFor(c.origin, c.permiteAlterar),
              QString::fromUtf8(c.caption));
    EXPECT_EQ(journal_rules::deletableFromBrowser(c.origin), c.deletable);
}

// In these cases origin 0 alters whatever the right, origin 99 only consults, and origins 1 and 7
// consult when the right is 0 and alter when it is 1 or -1.
INSTANTIATE_TEST_SUITE_P(
    Origins, OriginRule,
    ::testing::Values(OriginCase{0, 0, EditAction::Alter, "&Altera", true},
                      OriginCase{0, 1, EditAction::Alter, "&Altera", true},
                      // The integration's entries are only looked at, whatever the right says.
                      OriginCase{99, 0, EditAction::Consult, "Consult&a", false},
                      OriginCase{99, 1, EditAction::Consult, "Consult&a", false},
                      OriginCase{1, 0, EditAction::Consult, "Consult&a", false},
                      OriginCase{1, 1, EditAction::Alter, "&Altera", false},
                      OriginCase{7, -1, EditAction::Alter, "&Altera", false}));

// A start of 1 March gives 1 March, a start of 14 March gives itself, and 1 April or no start
// gives the server's 14 March.
TEST(NewEntryDate, EarlierOfPeriodStartAndServerDateAndServerDateWithoutStart) {
    const QDate server(2024, 3, 14);
    const struct {
        QDate start;
        QDate expected;
    } cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 1)},
        {server, server},
        {QDate(2024, 4, 1), server},
        {QDate(), server},
    };
    for (const auto& c : cases)
        EXPECT_EQ(journal_rules::newEntryDate(c.start, server), c.expected)
            << c.start.toString(Qt::ISODate).toStdString();
}

} // namespace
