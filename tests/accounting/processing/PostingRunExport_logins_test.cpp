// The posting run through the accounting module's export as the demo's logins open it, on their
// own connections, over the demo data: its lists, its trial run and its processing show and do
// what they did before the company tables had row security (the guards turned off). The head
// company's run posts the books of its branches, which the routine reads as its owner.
#include "tests/accounting/processing/DemoData.h"
#include "tests/support/ModuleDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>

namespace {

using testsupport::LoadedModule;
using testsupport::ScopedConnection;

class PostingRunLogins : public testsupport::ModuleSuite {
protected:
    static void SetUpTestSuite() {
        ModuleSuite::SetUpTestSuite();
        testsupport::loadDemoData(s_conninfo);
        // What the demo's reset empties; the validation itself runs as shipped.
        HostDatabaseSuite::run("CREATE TABLE public.validacao_log (n serial, classificacao text)");
        HostDatabaseSuite::run("CREATE TABLE public.validacao_falha (raiz text)");
    }
    void SetUp() override {
        ModuleSuite::SetUp();
        posting_test::resetDemoState(s_conn);
    }

    static QStringList itemsOf(const QComboBox* box) {
        QStringList texts{box->currentText()};
        for (int i = 0; i < box->count(); ++i)
            texts << "  " + box->itemText(i);
        return texts;
    }

    static void click(QWidget* form, const char* name) {
        control<QAbstractButton>(form, name)->click();
    }

    // What the posting run shows to the login working for company `empresa`, from the first of
    // this month to today: its three lists, and, when `process`, the list of its trial run, what
    // the processing asked and the entries it committed; the boxes are answered by `answers`.
    QStringList run(const QString& login, int empresa, bool process, const QStringList& answers) {
        posting_test::resetDemoState(s_conn);
        ScopedConnection host(testsupport::asUser(s_conninfo, login));
        LoadedModule module(testsupport::modulePath("Ravenmoor"));
        module.dbSync(host, 1, empresa);
        testsupport::exec(host, QString("SELECT pkg_orvik.set_empresa(%1)").arg(empresa));
        answer(answers);
        const int earlierBoxes = shownBoxes().size();
        QStringList shown;
        const QDate today = QDate::currentDate();
        whenVisible("F_ProcessarContabilizacao", [&](QWidget* form) {
            for (const char* list :
                 {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3"})
                shown << itemsOf(control<QComboBox>(form, list));
            control<QDateEdit>(form, "TervokDateTimeEdit1")
                ->setDate(QDate(today.year(), today.month(), 1));
            control<QDateEdit>(form, "TervokDateTimeEdit2")->setDate(today);
            if (process)
                whenVisible("F_ProcessarContabilizacaoInconsistencia", [&](QWidget* list) {
                    QAbstractItemModel* rows = control(list, "cxGrid1DBTableView1")
                                                   ->findChild<QAbstractItemView*>()
                                                   ->model();
                    for (int row = 0; row < rows->rowCount(); ++row)
                        shown << "trial: " + rows->index(row, 5).data().toString();
                    click(list, "B_Sair");
                });
            click(form, "b_inconsitencia");
            if (process)
                click(form, "b_processar");
            click(form, "B_Sair");
        });
        module.openScreen("Ex_F_ProcessarContabilizacao", LoadedModule::Showing::Modal);
        for (const auto& box : shownBoxes().mid(earlierBoxes))
            shown << "box: " + box.text;
        shown << committed("SELECT string_agg(l.codigo_empresa || ' ' || l.documento || ' ' || "
                           "l.valor || ' ' || coalesce(i.id_filial::text, '-'), ', ' ORDER BY "
                           "l.documento, i.tipo) FROM orvik_fis.lancamento_contabil l JOIN "
                           "orvik_fis.item_lancamento_contabil i USING (id_lancamento_contabil) "
                           "WHERE l.origem = 20");
        return shown;
    }
};

TEST_F(PostingRunLogins, EachLoginRunsItsCompaniesAsBeforeTheGuards) {
    const QString validated =
        QString::fromUtf8("Validação da Estrutura do Plano de Contas Concluído.");
    const QString confirm = QString::fromUtf8("Confirma o Processamento do Movimento Contábil ?");
    const QString offer = QString::fromUtf8(
        "Algumas informações não foram geradas devido a existência de inconsitências, deseja "
        "visualizá-las ?");
    const QString done = QString::fromUtf8("Processamento concluído !");
    const struct {
        const char* login;
        int empresa;
        bool process;
        QStringList answers;
        QStringList boxes;
    } cases[] = {
        {"contador", 1, true, {"OK", "Sim", "Não", "OK"}, {validated, confirm, offer, done}},
        {"auditor", 1, true, {"OK", "Sim", "Não", "OK"}, {validated, confirm, offer, done}},
        // The branch's login has no company to process (the branch is processed by its head):
        // its trial is refused.
        {"contador_joinville",
         2,
         false,
         {"OK"},
         {QString::fromUtf8("É necessário informar a Empresa!")}},
    };
    for (const auto& c : cases) {
        testsupport::setCompanyGuards(s_conn, false);
        const QStringList before = run(c.login, c.empresa, c.process, c.answers);
        testsupport::setCompanyGuards(s_conn, true);
        const QStringList now = run(c.login, c.empresa, c.process, c.answers);
        EXPECT_EQ(now, before) << c.login;
        QStringList boxes;
        for (const QString& line : now)
            if (line.startsWith("box: "))
                boxes << line.mid(5);
        EXPECT_EQ(boxes, c.boxes) << c.login;
        // The head company's entries of its branches' books carry their branch rows: 1 for
        // company 2, 2 for company 3, which auditor may not see.
        if (c.process) {
            EXPECT_FALSE(now.filter("trial: ").isEmpty()) << c.login;
            EXPECT_TRUE(now.last().contains("1 001877 1840.00 1") &&
                        now.last().contains("1 000912 760.00 2"))
                << c.login << ": " << now.last().toStdString();
        }
    }
}

} // namespace
