// The module driver end to end: a module built like the product's is loaded with dlopen, handed
// the host's connection, and its screen is opened through its export, modal and modeless; the
// test types into it, answers its real message boxes by caption and its error dialog, and reads
// what it wrote over a second connection.
#include "tests/support/ModuleDriver.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using testsupport::LoadedModule;

class ModuleDriver : public testsupport::ModuleSuite {
protected:
    static void SetUpTestSuite() {
        ModuleSuite::SetUpTestSuite();
        run("CREATE TABLE public.sample_screen_row (nome varchar(40))");
    }
    void SetUp() override {
        ModuleSuite::SetUp();
        run("DELETE FROM public.sample_screen_row");
    }
    static void click(QWidget* form, const char* button) {
        if (auto* b = control<QAbstractButton>(form, button))
            b->click();
    }
};

TEST_F(ModuleDriver, ModalScreenTypesAndAnswersItsRealBoxes) {
    LoadedModule module(SAMPLE_SCREEN_MODULE);
    module.dbSync(s_conn);
    answer({"Não", "Sim", "OK"});
    QString afterNo;
    module.openModal("Ex_F_SampleScreen", [&] {
        QWidget* form = findForm("F_SampleScreen");
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isActiveWindow());
        QLineEdit* name = control<QLineEdit>(form, "E_Nome");
        name->setFocus();
        typeText(name, "Régua São João");
        EXPECT_EQ(name->text(), "Régua São João");
        click(form, "B_Grava");
        afterNo = committed("SELECT count(*) FROM public.sample_screen_row");
        click(form, "B_Grava");
        screenshot(form, "module_sample_screen");
        click(form, "B_Sair");
    });
    EXPECT_EQ(findForm("F_SampleScreen"), nullptr) << "a modal screen is gone after its call";
    EXPECT_EQ(afterNo, "0");
    EXPECT_EQ(committed("SELECT string_agg(nome, ',') FROM public.sample_screen_row"),
              "Régua São João");

    ASSERT_EQ(shownBoxes().size(), 3);
    const testsupport::ShownBox& question = shownBoxes()[0];
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.title, "Confirmação");
    EXPECT_EQ(question.text, "Gravar o nome?");
    EXPECT_EQ(question.buttons, (QStringList{"&Sim", "&Não"}));
    EXPECT_EQ(question.answer, "&Não");
    EXPECT_EQ(shownBoxes()[1].answer, "&Sim");
    EXPECT_EQ(shownBoxes()[2].icon, QMessageBox::Information);
    EXPECT_EQ(shownBoxes()[2].title, "Informação");
    EXPECT_EQ(shownBoxes()[2].text, "Nome gravado.");
}

TEST_F(ModuleDriver, AFailingHandlerReachesTheModulesErrorDialog) {
    LoadedModule module(SAMPLE_SCREEN_MODULE);
    module.dbSync(s_conn);
    QString shown;
    module.openModal("Ex_F_SampleScreen", [&] {
        QWidget* form = findForm("F_SampleScreen");
        ASSERT_NE(form, nullptr);
        whileModal([&] { click(form, "B_Falha"); },
                   [&] {
                       QWidget* dialog = findForm("F_Erro");
                       ASSERT_NE(dialog, nullptr);
                       shown = control<QPlainTextEdit>(dialog, "Memo1")->toPlainText();
                       screenshot(dialog, "module_error_dialog");
                       click(dialog, "SpeedButton1");
                   });
        EXPECT_EQ(findForm("F_Erro"), nullptr);
        click(form, "B_Sair");
    });
    EXPECT_EQ(shown, "sample screen failure");
    EXPECT_TRUE(shownBoxes().isEmpty());
}

TEST_F(ModuleDriver, ModelessScreenStaysUpUntilTheModuleIsUnloaded) {
    LoadedModule module(SAMPLE_SCREEN_MODULE);
    module.dbSync(s_conn);
    module.openScreen("Ex_F_SampleScreen", LoadedModule::Showing::Modeless);
    QWidget* form = findForm("F_SampleScreen");
    ASSERT_NE(form, nullptr);
    showActive(form);
    auto* name = control<QLineEdit>(form, "E_Nome");
    name->setFocus();
    typeText(name, "Ação");
    answer({"Sim", "OK"});
    click(form, "B_Grava");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(committed("SELECT nome FROM public.sample_screen_row"), "Ação");
    EXPECT_EQ(shownBoxes().size(), 2);

    EXPECT_EQ(module.unload(), 0);
    EXPECT_EQ(findForm("F_SampleScreen"), nullptr) << "the module's forms go with it";
}

TEST_F(ModuleDriver, ExportsThatAreMissingOrRefusedReachTheTest) {
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    EXPECT_FALSE(module.exports("Ex_F_SampleScreen"));
    EXPECT_THROW(module.openScreen("Ex_F_SampleScreen", LoadedModule::Showing::Modal),
                 testsupport::ModuleLoadError);
    EXPECT_THROW(LoadedModule("/nonexistent/Ravenmoor.so"), testsupport::ModuleLoadError);
    // The host's rows, private to its session, are read and deleted on the host's connection.
    testsupport::writeSessionRows(s_conn, 3, 1);
    EXPECT_EQ(value("SELECT count(*) FROM orvik.orvik_session"), "2");
    module.callDBSync(s_conn);
    EXPECT_EQ(value("SELECT count(*) FROM orvik.orvik_session"), "0");
}

} // namespace
