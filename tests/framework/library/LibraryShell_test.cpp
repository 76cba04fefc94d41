/*
 * Exercises the library shell against a host database. libInit builds the registered objects
 * hidden, in table order. DBSync attaches the data module's database to the host's connection,
 * consumes the session rows and picks the language. openScreen builds a screen, checks the server
 * clock against a local clock the suite shifts through s_clockOffset, and shows the screen modal
 * or modeless. TestScreen records its life in static counters that reset() clears before each
 * test, so every count a test checks covers only that test. Suite setup installs an Ok-answering
 * dialog responder and the clock hook; teardown runs libExit and then libFinalize and checks what
 * each left behind.
 */
#include "framework/library/LibraryShell.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QTimer>
#include <iterator>
#include <libpq-fe.h>
#include <stdexcept>

using platform::data::Database;
using platform::data::Query;
using platform::ui::Application;
using platform::ui::Button;
using platform::ui::MessageRecord;
using platform::ui::MessageType;

namespace {

// A screen with a query of its own, as the library's screens have; it counts its life.
class TestScreen : public platform::ui::Form {
public:
    // Counts since the last reset(); a modal open is expected to move created and destroyed
    // together, and shown only when the clock check passed.
    static inline int created = 0;
    static inline int destroyed = 0;
    static inline int shown = 0;
    // "new" and "gone" in the order the forms were built and destroyed.
    static inline QStringList lifetimes;

    // The query is built here but opened only in formCreate, so a screen can exist with its query
    // failing to open.
    explicit TestScreen(QWidget* parent)
        : Form(parent) {
        ++created;
        lifetimes << "new";
        Q_Dados = new Query(this);
        Q_Dados->setDatabaseName("data_base");
        Q_Dados->setSql("SELECT 1 AS um");
    }
    ~TestScreen() override {
        ++destroyed;
        lifetimes << "gone";
    }

    Query* Q_Dados = nullptr;

protected:
    // In an aborted host transaction this open fails; the tests expect that failure in an error
    // box rather than thrown to the caller.
    void formCreate() override { Q_Dados->open(); }
    // Counts every show, modal or modeless, so a refused modal open leaves shown at 0 while
    // created is 1.
    void formShow() override {
        ++shown;
        // A modal showing ends as soon as its loop runs, as if the user closed it.
        QTimer::singleShot(0, this, [this] {
            // Modeless shows also reach this timer; the check keeps them open so a test can
            // inspect them afterwards.
            if (isModalShowing())
                setModalResult(platform::ui::modal_result::Ok);
        });
    }
};
// The reference openScreen fills; after a modal open the tests expect it null again, after a
// modeless open it holds the newest form.
TestScreen* F_TestScreen = nullptr;

// Throws from its constructor, so openScreen's construction-failure path can be checked: the
// exception reaches the caller and F_BrokenScreen stays null.
class BrokenScreen : public platform::ui::Form {
public:
    explicit BrokenScreen(QWidget* parent)
        : Form(parent) {
        throw std::runtime_error("components could not be built");
    }
};
BrokenScreen* F_BrokenScreen = nullptr;

// A library-wide dialog, created before the data module as the dialogs are.
class TestDialog : public platform::ui::Form {
public:
    // Each flag starts at the opposite of what a correct run records, so a formCreate or
    // destructor that never ran is caught as a failure.
    static inline bool referenceSetAtCreate = false;
    static inline bool dataModuleAtCreate = true;
    static inline bool dataModuleAtDestroy = false;

