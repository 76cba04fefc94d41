#pragma once

#include "tests/support/TestDatabase.h"

#include "platform/ui/DialogTypes.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;
struct Lista;

namespace platform::ui {
class Application;
}

// A library after DBSync: the application object and the data module with "Data_Base"
// attached to the suite's connection (the host's). The sample table orvik.amostra_bases holds
// three rows at the start of every test; the rights table holds nothing.
//
// Message boxes are answered from a queue (Ok, or the first button offered, when it is empty)
// and recorded.
class BasesSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QString value(const QString& sql) { return testsupport::scalar(s_conn, sql); }
    static void run(const QString& sql) { testsupport::exec(s_conn, sql); }
    // What a second session sees (commits only).
    static QString committed(const QString& sql);

    // Rights row of the session user; "null" or a digit for each; empty text removes the row.
    static void setRights(const QString& noInsert, const QString& noUpdate,
                          const QString& noDelete);

    // Answers for the next boxes, in order.
    static void answer(QList<platform::ui::Button> answers);
    static QList<platform::ui::MessageRecord> boxes();

    // The host's own work: an open transaction with a row of its own not yet committed.
    static void beginHostWork();
    // After a statement the server refused inside the host's transaction: the transaction is
    // still usable with the host's row pending, and a save through the sample editor (after a
    // title sort that opens the list again) commits the host's row with the saved record.
    static void expectHostWorkKeptAndSaveWorks(Lista& lista);

    // Runs `steps` once the next modal loop is running.
    static void whenShown(std::function<void()> steps);
    static QString screenshot(QWidget* widget, const QString& name);

    static platform::ui::Application* s_application;
    static PGconn* s_other;
};
