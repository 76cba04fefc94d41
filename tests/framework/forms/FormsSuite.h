#pragma once

#include "tests/support/TestDatabase.h"

#include <QString>
#include <functional>

class QWidget;

namespace platform::ui {
class Application;
}

// A library after DBSync, as its forms see it: the application object, the data module with
// "Data_Base" attached to the suite's connection (the host's), the session company 901 and the
// error dialog F_Erro. Statements run in autocommit, as the host's session does between its
// own transactions; each test leaves the work table of inconsistencies empty.
class FormsSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QString value(const QString& sql) { return testsupport::scalar(s_conn, sql); }
    static void run(const QString& sql) { testsupport::exec(s_conn, sql); }

    // A key press and release as the user's key reaches the focused control.
    static void pressKey(QWidget* widget, int key);
    // Runs `steps` once the next modal loop is running.
    static void whenShown(std::function<void()> steps);
    // Makes a shown top-level window the active one, so that focus and keys go to it.
    static void activate(QWidget* window);
    // Folder of the pictures the tests leave for a look: <build>/screenshots.
    static QString screenshotDir();
    // Saves a picture of the widget under <build>/screenshots/<name>.png.
    static QString screenshot(QWidget* widget, const QString& name);
    // The server's error text for a statement that fails on "Data_Base".
    static QString failureOf(const QString& statement);

    static platform::ui::Application* s_application;
};
