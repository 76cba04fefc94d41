#pragma once

#include "tests/support/TestDatabase.h"

#include <QString>
#include <functional>

class QWidget;

namespace platform::data {
class Database;
}
namespace platform::ui {
class Application;
}

// A database of its own with a small chart of accounts of company 901, the database
// "Data_Base" attached to it, and an application object whose message boxes are answered OK
// and recorded.
class SearchSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static QString value(const QString& sql) { return testsupport::scalar(s_conn, sql); }

    // Types text into a widget with key events that carry it (non-ASCII included).
    static void typeText(QWidget* widget, const QString& text);
    // A key press and release on a widget, through the application as a user's key would go.
    static void pressKey(QWidget* widget, int key);
    // Runs `steps` inside the next modal loop (queued on the event loop).
    static void whenShown(std::function<void()> steps);

    static platform::ui::Application* s_application;
    static platform::data::Database* s_database;
};