    explicit TestDialog(QWidget* parent)
        : Form(parent) {}
    ~TestDialog() override;

protected:
    void formCreate() override;
};
TestDialog* F_TestDialog = nullptr;

TestDialog::~TestDialog() {
    // True only if the dialog dies while the data module still exists, i.e. the dialog, created
    // first, is also destroyed first.
    dataModuleAtDestroy = DataModule_Library != nullptr;
}

void TestDialog::formCreate() {
    // Proves the global reference is assigned before the form's creation handler runs.
    referenceSetAtCreate = F_TestDialog == this;
    dataModuleAtCreate = DataModule_Library != nullptr;
}

// Registration order: the dialog before the data module, which is why the dialog's formCreate sees
// no data module yet.
constexpr LibraryObject kObjects[] = {
    libraryObject<TestDialog, F_TestDialog>("F_TestDialog"),
    libraryObject<TDataModule_Library, DataModule_Library>("DataModule_Library"),
};

// Seconds added to the local clock; 10 * 3600 moves it ten hours ahead, beyond the three-hour
// tolerance. reset() sets it back to 0.
qint64 s_clockOffset = 0;
QDateTime offsetClock() {
    return QDateTime::currentDateTime().addSecs(s_clockOffset);
}

// The exact text expected in the warning box when a modal screen is refused for clock skew.
const QString kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

class Shell : public testsupport::HostDatabaseSuite {
protected:
    // The database suite must connect first; libInit then builds the objects; the responder
    // answers Ok to every box, so none blocks a test and each is kept in the dialog records.
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        library_shell::libInit(kObjects, std::size(kObjects));
        Application::instance()->dialogs().setResponder(
            [](const MessageRecord&) { return Button::Ok; });
        library_shell::setLocalClock(offsetClock);
    }
    static void TearDownTestSuite() {
        // Nothing was started when the database could not be reached; the suite has already
        // failed with the connection's message.
        if (Application::instance() == nullptr) {
            DatabaseSuite::TearDownTestSuite();
            return;
        }
        // libExit should destroy both library objects, clear their references, and take the
        // application object with them.
        library_shell::libExit();
        EXPECT_EQ(F_TestDialog, nullptr);
        EXPECT_EQ(DataModule_Library, nullptr);
        EXPECT_TRUE(TestDialog::dataModuleAtDestroy) << "not destroyed in creation order";
        // The application object went with them, its handler first.
        EXPECT_EQ(Application::instance(), nullptr);
        // Finalizing after exit must not bring an application object back.
        library_shell::libFinalize();
        EXPECT_EQ(Application::instance(), nullptr);
        library_shell::setLocalClock(nullptr);
        DatabaseSuite::TearDownTestSuite();
    }
    void SetUp() override { reset(); }
    // Static so a test can also call it between cases of one loop, giving each case fresh
    // counters, records and clock.
    static void reset() {
        dialogs().clearRecords();
        TestScreen::created = TestScreen::destroyed = TestScreen::shown = 0;
        TestScreen::lifetimes.clear();
        s_clockOffset = 0;
    }

    static platform::ui::DialogService& dialogs() { return Application::instance()->dialogs(); }
    static platform::ui::TranslationDispatcher& language() {
        return *DataModule_Library->siLangDispatcher_Main;
    }
    // Each entry is split at its first '=': "DEFAULT COMPANY=7" gives the name "DEFAULT COMPANY"
    // and the value "7"; any later '=' stays in the value.
    static void writeSession(const QStringList& nameValues) {
        QList<testsupport::SessionRow> rows;
        for (const QString& nv : nameValues)
            rows.append({nv.section('=', 0, 0), nv.section('=', 1)});
        testsupport::writeSessionRows(s_conn, rows);
    }
    // '*' is not a LIKE wildcard, so this matches names that literally begin with *BDE*.
    static int sessionRows() {
        return value("SELECT count(*) FROM orvik.orvik_session WHERE name LIKE '*BDE*%'").toInt();
    }
    // Syncs with the host's own connection unless a test passes another (null or broken) one.
    static void dbSync(PGconn* conn = s_conn) { library_shell::dbSync(conn); }
};

