#include "tests/framework/search/SearchSuite.h"

#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

platform::ui::Application* SearchSuite::s_application = nullptr;
platform::data::Database* SearchSuite::s_database = nullptr;

void SearchSuite::SetUpTestSuite() {
    DatabaseSuite::SetUpTestSuite();
    testsupport::exec(
        s_conn,
        QStringLiteral(
            "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES (901, 'Teste')"));
    testsupport::exec(
        s_conn,
        QStringLiteral(
            "INSERT INTO orvik_fis.conta_contabil"
            " (codigo_conta_contabil, codigo_empresa, conta, descricao, classificacao) VALUES"
            " (9001, 901, 1001, 'Caixa Econômica', '9.1'),"
            " (9002, 901, 1002, 'Bancos Conta Movimento', '9.2'),"
            " (9003, 901, 1003, 'Aplicações Financeiras', '9.3'),"
            " (9004, 901, 1004, 'Fornecedores', '9.4'),"
            " (9005, 901, 1005, 'O''Neil Serviços', '9.5'),"
            " (9006, 901, 1006, 'Caução de Terceiros', '9.6'),"
            " (9007, 901, 1007, 'Reserva C:\\Fundos', '9.7')"));
    s_application = new platform::ui::Application();
    s_database = new platform::data::Database(QStringLiteral("Data_Base"));
    s_database->attach(s_conn);
}

void SearchSuite::TearDownTestSuite() {
    delete s_database;
    s_database = nullptr;
    delete s_application;
    s_application = nullptr;
    DatabaseSuite::TearDownTestSuite();
}

void SearchSuite::SetUp() {
    s_application->dialogs().clearRecords();
    s_application->dialogs().setResponder(
        [](const platform::ui::MessageRecord&) { return platform::ui::Button::Ok; });
}

void SearchSuite::typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void SearchSuite::pressKey(QWidget* widget, int key) {
    // A ShortcutOverride first, as Qt sends for a real key, so that the form can claim the key
    // for its menu items before the control sees it.
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &override);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void SearchSuite::whenShown(std::function<void()> steps) {
    QTimer::singleShot(0, qApp, [steps = std::move(steps)] {
        // The modal form becomes the active window first, so that keys and focus behave as
        // for a user.
        if (QWidget* form = QApplication::activeModalWidget()) {
            // The offscreen platform does not always activate a window shown again, so the
            // test makes it the active one itself.
            form->activateWindow();
            if (!form->isActiveWindow())
                QApplication::setActiveWindow(form);
            EXPECT_TRUE(form->isActiveWindow());
        }
        steps();
    });
}
