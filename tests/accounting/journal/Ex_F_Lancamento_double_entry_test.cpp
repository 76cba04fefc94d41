// The double-entry dialog as a user reaches it through the host: Ex_F_Lancamento, "Novo", a
// history and a value, then Tab, which opens the dialog because the configuration does not ask
// for the single-item editor. What the dialog wrote is read over a second connection.
#include "tests/accounting/journal/ItemEditorFixture.h"
#include "tests/accounting/journal/JournalScreen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <libpq-fe.h>

namespace {

using testsupport::LoadedModule;

class DoubleEntryScreen : public JournalScreen {
protected:
    static void SetUpTestSuite() {
        JournalScreen::SetUpTestSuite();
        loadItemEditorData(s_conn);
        // An account that only the affiliate 10 holds itself: its entries post to company 1's.
        run("INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
            "descricao, classificacao) VALUES (9100, 10, 5001, 'Conta da coligada', '9')");
        run("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'N', "
            "plano_contas_unificado = 1");
    }
    void TearDown() override {
        if (PQtransactionStatus(s_conn) != PQTRANS_IDLE)
            run("ROLLBACK");
        JournalScreen::TearDown();
    }

    // The control that holds the dialog's focus (also while a box has just closed and the
    // dialog is not active again yet).
    static QString focusName(QWidget* dialog) {
        QWidget* w = dialog->focusWidget();
        return w != nullptr ? w->objectName() : QString();
    }

    // The browser on the fixture's month for `company` and the branch whose text contains
    // `branch` (empty: the list's own choice); then "Novo" with history 13 and value 250, and
    // Tab out of the value: `steps` run while the dialog is up. The header editor is saved and
    // closed afterwards; `editor` runs in it once the dialog has gone.
    void newEntryWithDialog(const QString& company, const QString& branch,
                            const std::function<void(QWidget* dialog)>& steps,
                            const std::function<void(QWidget* editor)>& editor = {}) {
        LoadedModule module(testsupport::modulePath("Ravenmoor"));
        module.dbSync(s_conn);
        module.openModal("Ex_F_Lancamento", [&] {
            whenVisible("F_Lancamento", [&](QWidget* form) {
                chooseCompany(form, company);
                auto* branches = control<QComboBox>(form, "DBLookupComboBox2");
                if (!branch.isEmpty())
                    for (int i = 0; i < branches->count(); ++i)
                        if (branches->itemText(i).contains(branch))
                            branches->setCurrentIndex(i);
                control<QDateEdit>(form, "TervokDateTimeEdit1")->setDate(monthStart());
                control<QDateEdit>(form, "cxDateEdit1")->setDate(monthEnd());
                button(form, "B_Localiza")->click();
                whileModal([&] { button(form, "B_Novo")->click(); },
                           [&] {
                               QWidget* e = findForm("F_LancamentoDetalhe");
                               ASSERT_NE(e, nullptr);
                               retype(e, "DBEdit20", "13");
                               QLineEdit* valor = edit(e, "DBEdit1");
                               valor->setFocus();
                               typeText(valor, "250");
                               bool shown = false;
                               whileModal([&] { pressKey(valor, Qt::Key_Tab); },
                                          [&] {
                                              QWidget* d =
                                                  findForm("F_LancamentoDetalhePartidaDobrada");
                                              ASSERT_NE(d, nullptr);
                                              shown = true;
                                              // Steps that leave the dialog open cancel
                                              // it: the timer dies with a dialog that ended.
                                              QTimer::singleShot(0, d, [d] {
                                                  button(d, "SpeedButton1")->click();
                                              });
                                              steps(d);
                                          });
                               EXPECT_TRUE(shown);
                               if (editor)
                                   editor(e);
                               button(e, "B_Grava")->click();
                               if (e->isVisible())
                                   button(e, "B_Sair")->click();
                           });
                button(form, "B_Sair")->click();
            });
        });
    }

