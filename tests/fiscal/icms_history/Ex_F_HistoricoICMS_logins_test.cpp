// The ICMS history screen through the fiscal module's export as the demo's logins open it, on
// their own connections, over the demo data: the histories, an editor's accounts and the account
// search show what they showed before the company tables had row security (the guards turned
// off). The branch's login reads the chart of the head company it posts to.
#include "tests/support/ModuleDriver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

using testsupport::LoadedModule;
using testsupport::ScopedConnection;

class HistoricoIcmsLogins : public testsupport::ModuleSuite {
protected:
    static void SetUpTestSuite() {
        ModuleSuite::SetUpTestSuite();
        testsupport::loadDemoData(s_conninfo);
    }

    static QStringList cellsOf(const QTableView* grid) {
        QStringList lines;
        QAbstractItemModel* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            lines << cells.join('|');
        }
        return lines;
    }

    static QString text(const QWidget* form, const char* name) {
        QWidget* w = control(form, name);
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        return QString();
    }

    // What the screen shows to the login working for company `empresa`: the histories, sorted
    // (the list has no order of its own), the accounts of the crediting history of purchases in
    // its editor, and the account search of its debit account.
    static QStringList browse(const QString& login, int empresa) {
        ScopedConnection host(testsupport::asUser(s_conninfo, login));
        LoadedModule fiscal(testsupport::modulePath("Ravenmoor_2"));
        fiscal.dbSync(host, 1, empresa);
        testsupport::exec(host, QString("SELECT pkg_orvik.set_empresa(%1)").arg(empresa));
        QStringList shown;
        fiscal.openModal("Ex_F_HistoricoICMS", [&] {
            whenShown([&] {
                QWidget* browser = findForm("F_HistoricoICMS");
                ASSERT_NE(browser, nullptr);
                auto* grid = control<QTableView>(browser, "DBGrid1");
                QStringList histories = cellsOf(grid);
                histories.sort();
                shown << histories;
                for (int row = 0; row < grid->model()->rowCount(); ++row)
                    if (grid->model()->index(row, 1).data().toString().startsWith("Art. 20 "))
                        grid->setCurrentIndex(grid->model()->index(row, 0));
                whileModal([&] { control<QAbstractButton>(browser, "B_Altera")->click(); },
                           [&] { lookAtEditor(shown); });
                control<QAbstractButton>(browser, "B_Sair")->click();
            });
        });
        return shown;
    }

    static void lookAtEditor(QStringList& shown) {
        QWidget* editor = findForm("F_HistoricoICMSDetalhe");
        ASSERT_NE(editor, nullptr);
        for (const char* name :
             {"DBEdit3", "DBEdt_CONTABIL_DEBITO", "DBText3", "DBEdt_CONTABIL_CREDITO", "DBText4",
              "DBEdt_HISTORICO", "DBText5"})
            shown << QString(name) + ": " + text(editor, name);
        auto* search = control<QAbstractButton>(editor, "Spb_Debito");
        if (search->isEnabled()) {
            whileModal([&] { search->click(); },
                       [&] {
                           QWidget* dialog = findForm("F_PesquisaGlobal5");
                           ASSERT_NE(dialog, nullptr);
                           shown << "search: " << cellsOf(control<QTableView>(dialog, "DBGrid1"));
                           control<QAbstractButton>(dialog, "B_Cancela")->click();
                       });
        } else {
            shown << "no search";
        }
        control<QAbstractButton>(editor, "B_Sair")->click();
    }
};

TEST_F(HistoricoIcmsLogins, EachLoginSeesTheHistoriesAndTheChartItPostsToAsBefore) {
    const struct {
        const char* login;
        int empresa;
        bool searches; // the editor lets the login change the row
    } cases[] = {{"contador", 1, true}, {"auditor", 1, false}, {"contador_joinville", 2, true}};
    for (const auto& c : cases) {
        testsupport::setCompanyGuards(s_conn, false);
        const QStringList before = browse(c.login, c.empresa);
        testsupport::setCompanyGuards(s_conn, true);
        const QStringList now = browse(c.login, c.empresa);
        EXPECT_EQ(now, before) << c.login;
        EXPECT_TRUE(now.contains("DBText3: ICMS a recuperar"))
            << c.login << ": " << now.join('\n').toStdString();
        const int search = now.indexOf("search: ");
        EXPECT_EQ(search >= 0, c.searches) << c.login;
        // The search lists the posting accounts of company 1's chart.
        if (search >= 0) {
            EXPECT_GT(now.size() - search, 100) << c.login;
        }
    }
}

} // namespace
