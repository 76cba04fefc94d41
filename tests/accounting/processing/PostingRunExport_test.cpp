// The posting run end to end through the accounting module's export, on the demo data: the
// module loaded as a host loads it, its real boxes answered, its forms found by name, and what
// it committed read back over a second connection.
#include "tests/accounting/processing/DemoData.h"
#include "tests/support/ModuleDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <libpq-fe.h>

namespace {

using testsupport::LoadedModule;

// Texts of the module's own boxes, compared as shown: the processing confirmation, the offer to
// view the inconsistencies, the completion notice and the structure validation's notice.
const QString kConfirma = QString::fromUtf8("Confirma o Processamento do Movimento Contábil ?");
const QString kOferta = QString::fromUtf8(
    "Algumas informações não foram geradas devido a existência de inconsitências, deseja "
    "visualizá-las ?");
const QString kConcluido = QString::fromUtf8("Processamento concluído !");
const QString kValidado =
    QString::fromUtf8("Validação da Estrutura do Plano de Contas Concluído.");

// Each test reads the current date, so the "this month" periods follow the day the test runs.
QDate today() {
    return QDate::currentDate();
}

// Items whose branch row is the establishment of their book line: company 1's head office
// (none), branches 2 and 3 (rows 1 and 2).
const char* const kItemsOnTheirBranch =
    "SELECT count(*) FROM orvik_fis.item_lancamento_contabil i "
    "JOIN orvik_fis.lancamento_contabil l USING (id_lancamento_contabil) "
    "JOIN orvik_fis.livro_icms b ON b.documento = l.documento AND b.data = l.data "
    "WHERE l.origem = 20 AND l.codigo_empresa = 1 AND i.id_filial IS NOT DISTINCT FROM "
    "CASE b.codigo_empresa WHEN 2 THEN 1 WHEN 3 THEN 2 END";
// Counts generated entries that are not exactly one debit and one credit of equal value: an entry
// with a sum of debits minus credits other than zero, or with a number of items other than two,
// counts as one.
const char* const kUnbalanced =
    "SELECT count(*) FROM (SELECT l.id_lancamento_contabil FROM orvik_fis.lancamento_contabil l "
    "JOIN orvik_fis.item_lancamento_contabil i USING (id_lancamento_contabil) WHERE l.origem = 20 "
    "GROUP BY 1 HAVING sum(CASE i.tipo WHEN 'D' THEN i.valor ELSE -i.valor END) <> 0 "
    "OR count(*) <> 2) t";
// An md5 fingerprint of every entry of another origin, built from its id, origin, value and item
// count; any change to those entries changes the text.
const char* const kOtherEntries =
    "SELECT md5(string_agg(l.id_lancamento_contabil || ':' || l.origem || ':' || l.valor || ':' "
    "|| (SELECT count(*) FROM orvik_fis.item_lancamento_contabil i WHERE "
    "i.id_lancamento_contabil = l.id_lancamento_contabil), ',' ORDER BY 1)) FROM "
    "orvik_fis.lancamento_contabil l WHERE l.origem <> 20";

class PostingRunExport : public testsupport::ModuleSuite {
protected:
    // The demo load and the validation wrapper happen once for the suite, because the wrapper's
    // tables and rename can be made only once.
    static void SetUpTestSuite() {
        ModuleSuite::SetUpTestSuite();
        testsupport::loadDemoData(s_conninfo);
        posting_test::installValidationLog(s_conn);
    }
    // Runs before each test, so every test starts from the demo's state whatever the previous one
    // changed.
    void SetUp() override {
        ModuleSuite::SetUp();
        posting_test::resetDemoState(s_conn);
        // The host's session works for company 1.
        run("SELECT pkg_orvik.set_empresa(1)");
    }

