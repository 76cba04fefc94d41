/*
 * Sets up the library for the forms tests. Once per suite it creates the application and the data
 * module on the suite's connection, selects company 901 and creates the error dialog. Before each
 * test it clears the recorded dialogs and answers every message box with Ok, and after each test
 * it empties the inconsistency tables. The helpers send keys the way Qt does, run steps once a
 * modal window's loop starts, save screenshots, and return the server's error text for a
 * statement.
 */
#include "tests/framework/forms/FormsSuite.h"

#include "framework/shell/TDataModule_Library.h"
#include "framework/forms/TF_Erro.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

platform::ui::Application* FormsSuite::s_application = nullptr;

void FormsSuite::SetUpTestSuite() {
    DatabaseSuite::SetUpTestSuite();
    // The thousands separator of the footer count is the platform locale's.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The company row has to exist before the company is selected below.
    testsupport::exec(s_conn, QStringLiteral("INSERT INTO orvik_fis.empresa (codigo_empresa, "
                                             "razao_social) VALUES (901, 'Orvik Teste Ltda')"));
    s_application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(s_application->owner());
    DataModule_Library->Database1->attach(s_conn);
    DataModule_Library->SetEmpresa(901);
    s_application->createForm(F_Erro);
}

void FormsSuite::TearDownTestSuite() {
    // Releases the error dialog before the data module and the application that own the forms are
    // deleted.
    if (F_Erro != nullptr)
        F_Erro->release();
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete s_application;
    s_application = nullptr;
    DatabaseSuite::TearDownTestSuite();
}

void FormsSuite::SetUp() {
    s_application->dialogs().clearRecords();
    // Answers Ok to any box the test has not planned for, so an unexpected message does not block
    // the test.
    s_application->dialogs().setResponder(
        [](const platform::ui::MessageRecord&) { return platform::ui::Button::Ok; });
}

void FormsSuite::TearDown() {
    // Resets the package's inconsistency state first, then empties the table it fills.
    run(QStringLiteral("SELECT pkg_inconsistencia_contabil.zera_inconsistencia()"));
    run(QStringLiteral("DELETE FROM orvik_fis.inconsistencia_contabilizacao"));
}

void FormsSuite::pressKey(QWidget* widget, int key) {
    // A ShortcutOverride first, as Qt sends for a real key, so that the form can claim the key
    // for its menu items before the control sees it.
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &override);
    // Return and Escape carry their control characters as text, so a control that reads the key
    // text still sees them.
    const QString text = key == Qt::Key_Return   ? QStringLiteral("\r")
                         : key == Qt::Key_Escape ? QString(QChar(27))
                                                 : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// A zero-delay timer fires on the next pass of the event loop, which is the loop of the modal
// window opened by the call that follows.
void FormsSuite::whenShown(std::function<void()> steps) {
    QTimer::singleShot(0, qApp, std::move(steps));
}

void FormsSuite::activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

QString FormsSuite::screenshotDir() {
    // Uses RAVENMOOR_BINARY_DIR when it is set, otherwise the temp directory.
    const QString dir = qEnvironmentVariable("RAVENMOOR_BINARY_DIR", QDir::tempPath()) +
                        QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QString FormsSuite::screenshot(QWidget* widget, const QString& name) {
    const QString path = screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

// Runs the statement through the Data_Base connection and returns the server's error message. If
// the statement succeeds, the test is marked as failed and an empty string is returned.
QString FormsSuite::failureOf(const QString& statement) {
    platform::data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(statement);
    try {
        query.execSql();
    } catch (const platform::data::DatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "the statement did not fail: " << statement.toStdString();
    return {};
}