    static QStringList written() {
        return committed(
                   "SELECT coalesce(string_agg(i.tipo || '|' || i.codigo_conta_contabil || '|' || "
                   "coalesce(i.id_filial::text, '<null>') || '|' || "
                   "coalesce(i.codigo_objeto_custo::text, '<null>') || '|' || i.valor || '|' || "
                   "coalesce(i.origem_analitica, '<null>') || '|' || "
                   "coalesce(i.codigo_analitico::text, '<null>'), ';' "
                   "ORDER BY i.id_item_lancamento), '') "
                   "FROM orvik_fis.item_lancamento_contabil i "
                   "JOIN orvik_fis.lancamento_contabil l USING (id_lancamento_contabil) "
                   "WHERE l.documento IS NULL")
            .split(';', Qt::SkipEmptyParts);
    }
};

TEST_F(DoubleEntryScreen, ValueTabOpensTheDialogWhichRefusesEachBrokenRuleThenWritesBothItems) {
    const QString naoPermitido = "Objeto de Custo não permitido para a conta %1 informada ! ";
    const struct {
        const char* what;
        std::function<void(QWidget*)> change;
        QMessageBox::Icon icon;
        QString text;
        const char* focus; // empty: unchanged
    } cases[] = {
        {"branch of another company", [](QWidget* d) { retype(d, "NumFilial", "99"); },
         QMessageBox::Critical, "Filial inexistente nesta empresa !", "NumFilial"},
        {"unknown account", [](QWidget* d) { retype(d, "NumContaDebito", "4242"); },
         QMessageBox::Critical, "Conta débito inexistente nesta empresa !", "NumContaDebito"},
        {"parent account", [](QWidget* d) { retype(d, "NumContaDebito", "1"); },
         QMessageBox::Critical, "Conta débito inexistente nesta empresa !", "NumContaDebito"},
        {"account only under the wrong company",
         [](QWidget* d) { retype(d, "NumContaDebito", "5001"); }, QMessageBox::Critical,
         "Conta débito inexistente nesta empresa !", "NumContaDebito"},
        {"debit cost object", [](QWidget* d) { retype(d, "NumContaDebito", "1007"); },
         QMessageBox::Warning, "Lançamento Débito: Objeto Custo é um campo necessário!",
         "NumObjetoDebito"},
        {"debit origin set back",
         [](QWidget* d) {
             retype(d, "NumContaDebito", "1002");
             control<QComboBox>(d, "cxComboOrigemDebito")->setCurrentIndex(0);
         },
         QMessageBox::Warning, "Lançamento Débito: Código Analítico é um campo necessário!",
         "cxComboOrigemDebito"},
        {"unknown credit account", [](QWidget* d) { retype(d, "NumContaCredito", "4242"); },
         QMessageBox::Critical, "Conta crédito inexistente nesta empresa !", "NumContaCredito"},
        {"credit cost object", [](QWidget* d) { retype(d, "NumContaCredito", "1008"); },
         QMessageBox::Warning, "Lançamento Crédito: Objeto Custo é um campo necessário!",
         "NumObjetoCredito"},
        {"debit apportionment",
         [](QWidget* d) {
             retype(d, "NumContaDebito", "1007");
             retype(d, "NumObjetoDebito", "101");
         },
         QMessageBox::Critical, "Lançamento Débito: " + naoPermitido.arg("débito"), ""},
        {"credit apportionment",
         [](QWidget* d) {
             retype(d, "NumContaCredito", "1007");
             retype(d, "NumObjetoCredito", "101");
         },
         QMessageBox::Critical, "Lançamento Crédito: " + naoPermitido.arg("crédito"), ""},
        {"value 0", [](QWidget* d) { retype(d, "NumValor", "0"); }, QMessageBox::Critical,
         "O valor deve ser maior que ZERO !", "NumValor"},
        {"both accounts 0 and value 0",
         [](QWidget* d) {
             retype(d, "NumContaDebito", "0");
             retype(d, "NumContaCredito", "0");
             retype(d, "NumValor", "0");
         },
         QMessageBox::Critical, "O valor deve ser maior que ZERO !", "NumValor"},
    };
    // A valid input: debit Caixa (no origin), credit Clientes with client 501.
    auto fillValid = [](QWidget* d) {
        retype(d, "NumContaDebito", "1001");
        retype(d, "NumObjetoDebito", "0");
        retype(d, "NumContaCredito", "1005");
        retype(d, "NumCodigoAnaliticoCredito", "501");
        retype(d, "NumValor", "250");
    };
    QString preset, presetName;
    QStringList listedByEditor, totals;
    newEntryWithDialog(
        "1-Orvik Alimentos", "Joinville",
        [&](QWidget* d) {
            preset = edit(d, "NumFilial")->text();
            presetName = label(d, "lbNomeFilial");
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                retype(d, "NumFilial", "2");
                fillValid(d);
                c.change(d);
                const QString before = focusName(d);
                const qsizetype shown = shownBoxes().size();
                answer({"OK"});
                button(d, "SpeedButton2")->click();
                ASSERT_EQ(shownBoxes().size(), shown + 1);
                EXPECT_EQ(shownBoxes().last().icon, c.icon);
                EXPECT_EQ(shownBoxes().last().text, c.text);
                EXPECT_EQ(focusName(d), *c.focus ? QString::fromUtf8(c.focus) : before);
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(written(), QStringList());
            }
            retype(d, "NumFilial", "2");
            fillValid(d);
            button(d, "SpeedButton2")->click();
        },
        [&](QWidget* e) {
            QAbstractItemModel* items = control<QTableView>(e, "DBGrid1")->model();
            for (int row = 0; row < items->rowCount(); ++row)
                listedByEditor << items->index(row, 0).data().toString() + "|" +
                                      items->index(row, 3).data().toString();
            for (const char* name : {"DBText3", "DBText4", "DBText5"})
                totals << label(e, name);
        });
    EXPECT_EQ(preset, "2");
    EXPECT_EQ(presetName, "Orvik Joinville");
    EXPECT_EQ(written(),
              (QStringList{"D|9002|1|<null>|250.00|.|<null>", "C|9006|1|<null>|250.00|DAC|501"}));
    EXPECT_EQ(listedByEditor, (QStringList{"D|1001", "C|1005"}));
    // The month on branch 2: E1's 100 on each side and the new 250.
    EXPECT_EQ(totals, (QStringList{"350,00", "350,00", "0,00"}));
}

