// The journal entry editors as the host reaches them: Ravenmoor.so loaded with dlopen, the
// journal screen opened through Ex_F_Lancamento, a new entry written through the header and item
// editors with their real boxes answered, and what they wrote read over a second connection.
#include "tests/accounting/journal/ItemEditorFixture.h"
#include "tests/accounting/journal/JournalScreen.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

using testsupport::LoadedModule;

class JournalEditors : public JournalScreen {
protected:
    static void SetUpTestSuite() {
        JournalScreen::SetUpTestSuite();
        loadItemEditorData(s_conn);
        run("UPDATE orvik.config_orvik SET plano_contas_unificado = 1");
    }
    void SetUp() override {
        JournalScreen::SetUp();
        run("DELETE FROM orvik.direito_usuario");
        run("DELETE FROM orvik_rh.funcionario");
        loadItemEditorEmployee(s_conn);
        s_errors.clear();
        // An error dialog nobody expects would wait forever: note its text and close it.
        m_errorWatch = new QTimer();
        QObject::connect(m_errorWatch, &QTimer::timeout, [] {
            QWidget* dialog = findForm("F_Erro");
            if (dialog != nullptr && dialog->isVisible()) {
                s_errors << dialog->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
                dialog->findChild<QAbstractButton*>("SpeedButton1")->click();
            }
        });
        m_errorWatch->start(20);
    }
    void TearDown() override {
        delete m_errorWatch;
        EXPECT_TRUE(s_errors.isEmpty()) << s_errors.join("\n").toStdString();
        JournalScreen::TearDown();
    }

    static inline QStringList s_errors;

private:
    QTimer* m_errorWatch = nullptr;
};

