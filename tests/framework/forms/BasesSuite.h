#pragma once

#include "tests/support/LibrarySuite.h"

#include <QString>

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
};