// Before any DBSync the database is registered but not connected and the language is 1.
TEST_F(Shell, LibInitCreatesTheLibraryObjectsInOrderAndHidden) {
    ASSERT_NE(F_TestDialog, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_TRUE(TestDialog::referenceSetAtCreate);
    EXPECT_FALSE(TestDialog::dataModuleAtCreate);
    EXPECT_FALSE(F_TestDialog->isVisible());
    EXPECT_EQ(Application::instance()->mainForm(), nullptr);
    EXPECT_EQ(Database::find("DATA_BASE"), DataModule_Library->Database1);
    EXPECT_FALSE(DataModule_Library->Database1->isConnected());
    EXPECT_EQ(language().activeLanguage(), 1);
}

// The language also picks Qt's catalogue for the toolkit's own dialogs.
TEST_F(Shell, DBSyncTakesTheSessionRowsAndSelectsTheLanguage) {
    // Taken first, to prove at the end that attaching left the host session's role unchanged.
    const QString hostUser = value("SELECT current_user");
    const struct {
        QStringList rows;
        int languageBefore;
        int language;
        QStringList params;
        const char* save; // Qt's own text of a save button
    } cases[] = {
        {{"DEFAULT COMPANY=7", "LANGUAGE=3"}, 1, 3, {"DEFAULT COMPANY=7", "LANGUAGE=3"}, "Save"},
        {{"LANGUAGE=2"}, 1, 2, {"LANGUAGE=2"}, "Guardar"},
        {{}, 2, 1, {}, "Salvar"},
        {{"LANGUAGE=abc"}, 2, 1, {"LANGUAGE=abc"}, "Salvar"},
        {{"LANGUAGE=2.5"}, 2, 1, {"LANGUAGE=2.5"}, "Salvar"},
    };
    // Each case starts from a different languageBefore, so a fallback to 1 is visible. No rows,
    // "abc" and "2.5" all give language 1, yet params keep the rows verbatim, invalid ones
    // included.
    for (const auto& c : cases) {
        const std::string what = c.rows.join(", ").toStdString();
        language().setActiveLanguage(c.languageBefore);
        writeSession(c.rows);
        dbSync();
        EXPECT_EQ(language().activeLanguage(), c.language) << what;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), c.save) << what;
        EXPECT_EQ(DataModule_Library->Database1->params(), c.params) << what;
        EXPECT_EQ(sessionRows(), 0) << what;
        EXPECT_TRUE(DataModule_Library->Database1->isAttached()) << what;
        // The database shares the host's connection handle rather than opening its own.
        EXPECT_EQ(DataModule_Library->Database1->handle(), s_conn) << what;
        EXPECT_TRUE(Application::instance()->hasHiddenWindow());
    }
    // Attaching runs no after-connect handler: the host's session keeps its role.
    EXPECT_EQ(value("SELECT current_user"), hostUser);
}

// The host has a transaction open when DBSync deletes the rows; the rollback bringing the row back
// shows the delete ran inside it and was not committed.
TEST_F(Shell, DBSyncDeletesTheRowsInTheHostsTransaction) {
    writeSession({"LANGUAGE=3"});
    run("BEGIN");
    dbSync();
    EXPECT_EQ(sessionRows(), 0);
    run("ROLLBACK");
    EXPECT_EQ(sessionRows(), 1) << "DBSync committed the host's transaction";
    // Cleans up the restored row so later tests start without session rows.
    run("DELETE FROM orvik.orvik_session");
}

TEST_F(Shell, DBSyncFailuresReachTheHostAndTheLibraryStaysUsable) {
    writeSession({"LANGUAGE=2"});
    dbSync();

    // A null connection and one that never connected must both throw to the host.
    EXPECT_THROW(dbSync(nullptr), std::runtime_error);
    PGconn* closed = PQconnectdb("host=/nonexistent/socket/dir dbname=none");
    ASSERT_NE(PQstatus(closed), CONNECTION_OK);
    EXPECT_THROW(dbSync(closed), std::runtime_error);
    PQfinish(closed);

    // A failure while the session rows are read leaves the parameters and the language.
    writeSession({"LANGUAGE=2"});
    dbSync();
    run("BEGIN");
    // Division by zero puts the host transaction into the aborted state, so DBSync's read of the
    // session rows fails.
    EXPECT_ANY_THROW(run("SELECT 1/0"));
    EXPECT_THROW(dbSync(), std::runtime_error);
    EXPECT_EQ(language().activeLanguage(), 2);
    EXPECT_EQ(DataModule_Library->Database1->params(), QStringList{"LANGUAGE=2"});
    EXPECT_TRUE(DataModule_Library->Database1->isAttached());
    run("ROLLBACK");

    // After the rollback the library syncs normally again, so the failure left nothing stuck.
    writeSession({"LANGUAGE=3"});
    dbSync();
    EXPECT_EQ(language().activeLanguage(), 3);
    EXPECT_EQ(sessionRows(), 0);
}

