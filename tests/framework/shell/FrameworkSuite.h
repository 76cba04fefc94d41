#pragma once

#include "tests/support/LibrarySuite.h"

// The library fixture for the routines: each test runs inside a transaction of the host's
// connection that is rolled back afterwards, so the rows a test writes and the session settings
// it changes go away with it.
class FrameworkSuite : public testsupport::LibrarySuite {
protected:
    void SetUp() override {
        LibrarySuite::SetUp();
        run("BEGIN");
    }
    void TearDown() override {
        run("ROLLBACK");
        LibrarySuite::TearDown();
    }
};