    // Looks the posting run's form up by object name; it is found only while the screen is up.
    static QWidget* posting() { return findForm("F_ProcessarContabilizacao"); }
    // Opens the posting run modally through the export and runs `steps` once it is up; the
    // call returns when the screen has closed.
    static void openPosting(LoadedModule& module, const std::function<void(QWidget*)>& steps) {
        // The callback is registered before the modal open, because the open does not return until
        // the screen closes; ran catches a screen that never appeared.
        bool ran = false;
        whenVisible("F_ProcessarContabilizacao", [&](QWidget* form) {
            ran = true;
            steps(form);
        });
        module.openScreen("Ex_F_ProcessarContabilizacao", LoadedModule::Showing::Modal);
        EXPECT_TRUE(ran) << "the posting run never came up";
    }
    // A control that is not found is skipped instead of clicked.
    static void click(QWidget* form, const char* name) {
        if (auto* b = control<QAbstractButton>(form, name))
            b->click();
    }
    // TervokDateTimeEdit1 holds the period's start and TervokDateTimeEdit2 its end.
    static void setPeriod(QWidget* form, const QDate& start, const QDate& end) {
        control<QDateEdit>(form, "TervokDateTimeEdit1")->setDate(start);
        control<QDateEdit>(form, "TervokDateTimeEdit2")->setDate(end);
    }
    // Closes the inconsistency list once it is up and tells how many rows it showed.
    static void readListWhenUp(int* rows, bool* ran, QString* firstDocument = nullptr) {
        // Captures the pointers by value, so the callers' variables must outlive the screen. rows
        // stays -1 when the grid view is not found. firstDocument reads column 4 of row 0. B_Sair
        // closes the list so the run can go on.
        whenVisible("F_ProcessarContabilizacaoInconsistencia", [=](QWidget* list) {
            *ran = true;
            QWidget* view = control(list, "cxGrid1DBTableView1");
            auto* grid = view != nullptr ? view->findChild<QAbstractItemView*>() : nullptr;
            *rows = grid != nullptr ? grid->model()->rowCount() : -1;
            if (firstDocument != nullptr && grid != nullptr)
                *firstDocument = grid->model()->index(0, 4).data().toString();
            screenshot(list, "posting_run_inconsistencies");
            click(list, "B_Sair");
        });
    }
    // Texts of the boxes shown so far, in the order they appeared.
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& b : shownBoxes())
            out << b.text;
        return out;
    }
    // Counts origin 20 entries through committed, which reads over a second connection, so only
    // entries the run committed are counted.
    static int generated() {
        return committed("SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE origem = 20")
            .toInt();
    }
};

// Company 1, every branch, this month: the chart's structure is validated first (root by root,
// in the list's order), the run asks, generates, offers the one problem line and finishes; the
// entries are balanced and on their branches, and the other origins' entries are untouched.
TEST_F(PostingRunExport, ProcessesTheMonthAfterValidatingTheChart) {
    // Fingerprinted before the run, so a change the run makes to other origins shows as a
    // different text.
    const QString others = committed(kOtherEntries);
    const QDate first(today().year(), today().month(), 1);
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    // Answers go to the boxes in order: OK to the validation notice, Sim to the confirmation, Não
    // to the offer to view the inconsistencies, OK to the completion notice.
    answer({"OK", "Sim", "Não", "OK"});
    openPosting(module, [&](QWidget*) {
        QWidget* form = posting();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(control<QComboBox>(form, "DBLookupComboBox1")->currentText(),
                  QString::fromUtf8(" 01-Orvik Comércio de Alimentos Ltda"));
        EXPECT_EQ(control<QComboBox>(form, "DBLookupComboBox2")->currentText(), "<Todas>");
        EXPECT_EQ(control<QComboBox>(form, "DBLookupComboBox3")->currentText(), "<Todas>");
        setPeriod(form, first, today());
        click(form, "b_processar");
        screenshot(form, "posting_run_export");
        click(form, "B_Sair");
    });
    // The validation notice comes first, because the demo's group 4.4.01 starts unvalidated.
    EXPECT_EQ(boxTexts(), (QStringList{kValidado, kConfirma, kOferta, kConcluido}));
    EXPECT_EQ(shownBoxes().value(0).icon, QMessageBox::Information);
    // Six entries with 12 items on their branches mean all 12 items of the six two-item entries
    // carry their book line's branch row.
    EXPECT_EQ(generated(), 6);
    EXPECT_EQ(committed(kItemsOnTheirBranch), "12");
    EXPECT_EQ(committed(kUnbalanced), "0");
    EXPECT_EQ(committed(kOtherEntries), others);
    // The demo's group: its accounts (root 4.4.01.), then the group account (root 4.4.).
    EXPECT_EQ(posting_test::validationLog(s_conn), (QStringList{"4.4.01.", "4.4."}));
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.conta_contabil WHERE codigo_empresa = 1 "
                        "AND ativa = 1 AND estrutura_valida = 0"),
              "0");
}

