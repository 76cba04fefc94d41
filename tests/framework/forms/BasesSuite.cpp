#include "tests/framework/forms/BasesSuite.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/framework/forms/AmostraDetalhe.h"
#include "tests/framework/forms/ListaDeTeste.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <libpq-fe.h>

platform::ui::Application* BasesSuite::s_application = nullptr;
PGconn* BasesSuite::s_other = nullptr;

namespace {
QList<platform::ui::Button> g_answers;
}

void BasesSuite::SetUpTestSuite() {
    DatabaseSuite::SetUpTestSuite();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    run(QStringLiteral("CREATE TABLE orvik.amostra_ref (codigo integer PRIMARY KEY)"));
    run(QStringLiteral(
        "CREATE TABLE orvik.amostra_bases (codigo integer PRIMARY KEY, nome varchar(40) NOT NULL,"
        " valor numeric(12,2) CHECK (valor >= 0), ref integer REFERENCES orvik.amostra_ref"
        " DEFERRABLE INITIALLY DEFERRED)"));
    run(QStringLiteral("CREATE SEQUENCE orvik.amostra_bases_seq START 100"));
    run(QStringLiteral("INSERT INTO orvik.amostra_ref VALUES (1), (2)"));
    s_other = testsupport::connect(s_conninfo);
    s_application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(s_application->owner());
    DataModule_Library->Database1->attach(s_conn);
}

void BasesSuite::TearDownTestSuite() {
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete s_application;
    s_application = nullptr;
    PQfinish(s_other);
    s_other = nullptr;
    DatabaseSuite::TearDownTestSuite();
}

void BasesSuite::SetUp() {
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    run(QStringLiteral("DELETE FROM orvik.amostra_bases"));
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    run(QStringLiteral("INSERT INTO orvik.amostra_bases (codigo, nome, valor, ref) VALUES "
                       "(1, 'Caneta azul', 2.50, 1), (2, 'Bloco de notas', 12.90, NULL), "
                       "(3, 'Régua 30 cm', 4.75, 2)"));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
    g_answers.clear();
    s_application->dialogs().clearRecords();
    s_application->dialogs().setResponder([](const platform::ui::MessageRecord& r) {
        if (!g_answers.isEmpty())
            return g_answers.takeFirst();
        if (r.buttons.testFlag(platform::ui::Button::Ok))
            return platform::ui::Button::Ok;
        return platform::ui::Button::Cancel;
    });
}

void BasesSuite::TearDown() {
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(g_answers.isEmpty()) << "answers left unused";
}

QString BasesSuite::committed(const QString& sql) {
    return testsupport::scalar(s_other, sql);
}

void BasesSuite::setRights(const QString& noInsert, const QString& noUpdate,
                           const QString& noDelete) {
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    if (noInsert.isEmpty())
        return;
    run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (upper(session_user), %1, %2, "
                       "%3)")
            .arg(noInsert, noUpdate, noDelete));
}

void BasesSuite::answer(QList<platform::ui::Button> answers) {
    g_answers = std::move(answers);
}

QList<platform::ui::MessageRecord> BasesSuite::boxes() {
    return s_application->dialogs().records();
}

void BasesSuite::beginHostWork() {
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO orvik.amostra_ref VALUES (60)"));
}

void BasesSuite::expectHostWorkKeptAndSaveWorks(Lista& lista) {
    const QString hostRow =
        QStringLiteral("SELECT count(*) FROM orvik.amostra_ref WHERE codigo = 60");
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS) << "the host's transaction is usable";
    EXPECT_EQ(value(hostRow), QStringLiteral("1")) << "the host's row is still pending";
    EXPECT_EQ(committed(hostRow), QStringLiteral("0"));
    platform::ui::Application::dispatch([&] { lista->CliqueTitulo(lista->DBGrid1, 0); });
    ASSERT_TRUE(lista->MainTable->active());
    lista->MainTable->first();
    whenShown([&] {
        lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Salvo"));
        lista->F_Detalhe->B_Grava->click();
        if (lista->F_Detalhe->isVisible()) {
            lista->F_Detalhe->Cancela();
            lista->F_Detalhe->hide();
        }
    });
    lista->B_Altera->click();
    EXPECT_EQ(committed(QStringLiteral("SELECT nome FROM orvik.amostra_bases WHERE codigo = 1")),
              QStringLiteral("Salvo"));
    EXPECT_EQ(committed(hostRow), QStringLiteral("1")) << "the save committed the host's work";
    run(QStringLiteral("DELETE FROM orvik.amostra_ref WHERE codigo = 60"));
}

void BasesSuite::whenShown(std::function<void()> steps) {
    QTimer::singleShot(0, qApp, std::move(steps));
}

QString BasesSuite::screenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVENMOOR_BINARY_DIR", QDir::tempPath()) +
                        QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}