TEST_F(DoubleEntryScreen, AffiliateWritesOnItsOwnRowWithItsParentsAccounts) {
    QString branch;
    bool branchLocked = false;
    newEntryWithDialog("10-Catarinense Bebidas", "", [&](QWidget* d) {
        branch = edit(d, "NumFilial")->text();
        branchLocked = !edit(d, "NumFilial")->isEnabled() && !button(d, "b_filial")->isEnabled();
        retype(d, "NumContaDebito", "1001");
        retype(d, "NumContaCredito", "1002");
        retype(d, "NumCodigoAnaliticoCredito", "7001");
        retype(d, "NumValor", "250");
        button(d, "SpeedButton2")->click();
    });
    EXPECT_EQ(branch, "10");
    EXPECT_TRUE(branchLocked);
    EXPECT_EQ(written(),
              (QStringList{"D|9002|3|<null>|250.00|.|<null>", "C|9003|3|<null>|250.00|DAB|7001"}));
}

// A server error while the host has work open: the call is undone to its savepoint, the host's
// work stays pending, the dialog stays open with the input; OK then commits both.
TEST_F(DoubleEntryScreen, ServerErrorKeepsTheHostsOpenWorkAndTheDialogWithItsInput) {
    const QString hostRow = QString("SELECT documento FROM orvik_fis.lancamento_contabil "
                                    "WHERE id_lancamento_contabil = %1")
                                .arg(entryKey("E1"));
    QString pendingAfterError, committedAfterError, complementKept;
    QStringList writtenAfterError;
    bool openAfterError = false;
    bool errorShown = false;
    newEntryWithDialog("1-Orvik Alimentos", "Joinville", [&](QWidget* d) {
        run("BEGIN");
        run("UPDATE orvik_fis.lancamento_contabil SET documento = 'HOST' "
            "WHERE id_lancamento_contabil = " +
            QString::number(entryKey("E1")));
        retype(d, "NumContaDebito", "1001");
        retype(d, "NumContaCredito", "1005");
        retype(d, "NumCodigoAnaliticoCredito", "501");
        retype(d, "NumValor", "250");
        // Longer than the column takes: the server refuses the call.
        edit(d, "EditComplementoCredito")->setText(QString(300, 'x'));
        whileModal([&] { button(d, "SpeedButton2")->click(); },
                   [&] {
                       QWidget* error = findForm("F_Erro");
                       errorShown = error != nullptr;
                       if (error != nullptr)
                           button(error, "SpeedButton1")->click();
                   });
        openAfterError = d->isVisible();
        complementKept = edit(d, "EditComplementoCredito")->text();
        pendingAfterError = value(hostRow);
        committedAfterError = committed(hostRow);
        writtenAfterError = written();
        edit(d, "EditComplementoCredito")->setText("Recebimento");
        button(d, "SpeedButton2")->click();
    });
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(openAfterError);
    EXPECT_EQ(complementKept.size(), 300);
    EXPECT_EQ(pendingAfterError, "HOST");
    EXPECT_EQ(committedAfterError, "E1");
    EXPECT_EQ(writtenAfterError, QStringList());
    EXPECT_EQ(committed(hostRow), "HOST");
    EXPECT_EQ(written().size(), 2);
}

} // namespace
