#pragma once

// The library fixture: a library as its forms and routines see it after the host's DBSync,
// inside the test program. A suite derives from LibrarySuite, and when it needs more than the
// defaults it calls setUpLibrary() with its options from its own SetUpTestSuite():
//
//     class ListingTest : public testsupport::LibrarySuite {
//     protected:
//         static void SetUpTestSuite() {
//             setUpLibrary({.company = 901});
//             run("CREATE TABLE ...");
//         }
//     };
//
// For the whole suite there are: a database cloned from the template, the host's connection
// s_conn and a second session (DatabaseSuite), the application object s_application, the data
// module DataModule_Library, whose "Data_Base" DBSync attached to s_conn after the session rows
// were written, and, when asked for, the session company and the error dialog F_Erro.
//
// For each test: the box records are cleared and a MessageResponder answers every box (see
// answer()); a test that leaves queued answers unused fails. Statements run in autocommit, as
// the host's session does between its own transactions.

#include "tests/support/MessageResponder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/UiDriver.h"

#include "platform/ui/DialogTypes.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace platform::ui {
class Application;
}

namespace testsupport {

struct LibraryOptions {
    // The language of the session rows (1 Portuguese, 2 Spanish, 3 English).
    int language = 1;
    // When non-zero: a row of orvik_fis.empresa with this code and name, made the session's
    // company with SetEmpresa.
    int company = 0;
    QString companyName = QStringLiteral("Orvik Teste Ltda");
    // F_Erro is created after DBSync, so exceptions still reach the recorded plain error box;
    // a test that wants the error dialog installs library_shell::libraryExceptionHandler().
    bool errorDialog = false;
};

class LibrarySuite : public HostDatabaseSuite, public UiDriver {
protected:
    static void SetUpTestSuite() { setUpLibrary(LibraryOptions()); }
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static void setUpLibrary(const LibraryOptions& options);

    // Answers for the next boxes, in order (a Button or a caption).
    static void answer(const QList<Answer>& answers);
    // Every box shown in this test so far, with its answer.
    static QList<platform::ui::MessageRecord> boxes();
    static QStringList boxTexts();
    // The server's error text for a statement that fails on "Data_Base".
    static QString failureOf(const QString& statement);

    static platform::ui::Application* s_application;

private:
    static QLocale s_savedLocale;
};

} // namespace testsupport