// Every account is marked validated first, so no validation notice is shown and the answers start
// at the confirmation.
TEST_F(PostingRunExport, ASecondRunReplacesAndNeverDoubles) {
    run("UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1");
    const QDate first(today().year(), today().month(), 1);
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    QStringList ids[2];
    for (int round = 0; round < 2; ++round) {
        answer({"Sim", "Não", "OK"});
        openPosting(module, [&](QWidget*) {
            setPeriod(posting(), first, today());
            click(posting(), "b_processar");
            click(posting(), "B_Sair");
        });
        EXPECT_EQ(generated(), 6) << "round " << round;
        EXPECT_EQ(committed(kItemsOnTheirBranch), "12") << "round " << round;
        ids[round] = committed("SELECT string_agg(id_lancamento_contabil::text, ',') FROM "
                               "orvik_fis.lancamento_contabil WHERE origem = 20")
                         .split(',');
    }
    // No id from the first round survives the second, so the second run deleted the first round's
    // entries and inserted new ones.
    for (const QString& id : ids[1])
        EXPECT_FALSE(ids[0].contains(id)) << "entry " << id.toStdString() << " was kept";
}

// The trial run, with and without a transaction of the host's open: the list shows what the
// generation would record, and afterwards the entries, the host's own pending work and the work
// table are as they were.
TEST_F(PostingRunExport, TheTrialRunTakesBackOnlyItsOwnWork) {
    // With every account validated the trial run has no structure work to report.
    run("UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1");
    const QDate first(today().year(), today().month(), 1);
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    // Runs once on a plain autocommit connection and once inside a transaction the host opened.
    // The pre-seeded "linha de antes" row tests that the trial keeps work-table rows it did not
    // add.
    for (bool hostTransaction : {false, true}) {
        run("DELETE FROM orvik_fis.inconsistencia_contabilizacao");
        run("INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa, "
            "descricao_erro) VALUES (1, 'linha de antes')");
        if (hostTransaction) {
            // The host's uncommitted insert must still be pending after the trial: the trial may
            // undo only its own work.
            run("BEGIN");
            run("INSERT INTO orvik_fis.origem (id_origem, descricao) VALUES (77, 'Do host')");
        }
        int rows = -1;
        bool listed = false;
        openPosting(module, [&](QWidget*) {
            setPeriod(posting(), first, today());
            readListWhenUp(&rows, &listed);
            click(posting(), "b_inconsitencia");
            click(posting(), "B_Sair");
        });
        EXPECT_TRUE(listed);
        EXPECT_EQ(rows, 1) << "the negative line";
        EXPECT_TRUE(shownBoxes().isEmpty());
        // The host's connection is still inside a transaction exactly when the host opened one.
        EXPECT_EQ(PQtransactionStatus(s_conn) == PQTRANS_INTRANS, hostTransaction);
        EXPECT_EQ(value("SELECT string_agg(descricao_erro, ',') FROM "
                        "orvik_fis.inconsistencia_contabilizacao"),
                  "linha de antes");
        // value reads over the host's own connection, so this also sees uncommitted rows;
        // generated() checks the committed side.
        EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE origem = 20"),
                  "0");
        EXPECT_EQ(generated(), 0);
        if (hostTransaction) {
            // The host's row is visible in its own session but not on the second connection until
            // the COMMIT.
            EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.origem WHERE id_origem = 77"), "1");
            EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.origem WHERE id_origem = 77"),
                      "0");
            run("COMMIT");
            EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.origem WHERE id_origem = 77"),
                      "1");
            run("DELETE FROM orvik_fis.origem WHERE id_origem = 77");
        }
    }
}

// A period inside the fiscal year closed two years back: the closing's row is listed and no
// entry is written.
TEST_F(PostingRunExport, APeriodInAClosedYearListsTheClosingAndWritesNothing) {
    // Two years back is the fiscal year the demo closes with a closing in force.
    const int year = today().year() - 2;
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    // OK answers the validation notice and Sim accepts the offer to view the inconsistencies,
    // which opens the list; no confirmation box comes up.
    answer({"OK", "Sim"});
    int rows = -1;
    bool listed = false;
    QString document;
    openPosting(module, [&](QWidget*) {
        setPeriod(posting(), QDate(year, 3, 1), QDate(year, 3, 31));
        readListWhenUp(&rows, &listed, &document);
        click(posting(), "b_processar");
        click(posting(), "B_Sair");
    });
    EXPECT_TRUE(listed);
    EXPECT_EQ(rows, 1);
    // The listed row's document column holds the closed year's number.
    EXPECT_EQ(document, QString::number(year));
    EXPECT_EQ(boxTexts(), (QStringList{kValidado, kOferta}));
    EXPECT_EQ(generated(), 0);
}

