// The journal screen through the export as the demo's logins open it, on their own connections:
// what each shows of its companies is what it showed before the company tables had row
// security (the guards turned off), and what it lists is its companies' entries only.
#include "tests/accounting/journal/JournalScreen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>

namespace {

using testsupport::LoadedModule;
using testsupport::ScopedConnection;

// Besides the journal's data, another group: the head company 20 with its plain branch 21, a
// chart and an entry of the month. contador may see 1, 2 and 10, auditor 1, contador_joinville
// only the branch 2.
class JournalLogins : public JournalScreen {
protected:
    static void SetUpTestSuite() {
        JournalScreen::SetUpTestSuite();
        testsupport::ensureLogins(s_conn, {"auditor", "contador_joinville"});
        run(R"SQL(
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES
    (20, 'Móveis São José'), (21, 'Móveis Lages');
INSERT INTO orvik_fis.filial VALUES (4, 20, 21, 2, 0);
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao) VALUES (9201, 20, 1001, 'Caixa da outra', '1.1.01.001');
INSERT INTO orvik.usuario_empresa (usuario, codigo_empresa) VALUES
    ('contador', 1), ('contador', 2), ('contador', 10), ('auditor', 1),
    ('contador_joinville', 2);
)SQL");
    }
    void SetUp() override {
        JournalScreen::SetUp();
        run("INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data, "
            "documento, usuario_criacao) VALUES (10, 20, '" +
            fixtureDay().toString(Qt::ISODate) + "', 'E20', 'contador')");
    }

    static QStringList itemsOf(const QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    static QStringList cellsOf(QAbstractItemModel* model) {
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            lines << cells.join('|');
        }
        return lines;
    }

    // What the browser shows to the login, whose session works for company 2, as a user goes
    // through it: the company and branch fields and their lists; the month of the default
    // company with its totals and the first entry's items; the month of every other company of
    // the list.
    QStringList browse(const QString& login) {
        ScopedConnection host(testsupport::asUser(s_conninfo, login));
        testsupport::exec(host, "SELECT pkg_orvik.set_empresa(2)");
        LoadedModule module(testsupport::modulePath("Ravenmoor"));
        module.dbSync(host, 1, 2);
        QStringList shown;
        module.openModal("Ex_F_Lancamento", [&] {
            whenVisible("F_Lancamento", [&](QWidget* form) { look(form, shown); });
        });
        return shown;
    }

    static void look(QWidget* form, QStringList& shown) {
        auto* company = control<QComboBox>(form, "DBLookupComboBox1");
        auto* branch = control<QComboBox>(form, "DBLookupComboBox2");
        shown << "company: " + company->currentText() << itemsOf(company)
              << "branch: " + branch->currentText() << itemsOf(branch);
        control<QDateEdit>(form, "TervokDateTimeEdit1")->setDate(monthStart());
        control<QDateEdit>(form, "cxDateEdit1")->setDate(monthEnd());
        button(form, "B_Localiza")->click();
        shown << "listed: " + listed(form).join(',') << totals(form);
        if (listed(form).contains("E1")) {
            focusEntry(form, "E1");
            shown << cellsOf(control<QTableView>(form, "DBGrid2")->model());
        }
        for (const QString& other : itemsOf(company)) {
            if (other == company->currentText())
                continue;
            chooseCompany(form, other);
            shown << other + " branches: " + itemsOf(branch).join(',');
            button(form, "B_Localiza")->click();
            shown << other + " listed: " + listed(form).join(',') << totals(form);
        }
        button(form, "B_Sair")->click();
    }
};

TEST_F(JournalLogins, EachLoginSeesItsCompaniesAsBeforeTheGuards) {
    const struct {
        const char* login;
        QString listed;
    } cases[] = {
        {"contador", "listed: E1,E2,E3,E4"},
        {"auditor", "listed: E1,E2,E3,E4"},
        // The branch's session opens on its head company, whose entries are not the login's.
        {"contador_joinville", "listed: "},
    };
    for (const auto& c : cases) {
        testsupport::setCompanyGuards(s_conn, false);
        const QStringList before = browse(c.login);
        testsupport::setCompanyGuards(s_conn, true);
        const QStringList now = browse(c.login);
        EXPECT_EQ(now, before) << c.login;
        EXPECT_TRUE(now.contains(c.listed)) << c.login << ": " << now.join('\n').toStdString();
        EXPECT_EQ(now.filter("E20"), QStringList{}) << c.login;
    }
}

} // namespace