// The comparison is between instants, with three hours allowed inclusively on either side. The
// same instant written with a +9 h offset agrees. The same wall-clock time at an offset nine hours
// greater is nine hours earlier, and so disagrees.
TEST_F(Shell, ServerClockToleranceIsThreeHoursBetweenInstants) {
    const QDateTime local(QDate(2026, 12, 16), QTime(12, 0, 0), Qt::LocalTime);
    const qint64 hours3 = 3 * 3600;
    const struct {
        const char* what;
        QDateTime server;
        bool agrees;
    } cases[] = {
        {"same instant", local, true},
        {"exactly 3 h ahead", local.addSecs(hours3), true},
        {"exactly 3 h behind", local.addSecs(-hours3), true},
        {"3 h 1 s ahead", local.addSecs(hours3 + 1), false},
        {"3 h 1 s behind", local.addSecs(-hours3 - 1), false},
        {"same instant, server nine hours east", local.toUTC().toOffsetFromUtc(9 * 3600), true},
        {"same wall clock nine hours east",
         QDateTime(local.date(), local.time(), Qt::OffsetFromUTC,
                   local.offsetFromUtc() + 9 * 3600),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(library_shell::serverClockAgrees(c.server, local), c.agrees) << c.what;
}

// Offsets sixty seconds inside the tolerance are shown; sixty seconds outside, or ten hours, are
// refused with one warning box. Either way one form is built and destroyed and the reference ends
// null.
TEST_F(Shell, ModalScreenIsShownWithinToleranceAndWarnsOutsideIt) {
    dbSync();
    const qint64 hours3 = 3 * 3600;
    const struct {
        qint64 offset;
        bool shown;
    } cases[] = {
        {0, true},
        {hours3 - 60, true},
        {-hours3 + 60, true},
        {hours3 + 60, false},
        {-hours3 - 60, false},
        {10 * 3600, false},
    };
    for (const auto& c : cases) {
        reset();
        s_clockOffset = c.offset;
        openScreen(F_TestScreen, true);
        EXPECT_EQ(TestScreen::shown, c.shown ? 1 : 0) << c.offset;
        EXPECT_EQ(TestScreen::created, 1) << c.offset;
        EXPECT_EQ(TestScreen::destroyed, 1) << c.offset;
        EXPECT_EQ(F_TestScreen, nullptr) << c.offset;
        if (c.shown) {
            EXPECT_TRUE(dialogs().records().isEmpty()) << c.offset;
        } else {
            ASSERT_EQ(dialogs().records().size(), 1) << c.offset;
            const MessageRecord& box = dialogs().records().at(0);
            EXPECT_EQ(box.type, MessageType::Warning);
            EXPECT_EQ(box.text, kClockWarning);
            EXPECT_EQ(box.buttons, Button::Ok);
        }
    }
}

// The responder-free auto-close in formShow lets each modal call return, so two calls in a row are
// possible.
TEST_F(Shell, TwoModalCallsInARowMakeTwoForms) {
    dbSync();
    openScreen(F_TestScreen, true);
    openScreen(F_TestScreen, true);
    EXPECT_EQ(TestScreen::created, 2);
    EXPECT_EQ(TestScreen::shown, 2);
    EXPECT_EQ(TestScreen::destroyed, 2);
    // Each call builds its own form and frees it before returning (the same address may come
    // back for the second, so the order of lives is what tells them apart).
    EXPECT_EQ(TestScreen::lifetimes, QStringList({"new", "gone", "new", "gone"}));
}

// The clock is ten hours off, yet a modeless open shows the screen with no warning box, and the
// first modeless screen becomes the main form.
TEST_F(Shell, ModelessScreensLiveOnAndDBSyncClosesTheirQueries) {
    dbSync();
    s_clockOffset = 10 * 3600;
    openScreen(F_TestScreen, false);
    TestScreen* first = F_TestScreen;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Application::instance()->mainForm(), first);
    EXPECT_TRUE(dialogs().records().isEmpty());
    EXPECT_TRUE(first->Q_Dados->active());

    // A second modeless open builds a new form and leaves the first one alive and visible.
    openScreen(F_TestScreen, false);
    EXPECT_NE(F_TestScreen, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(TestScreen::destroyed, 0);

    writeSession({"LANGUAGE=2"});
    // A later DBSync closes the queries of every open screen but leaves the screens shown.
    dbSync();
    EXPECT_FALSE(first->Q_Dados->active());
    EXPECT_FALSE(F_TestScreen->Q_Dados->active());
    EXPECT_TRUE(first->isVisible());
    // The screen opens its query again by itself.
    first->Q_Dados->open();
    EXPECT_EQ(first->Q_Dados->fieldByName("um").asInteger(), 1);
}

// With the host transaction aborted, the form is built and its query fails into an error box. The
// server-clock read then throws to the host, leaving the form undestroyed and hidden.
TEST_F(Shell, AFailingServerClockReadReachesTheHostAndLeavesTheFormHidden) {
    dbSync();
    run("BEGIN");
    EXPECT_ANY_THROW(run("SELECT 1/0"));
    EXPECT_THROW(openScreen(F_TestScreen, true), std::runtime_error);
    run("ROLLBACK");
    ASSERT_NE(F_TestScreen, nullptr);
    EXPECT_EQ(TestScreen::destroyed, 0);
    EXPECT_FALSE(F_TestScreen->isVisible());
    // The failing query of its creation handler went to the error box, not to the host.
    ASSERT_EQ(dialogs().records().size(), 1);
    EXPECT_EQ(dialogs().records().at(0).type, MessageType::Error);
    // Released here because openScreen left it alive; clearing the reference keeps later tests
    // from seeing a stale form.
    F_TestScreen->release();
    F_TestScreen = nullptr;
}

// Before a DBSync that went through, and without settings for a connection of its own, a
// screen function refuses at once with one Portuguese message for the host: no form is built,
// and no box is shown for each statement the screen would have run.
TEST_F(Shell, AScreenWithoutAConnectedDatabaseIsRefusedOnceBeforeItIsBuilt) {
    // Closing the database, which has no settings of its own, puts the shell back in its state
    // before any DBSync.
    DataModule_Library->Database1->close();
    ASSERT_FALSE(DataModule_Library->Database1->hasConnectInfo());
    try {
        openScreen(F_TestScreen, true);
        ADD_FAILURE() << "the screen opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "O banco de dados 'Data_Base' não está conectado: a sincronização "
                               "com o host (DBSync) não foi concluída.");
    }
    EXPECT_EQ(TestScreen::created, 0);
    EXPECT_EQ(F_TestScreen, nullptr);
    EXPECT_TRUE(dialogs().records().isEmpty());
    // Reattaches so the tests that follow find a synced database.
    dbSync();
}

// The constructor's exception passes through openScreen, and the reference is not left pointing at
// a half-built form.
TEST_F(Shell, AScreenThatCannotBeBuiltReachesTheHostWithItsReferenceCleared) {
    dbSync();
    EXPECT_THROW(openScreen(F_BrokenScreen, true), std::runtime_error);
    EXPECT_EQ(F_BrokenScreen, nullptr);
}

} // namespace