// The affiliate 10 is run on its own branch key; its postings go to the head company's chart,
// which has accounts not validated: the server refuses, the error road lists them, nothing is
// generated.
TEST_F(PostingRunExport, AnAffiliateOverAnUnvalidatedHeadChartGetsTheOnlinePostingList) {
    // Read before the run; the list must show one row per active, unvalidated account of company
    // 1.
    const QString pendingAccounts =
        committed("SELECT count(*) FROM orvik_fis.conta_contabil WHERE codigo_empresa = 1 AND "
                  "ativa = 1 AND estrutura_valida = 0");
    const QDate first(today().year(), today().month(), 1);
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    answer({"Sim"});
    int rows = -1;
    bool listed = false;
    openPosting(module, [&](QWidget*) {
        QWidget* form = posting();
        auto* company = control<QComboBox>(form, "DBLookupComboBox1");
        // Focus goes into the company box and then to the start date, so the selection is left
        // before the branch box is read.
        company->setFocus();
        company->setCurrentIndex(company->findText("Distribuidora", Qt::MatchContains));
        control<QWidget>(form, "TervokDateTimeEdit1")->setFocus();
        auto* branch = control<QComboBox>(form, "DBLookupComboBox2");
        // For the affiliate the branch box is locked on its own entry.
        EXPECT_FALSE(branch->isEnabled());
        EXPECT_EQ(branch->currentText(), "( 10) Distribuidora Catarinense de Bebidas S.A.");
        setPeriod(form, first, today());
        readListWhenUp(&rows, &listed);
        click(form, "b_processar");
        // The server's refusal must come up as the inconsistency list, not as the module's error
        // form.
        EXPECT_EQ(findForm("F_Erro"), nullptr);
        click(form, "B_Sair");
    });
    EXPECT_TRUE(listed);
    EXPECT_EQ(QString::number(rows), pendingAccounts);
    EXPECT_EQ(boxTexts(), QStringList{kConfirma});
    EXPECT_EQ(generated(), 0);
    // The error road leaves nothing in the work table.
    EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao"), "0");
}

TEST_F(PostingRunExport, RefusedPeriods) {
    struct Case {
        QDate start, end;
        const char* text;
    };
    // Each case gives the Critical box text expected, in the same order the boxes are counted
    // below.
    const Case cases[] = {
        {today(), today().addDays(-1), "Período inicial não pode ser maior que o final !"},
        {QDate(), today(), "Período inicial e/ou final inválido !"},
        {today(), QDate(), "Período inicial e/ou final inválido !"},
    };
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    QStringList focused;
    openPosting(module, [&](QWidget*) {
        QWidget* form = posting();
        for (const Case& c : cases) {
            answer({"OK"});
            // An invalid QDate is not passed to setDate; the edit gets today and is then emptied
            // by keystrokes.
            setPeriod(form, c.start.isValid() ? c.start : today(),
                      c.end.isValid() ? c.end : today());
            for (const char* edit : {"TervokDateTimeEdit1", "TervokDateTimeEdit2"}) {
                const bool empty =
                    QString(edit).endsWith('1') ? !c.start.isValid() : !c.end.isValid();
                if (!empty)
                    continue;
                auto* e = control<QDateEdit>(form, edit);
                e->setFocus();
                e->selectAll();
                // Select-all and Delete leave the edit without a date, as a user would.
                pressKey(e, Qt::Key_Delete);
            }
            click(form, "b_processar");
            // Focus may sit on an unnamed inner child of the edit, so the walk climbs to the
            // nearest named ancestor.
            QWidget* focus = form->focusWidget();
            while (focus != nullptr && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            focused << (focus != nullptr ? focus->objectName() : QString());
        }
        click(form, "B_Sair");
    });
    // One Critical box per refused case, three in all.
    ASSERT_EQ(shownBoxes().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shownBoxes()[i].icon, QMessageBox::Critical) << i;
        EXPECT_EQ(shownBoxes()[i].text, QString::fromUtf8(cases[i].text)) << i;
        // After each refusal focus is back on the start edit, even when only the end date was
        // empty.
        EXPECT_EQ(focused.value(i), "TervokDateTimeEdit1") << i;
    }
    // No refused period writes any entry.
    EXPECT_EQ(generated(), 0);
}

} // namespace