TEST_F(JournalEditors, NewEntryWithItsItemsThroughTheExportAndViewOnlyEntries) {
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    const QString header =
        QStringLiteral("SELECT id_lancamento_contabil FROM orvik_fis.lancamento_contabil "
                       "WHERE documento IS NULL AND valor = 100");
    QString headerStored;
    QString historyByF3;
    QString historyTyped;
    QStringList refusals;
    QString rateShown;
    QString valueShown;
    bool stayedUnbalanced = false;
    QStringList listAfter;
    QStringList totalsAfter;
    bool integrationItemCommandsOff = false;
    bool viewOnlyClosed = false;

    module.openModal("Ex_F_Lancamento", [&] {
        whenVisible("F_Lancamento", [&](QWidget* form) {
            whileModal([&] { button(form, "B_Novo")->click(); },
                       [&] {
                           whenVisible("F_LancamentoDetalhe", [&](QWidget* editor) {
                               // The history by F3, then typed over.
                               whileModal(
                                   [&] { focusAndPressKey(edit(editor, "DBEdit20"), Qt::Key_F3); },
                                   [&] {
                                       whenVisible("F_PesquisaGlobal5", [&](QWidget* search) {
                                           acceptSearchRow(search, "13");
                                       });
                                   });
                               historyByF3 = label(editor, "DBText7");
                               retype(editor, "DBEdit20", "1");
                               historyTyped = label(editor, "DBText7");

                               // Leaving the value stores the header and opens the item editor.
                               whenVisible("F_ItemLancamento", [&](QWidget* item) {
                                   headerStored = committed(header);
                                   // A debit on an account that needs a cost object.
                                   retype(item, "DBEdit3", "1007");
                                   retype(item, "DBEdit9", "100");
                                   button(item, "B_Grava")->click();
                                   retype(item, "DBEdit1", "102");
                                   button(item, "B_Grava")->click();
                               });
                               retype(editor, "DBEdit1", "100");

                               // Debits only, with a history that forbids it: the editor stays.
                               button(editor, "B_Sair")->click();
                               stayedUnbalanced = editor->isVisible();

                               whenVisible("F_ItemLancamento", [&](QWidget* item) {
                                   // A credit on a client account needs the client.
                                   for (QRadioButton* r :
                                        control(item, "rgTipo")->findChildren<QRadioButton*>())
                                       if (r->text() == "Crédito")
                                           r->click();
                                   retype(item, "DBEdit3", "1005");
                                   retype(item, "DBEdit9", "613,62");
                                   button(item, "B_Novo")->click();
                                   retype(item, "DBEdit4", "501");
                                   button(item, "B_Novo")->click();
                                   // The next one, in foreign currency: date and rate come by
                                   // themselves, the value from the rate.
                                   whenVisible("F_ItemLancamento", [&](QWidget* next) {
                                       retype(next, "DBEdit3", "1006");
                                       retype(next, "DBEdit6", "100,25");
                                       rateShown = edit(next, "DBEdit7")->text();
                                       focusAndPressKey(edit(next, "DBEdit7"), Qt::Key_Tab);
                                       valueShown = edit(next, "DBEdit5")->text();
                                       button(next, "B_Grava")->click();
                                   });
                               });
                               button(editor, "SpeedButton1")->click();
                               button(editor, "B_Sair")->click();
                           });
                       });
            listAfter = listed(form);
            totalsAfter = totals(form);

            // An integration entry opens view-only with its item commands off.
            control<QDateEdit>(form, "TervokDateTimeEdit1")->setDate(monthStart());
            control<QDateEdit>(form, "cxDateEdit1")->setDate(monthEnd());
            button(form, "B_Localiza")->click();
            focusEntry(form, "E3");
            whileModal([&] { button(form, "B_Altera")->click(); },
                       [&] {
                           whenVisible("F_LancamentoDetalhe", [&](QWidget* editor) {
                               integrationItemCommandsOff =
                                   !button(editor, "SpeedButton1")->isEnabled() &&
                                   !button(editor, "SpeedButton2")->isEnabled() &&
                                   !button(editor, "SpeedButton3")->isEnabled() &&
                                   !button(editor, "B_Grava")->isEnabled();
                               button(editor, "B_Sair")->click();
                           });
                       });

            // Without the update right an unbalanced entry is shown and may be left.
            run("INSERT INTO orvik.direito_usuario VALUES (session_user, 0, 1, 0)");
            focusEntry(form, "E2");
            whileModal([&] { button(form, "B_Altera")->click(); },
                       [&] {
                           whenVisible("F_LancamentoDetalhe", [&](QWidget* editor) {
                               button(editor, "B_Sair")->click();
                               viewOnlyClosed = !editor->isVisible();
                               if (!viewOnlyClosed)
                                   editor->hide();
                           });
                       });
            button(form, "B_Sair")->click();
        });
    });

    EXPECT_EQ(historyByF3, "Tarifa bancária");
    EXPECT_EQ(historyTyped, "Pagamento a fornecedor");
    EXPECT_FALSE(headerStored.isEmpty()) << "the header was not committed before its first item";
    EXPECT_TRUE(stayedUnbalanced);
    EXPECT_EQ(rateShown, "5,12");
    EXPECT_EQ(valueShown, "513,62");
    EXPECT_TRUE(integrationItemCommandsOff);
    EXPECT_TRUE(viewOnlyClosed);

    QStringList texts;
    for (const testsupport::ShownBox& box : shownBoxes())
        texts << QString::number(int(box.icon)) + " " + box.text;
    const QString warning = QString::number(int(QMessageBox::Warning)) + " ";
    const QString error = QString::number(int(QMessageBox::Critical)) + " ";
    EXPECT_EQ(texts,
              (QStringList{warning + "Objeto Custo é um campo necessário!",
                           error + "Não é permitido partida simples para este histórico !",
                           warning + "Código Analítico é um campo necessário!",
                           warning + "Não é permitido partida simples para este histórico !"}));

    // The browser searched again when the editor closed: today's entry and its totals.
    EXPECT_EQ(listAfter.size(), 1);
    EXPECT_EQ(totalsAfter, (QStringList{"613,62", "613,62", "0,00"}));

    // Exactly those rows.
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT count(*) || ' ' || min(h.codigo_historico) || ' ' || "
                  "min(l.origem) || ' ' || bool_and(l.data = date_trunc('day', "
                  "LOCALTIMESTAMP)) FROM orvik_fis.lancamento_contabil l JOIN "
                  "orvik_fis.historico h USING (id_historico) WHERE l.documento IS NULL")),
              "1 1 0 true");
    EXPECT_EQ(
        committed(
            QStringLiteral(
                "SELECT string_agg(i.tipo || ' ' || c.conta || ' ' || i.valor || ' ' || "
                "COALESCE(i.codigo_objeto_custo::text, '-') || ' ' || i.origem_analitica || "
                "' ' || COALESCE(i.codigo_analitico::text, '-') || ' ' || "
                "COALESCE(i.valor_moeda_estrangeira, 0) || ' ' || COALESCE(i.valor_cambio, 0), "
                "'; ' ORDER BY i.id_item_lancamento) FROM orvik_fis.item_lancamento_contabil i "
                "JOIN orvik_fis.conta_contabil c USING (codigo_conta_contabil) "
                "WHERE i.id_lancamento_contabil = (%1)")
                .arg(header)),
        "D 1007 100.00 102 . - 0.00 0.00000000; C 1005 613.62 - DAC 501 0.00 "
        "0.00000000; D 1006 513.62 - . - 100.25 5.12340000");
}

