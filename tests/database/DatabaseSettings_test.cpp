#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::scalar;
using testsupport::ScopedConnection;

namespace {

// The loader sets on the database itself what every session of the application runs with, so a
// host's connection gets it without doing anything. The template the tests clone is loaded by
// the loader; its settings are read from the catalog (a session on the template would keep the
// other suites from cloning it).
TEST(DatabaseSettings, LoadedDatabaseRunsItsSessionsWithoutJit) {
    ScopedConnection conn(testsupport::clusterConnInfo());
    EXPECT_EQ(scalar(conn, "SELECT 'jit=off' = ANY (s.setconfig) FROM pg_db_role_setting s "
                           "JOIN pg_database d ON d.oid = s.setdatabase "
                           "WHERE d.datname = 'orvik_template' AND s.setrole = 0"),
              "t");
}

} // namespace
