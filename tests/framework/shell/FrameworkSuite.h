#pragma once

#include "tests/support/TestDatabase.h"

#include <QString>

namespace platform::ui {
class Application;
}

// A library as the routines see it after DBSync: an application object, the data module, and
// its database attached to the suite's connection (the "host's"). Each test runs inside a
// transaction of that connection that is rolled back afterwards, so the rows a test writes and
// the session settings it changes go away with it.
class FrameworkSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Text of the first column of the first row, run on the suite's connection.
    static QString sql(const QString& statement) { return testsupport::scalar(s_conn, statement); }
    static void run(const QString& statement) { testsupport::exec(s_conn, statement); }

    static platform::ui::Application* s_application;
};