// Two hosts on one entry, the second one another session on the same database. While the other
// host holds the entry's header in a transaction it has not ended, this host's save waits a few
// seconds and is told the row is in use; once the other host has committed its change, this
// host's save of what it read before is told the row was changed by another user. Neither
// writes anything, the editor stays open both times, and the other host's change stays.
TEST_F(JournalEditors, AnEntryAnotherHostHoldsOrChangedIsToldAndNotWrittenOver) {
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    testsupport::ScopedConnection otherHost(s_conninfo);
    // Should the save wait without limit, the other host's session ends by itself after a while
    // and the save overwrites its change, which fails the test instead of hanging it.
    testsupport::exec(otherHost, "SET idle_in_transaction_session_timeout = '60s'");
    const QString e1 = QStringLiteral(" WHERE id_lancamento_contabil = %1").arg(entryKey("E1"));
    QStringList errorsShown;
    bool stayedWhileHeld = false;
    bool stayedAfterChange = false;
    bool closedAtLast = false;
    answer({"No"});
    module.openModal("Ex_F_Lancamento", [&] {
        whenVisible("F_Lancamento", [&](QWidget* form) {
            control<QDateEdit>(form, "TervokDateTimeEdit1")->setDate(monthStart());
            control<QDateEdit>(form, "cxDateEdit1")->setDate(monthEnd());
            button(form, "B_Localiza")->click();
            focusEntry(form, "E1");
            whileModal([&] { button(form, "B_Altera")->click(); },
                       [&] {
                           whenVisible("F_LancamentoDetalhe", [&](QWidget* editor) {
                               testsupport::exec(otherHost, "BEGIN");
                               testsupport::exec(otherHost,
                                                 "UPDATE orvik_fis.lancamento_contabil SET "
                                                 "documento = 'CE-B', valor = 20" +
                                                     e1);
                               retype(editor, "DBEdit2", "CE-A2");
                               retype(editor, "DBEdit1", "10,00");
                               button(editor, "B_Grava")->click();
                               stayedWhileHeld = editor->isVisible();
                               errorsShown << s_errors;
                               s_errors.clear();
                               EXPECT_EQ(testsupport::errorOf(otherHost, "COMMIT"), "");
                               button(editor, "B_Grava")->click();
                               stayedAfterChange = editor->isVisible();
                               errorsShown << s_errors;
                               s_errors.clear();
                               button(editor, "B_Sair")->click();
                               closedAtLast = !editor->isVisible();
                           });
                       });
            button(form, "B_Sair")->click();
        });
    });
    EXPECT_TRUE(stayedWhileHeld);
    EXPECT_TRUE(stayedAfterChange);
    EXPECT_TRUE(closedAtLast);
    EXPECT_EQ(errorsShown,
              (QStringList{"O registro está em uso por outro usuário e não foi liberado a tempo. "
                           "Tente novamente em instantes.",
                           "O registro foi alterado ou excluído por outro usuário. Leia os dados "
                           "novamente e repita a operação."}));
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes()[0].text, "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(
        committed("SELECT documento || ' ' || valor FROM orvik_fis.lancamento_contabil" + e1),
        "CE-B 20.00");
}

} // namespace
