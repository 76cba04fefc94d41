#pragma once

#include "tests/support/LibrarySuite.h"

#include <QString>

struct TestBrowser;

// The library fixture as the browse and editor bases see it, with a sample table:
// orvik.sample_rows holds three rows at the start of every test (codigo 1, 2, 3; nome, valor,
// ref to orvik.sample_ref, whose foreign key is checked at commit); the rights table holds
// nothing; the active language is Portuguese.
class BasesSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Rights row of the session user; "null" or a digit for each; empty text removes the row.
    static void setRights(const QString& noInsert, const QString& noUpdate,
                          const QString& noDelete);

    // The host's own work: an open transaction with a row of its own not yet committed.
    static void beginHostWork();
    // After a statement the server refused inside the host's transaction: the transaction is
    // still usable with the host's row pending, and a save through the sample editor (after a
    // title sort that opens the list again) commits the host's row with the saved record.
    static void expectHostWorkKeptAndSaveWorks(TestBrowser& browser);
};
