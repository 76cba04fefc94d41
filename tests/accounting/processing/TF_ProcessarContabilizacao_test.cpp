// The posting run's screen on the demo data, in the test program's own process: its lists and
// default company, the branch rule, the keys the generation receives, the closing check, the
// trial run after a stop, and the refusal without a company.
#include "tests/accounting/processing/ProcessingSuite.h"

#include "accounting/processing/PostingRules.h"
#include "accounting/processing/TF_ValidacaoEstruturaPlanoContas.h"
#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/data/Query.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/SpeedButton.h"

#include "platform/report/LaidOutDocument.h"
#include "platform/report/Printout.h"

#include <QApplication>
#include <QScopeGuard>
#include <libpq-fe.h>

using platform::ui::Button;
using platform::ui::MessageType;

namespace {

const QString kConfirma = QString::fromUtf8("Confirma o Processamento do Movimento Contábil ?");
const QString kOferta = QString::fromUtf8(
    "Algumas informações não foram geradas devido a existência de inconsitências, deseja "
    "visualizá-las ?");
const QString kConcluido = QString::fromUtf8("Processamento concluído !");
const QString kEncerramento = QString::fromUtf8(
    "Existe um processamento de encerramento do exercício nessa data que impede de processar a "
    "contabilidade. E necessário cancela-lo para prosseguir com a operação.");

QDate today() {
    return QDate::currentDate();
}
QDate firstOfMonth() {
    return QDate(today().year(), today().month(), 1);
}

class PostingScreen : public ProcessingSuite {
protected:
    void SetUp() override {
        ProcessingSuite::SetUp();
        // Most cases start from a validated chart; the structure path has tests of its own.
        run("UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1 WHERE estrutura_valida = 0");
    }
    // The rows the inconsistency list showed, read while it is up.
    static int listedRows() {
        return F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->recordCount();
    }
    // Sends `sql` on `conn` and tells whether it had to wait for a lock: either it finishes
    // (its result must be a success) or the server shows it waiting for a lock, and it is then
    // left to finish once the lock is given up (collect it with finish()).
    static bool waitsForALock(PGconn* conn, const QString& sql) {
        const QString waiting = QString("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 "
                                        "AND wait_event_type = 'Lock'")
                                    .arg(PQbackendPID(conn));
        EXPECT_EQ(PQsendQuery(conn, sql.toUtf8().constData()), 1) << PQerrorMessage(conn);
        for (;;) {
            PQconsumeInput(conn);
            if (!PQisBusy(conn)) {
                finish(conn);
                return false;
            }
            if (committed(waiting) == "1")
                return true;
        }
    }
    static void finish(PGconn* conn) {
        while (PGresult* r = PQgetResult(conn)) {
            EXPECT_NE(PQresultStatus(r), PGRES_FATAL_ERROR) << PQresultErrorMessage(r);
            PQclear(r);
        }
    }
};

TEST_F(PostingScreen, OpensOnTheHeadCompanyOfTheSessionsBranchWithItsLists) {
    TF_ProcessarContabilizacao* form = openScreen(2);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Processar Contabilização"));
    EXPECT_EQ(form->DBLookupComboBox1->currentText(),
              QString::fromUtf8(" 01-Orvik Comércio de Alimentos Ltda"));
    EXPECT_EQ(items(form->DBLookupComboBox1),
              (QStringList{" 10-Distribuidora Catarinense de Bebidas S.A.",
                           QString::fromUtf8(" 20-Indústria de Móveis São José Ltda"),
                           QString::fromUtf8(" 01-Orvik Comércio de Alimentos Ltda")}));
    EXPECT_EQ(items(form->DBLookupComboBox2),
              (QStringList{QString::fromUtf8("( 02) Orvik Comércio de Alimentos Ltda - Filial "
                                             "Joinville"),
                           QString::fromUtf8("( 03) Orvik Comércio de Alimentos Ltda - Filial "
                                             "Blumenau"),
                           "<Matriz>", "<Todas>"}));
    EXPECT_EQ(form->DBLookupComboBox2->keyValue().toInt(), posting_rules::kAllBranches);
    EXPECT_TRUE(form->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(form->TervokDateTimeEdit1->date(), today());
    EXPECT_EQ(form->TervokDateTimeEdit2->date(), today());
    EXPECT_EQ(form->DBLookupComboBox3->currentText(), "<Todas>");
    const QStringList origins = items(form->DBLookupComboBox3);
    EXPECT_EQ(origins.first(), "<Todas>");
    EXPECT_TRUE(origins.contains("( 20) Livros Fiscais - ICMS"));
    for (const char* hidden : {"( 00)", "( 09)", "( 15)", "( 99)"})
        EXPECT_TRUE(origins.filter(hidden).isEmpty()) << hidden;
    screenshot(form, "posting_run");

    // The costing origin is offered once the configuration uses cost accounting.
    form->release();
    m_form = nullptr;
    run("UPDATE orvik.config_orvik SET utiliza_ctb_custo = 1");
    form = openScreen(1);
    EXPECT_TRUE(items(form->DBLookupComboBox3)
                    .contains(QString::fromUtf8("( 15) Contabilização de Custos")));
}

TEST_F(PostingScreen, AnAffiliateIsLockedOnItsOwnBranchRow) {
    TF_ProcessarContabilizacao* form = openScreen(1);
    chooseCompany(form, 10);
    EXPECT_FALSE(form->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(form->DBLookupComboBox2->keyValue().toInt(), posting_rules::branchKeyOfRow(3));
    EXPECT_EQ(form->DBLookupComboBox2->currentText(),
              "( 10) Distribuidora Catarinense de Bebidas S.A.");
    chooseCompany(form, 1);
    EXPECT_TRUE(form->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(form->DBLookupComboBox2->keyValue().toInt(), posting_rules::kAllBranches);
}

TEST_F(PostingScreen, LeavingTheCompanyComboUnchangedKeepsTheChosenBranch) {
    TF_ProcessarContabilizacao* form = openScreen(1);
    showActive(form);
    form->DBLookupComboBox2->setKeyValue(posting_rules::branchKeyOfRow(2));
    form->setActiveControl(form->DBLookupComboBox1);
    form->setActiveControl(form->TervokDateTimeEdit1);
    EXPECT_EQ(form->DBLookupComboBox2->keyValue().toInt(), posting_rules::branchKeyOfRow(2));

    // Another company reloads the branch list when the combo is left.
    form->setActiveControl(form->DBLookupComboBox1);
    form->DBLookupComboBox1->setKeyValue(20);
    form->setActiveControl(form->TervokDateTimeEdit1);
    EXPECT_EQ(items(form->DBLookupComboBox2).first(),
              QString::fromUtf8("( 02) Indústria de Móveis São José Ltda - Filial Lages"));
    EXPECT_EQ(form->DBLookupComboBox2->keyValue().toInt(), posting_rules::kAllBranches);
}

// Which book lines each branch key posts, and on which branch row their items land: company 1's
// head office has three lines to post and one with a negative value, Joinville (row 1) two,
// Blumenau (row 2) one. The affiliate 10 posts as itself, never with company 1.
struct BranchCase {
    int key;
    int entries;
    const char* branches; // distinct id_filial of the items, "-" for the head office
    bool problem;
};

class BranchKeys : public PostingScreen, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchKeys, TheGenerationPostsTheEstablishmentsOfTheKey) {
    const BranchCase& c = GetParam();
    TF_ProcessarContabilizacao* form = openScreen(1);
    setPeriod(form, firstOfMonth(), today());
    form->DBLookupComboBox2->setKeyValue(c.key);
    if (c.problem)
        answer({Button::Yes, Button::No});
    else
        answer({Button::Yes});
    form->b_processar->performClick();

    QStringList expected{kConfirma};
    if (c.problem)
        expected << kOferta;
    expected << kConcluido;
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(
        committed("SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE origem = 20").toInt(),
        c.entries);
    EXPECT_EQ(value("SELECT string_agg(DISTINCT coalesce(i.id_filial::text, '-'), ',') FROM "
                    "orvik_fis.item_lancamento_contabil i JOIN orvik_fis.lancamento_contabil l "
                    "USING (id_lancamento_contabil) WHERE l.origem = 20"),
              c.branches);
    EXPECT_EQ(form->V_EstruturaPlanoContaValida, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, BranchKeys,
                         ::testing::Values(BranchCase{0, 6, "-,1,2", true},
                                           BranchCase{1, 3, "-", true},
                                           BranchCase{2, 2, "1", false},
                                           BranchCase{3, 1, "2", false}));

TEST_F(PostingScreen, AnsweringNoToTheConfirmationRunsNothing) {
    TF_ProcessarContabilizacao* form = openScreen(1);
    setPeriod(form, firstOfMonth(), today());
    answer({Button::No});
    form->b_processar->performClick();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Information);
    EXPECT_EQ(boxes()[0].text, kConfirma);
    EXPECT_EQ(entries(), 0);
}

// A closing in force whose base date lies in the period, or in a fiscal year that the period
// overlaps, stops the run with one row naming the year; a cancelled closing stops nothing.
TEST_F(PostingScreen, AClosingInForceStopsTheRunAndTheTrialShowsItsRow) {
    const int year = today().year();
    struct Case {
        QDate start, end;
        bool stops;
    };
    const Case cases[] = {
        {QDate(year - 2, 12, 31), QDate(year - 2, 12, 31), true},
        {QDate(year - 2, 6, 1), QDate(year - 2, 6, 30), true},
        {QDate(year - 1, 12, 31), QDate(year - 1, 12, 31), false},
    };
    TF_ProcessarContabilizacao* form = openScreen(1);
    const QString row = QString::number(year - 2) +
                        QString::fromUtf8("|Existe um processamento de encerramento do exercício "
                                          "nessa data que impede de processar a contabilidade. E "
                                          "necessário cancela-lo para prosseguir com a operação.");
    for (const Case& c : cases) {
        s_application->dialogs().clearRecords();
        setPeriod(form, c.start, c.end);
        answer({Button::No});
        form->b_processar->performClick();
        EXPECT_EQ(boxTexts(), QStringList{c.stops ? kOferta : kConfirma})
            << c.start.toString().toStdString();
        EXPECT_EQ(workRows(), c.stops ? QStringList{row} : QStringList());
        EXPECT_EQ(form->V_EstruturaPlanoContaValida, c.stops ? 1 : 0);
    }

    // After a stop the trial shows the rows that stopped it, without a generation.
    setPeriod(form, QDate(year - 2, 12, 31), QDate(year - 2, 12, 31));
    answer({Button::No});
    form->b_processar->performClick();
    int shown = -1;
    QString period;
    bool listed = false;
    whenVisible("F_ProcessarContabilizacaoInconsistencia", [&](QWidget* list) {
        listed = true;
        shown = listedRows();
        period = F_ProcessarContabilizacaoInconsistencia->sPeriodoContabil;
        list->close();
    });
    form->b_inconsitencia->performClick();
    EXPECT_TRUE(listed);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(period, posting_rules::periodText(QDate(year - 2, 12, 31), QDate(year - 2, 12, 31)));
    EXPECT_EQ(workRows(), QStringList{row});
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(entries(), 0);
}

TEST_F(PostingScreen, TheTrialRunShowsWhatTheGenerationWouldRecordAndTakesItBack) {
    TF_ProcessarContabilizacao* form = openScreen(1);
    setPeriod(form, firstOfMonth(), today());
    QStringList listed;
    bool up = false;
    whenVisible("F_ProcessarContabilizacaoInconsistencia", [&](QWidget*) {
        up = true;
        auto* list = F_ProcessarContabilizacaoInconsistencia;
        for (list->Q_Inconsistencia->first(); !list->Q_Inconsistencia->eof();
             list->Q_Inconsistencia->next())
            listed << list->Q_Inconsistencia->fieldByName("DESCRICAO").asString();
        EXPECT_EQ(list->sEmpresaContabil,
                  QString::fromUtf8(" 01-Orvik Comércio de Alimentos Ltda"));
        list->close();
    });
    form->b_inconsitencia->performClick();
    EXPECT_TRUE(up);
    EXPECT_EQ(listed, QStringList{"Valor do ICMS negativo."});
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(workRows(), QStringList());
    EXPECT_EQ(value("SELECT count(*) FROM pg_stat_activity WHERE pid = pg_backend_pid() AND "
                    "state = 'idle in transaction'"),
              "0");
}

// The trial's work is taken back before its list is shown: while the user reads it, other
// sessions save entries of the days it posted and run the company's postings without waiting
// for it, and the list and its print show the rows the trial recorded. With a transaction of the
// host's open, the trial's own work goes back to its savepoint all the same.
TEST_F(PostingScreen, TheTrialsListHoldsNoLocksWhileItIsRead) {
    const QString day = value("SELECT to_char(data, 'YYYY-MM-DD') FROM orvik_fis.livro_icms "
                              "WHERE codigo_empresa = 1 AND documento = '000101'");
    const QString entry =
        "INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data, "
        "documento) SELECT min(id_historico), 1, '" +
        day + "', 'OUTRO USUARIO' FROM orvik_fis.historico";
    const QString otherRun = "BEGIN; SELECT pkg_contabilizacao.gera_contabilizacao(1, 0, '" +
                             firstOfMonth().toString(Qt::ISODate) + "', '" +
                             today().toString(Qt::ISODate) + "', 0); ROLLBACK";
    const auto cleanUp = qScopeGuard([] {
        run("DELETE FROM orvik_fis.lancamento_contabil WHERE documento = 'OUTRO USUARIO'");
    });
    TF_ProcessarContabilizacao* form = openScreen(1);
    setPeriod(form, firstOfMonth(), today());
    for (bool hostTransaction : {false, true}) {
        SCOPED_TRACE(hostTransaction ? "host transaction" : "no transaction");
        if (hostTransaction)
            run("BEGIN");
        testsupport::ScopedConnection other(s_conninfo);
        bool up = false, entryWaited = true, runWaited = true;
        QStringList listed, printed;
        whenVisible("F_ProcessarContabilizacaoInconsistencia", [&](QWidget* list) {
            up = true;
            EXPECT_EQ(PQtransactionStatus(s_conn),
                      hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
            entryWaited = waitsForALock(other, entry);
            if (!entryWaited)
                runWaited = waitsForALock(other, otherRun);
            TF_ProcessarContabilizacaoInconsistencia* shown =
                F_ProcessarContabilizacaoInconsistencia;
            platform::data::Query* rows = shown->Q_Inconsistencia;
            for (rows->first(); !rows->eof(); rows->next())
                listed << rows->fieldByName("DOCUMENTO").asString() + "|" +
                              rows->fieldByName("DESCRICAO").asString();
            shown->setPrintTarget([&](const platform::report::Printout& printout) {
                for (const auto& page : printout.document().pages)
                    printed << page.textLines(platform::report::BandKind::Detail);
            });
            shown->B_Imprime->performClick();
            list->close();
        });
        form->b_inconsitencia->performClick();
        finish(other);
        EXPECT_TRUE(up);
        EXPECT_FALSE(entryWaited);
        EXPECT_FALSE(runWaited);
        EXPECT_EQ(listed, QStringList{"004533|Valor do ICMS negativo."});
        EXPECT_EQ(printed.filter("004533").size(), 1) << printed.join('\n').toStdString();
        EXPECT_EQ(printed.filter("Valor do ICMS negativo.").size(), 1);
        EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.lancamento_contabil "
                            "WHERE documento = 'OUTRO USUARIO'"),
                  "1");
        EXPECT_EQ(entries(), 0);
        EXPECT_EQ(workRows(), QStringList());
        if (hostTransaction)
            run("ROLLBACK");
        run("DELETE FROM orvik_fis.lancamento_contabil WHERE documento = 'OUTRO USUARIO'");
    }
}

// A closing in force stops the run also when its explaining row cannot be written: the user
// reads the closing's text in a message, and nothing is asked or posted.
TEST_F(PostingScreen, AClosingWhoseRowCannotBeWrittenStopsTheRunWithItsText) {
    run("CREATE FUNCTION public.recusa_inconsistencia() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'tabela de inconsistências indisponível'; END $$");
    run("CREATE TRIGGER recusa_inconsistencia BEFORE INSERT ON "
        "orvik_fis.inconsistencia_contabilizacao_linha FOR EACH ROW EXECUTE FUNCTION "
        "public.recusa_inconsistencia()");
    const auto restore = qScopeGuard([] {
        run("DROP TRIGGER recusa_inconsistencia ON orvik_fis.inconsistencia_contabilizacao_linha");
        run("DROP FUNCTION public.recusa_inconsistencia()");
    });
    TF_ProcessarContabilizacao* form = openScreen(1);
    const int year = today().year() - 2;
    setPeriod(form, QDate(year, 12, 31), QDate(year, 12, 31));
    answer({Button::Ok});
    form->b_processar->click();
    ASSERT_EQ(boxes().size(), 1) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(boxes()[0].type, MessageType::Error);
    EXPECT_EQ(boxes()[0].text, kEncerramento);
    EXPECT_EQ(form->V_EstruturaPlanoContaValida, 0);
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_IDLE);
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE origem = 20"),
              "0");
}

// Without a company shown in its combo neither action runs, even though the company list stands
// on a row: here the default company is one the user may not see.
TEST_F(PostingScreen, BothActionsNeedACompanyShownInTheCombo) {
    run("INSERT INTO orvik.usuario_empresa (usuario, codigo_empresa) VALUES (session_user, 1)");
    TF_ProcessarContabilizacao* form = openScreen(10);
    EXPECT_EQ(form->DBLookupComboBox1->currentText(), "");
    showActive(form);
    for (platform::ui::SpeedButton* action : {form->b_processar, form->b_inconsitencia}) {
        s_application->dialogs().clearRecords();
        form->DBLookupComboBox1->setFocus();
        action->click();
        ASSERT_EQ(boxes().size(), 1) << action->objectName().toStdString();
        EXPECT_EQ(boxes()[0].type, MessageType::Error);
        EXPECT_EQ(boxes()[0].text, QString::fromUtf8("É necessário informar a Empresa!"));
        EXPECT_EQ(form->activeControl(), form->DBLookupComboBox1);
    }
    EXPECT_EQ(entries(), 0);
}

// A structure validation that leaves rows stops the run after the offer; the trial then shows
// those rows.
TEST_F(PostingScreen, AStructureProblemStopsTheRunAfterTheOffer) {
    run("INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao, ativa, possui_centro_custo, estrutura_valida) VALUES "
        "(990001, 1, 990001, 'Segmento largo', '4.4.01.0001', 1, 0, 0)");
    TF_ProcessarContabilizacao* form = openScreen(1);
    setPeriod(form, firstOfMonth(), today());
    answer({Button::Ok, Button::No});
    form->b_processar->performClick();
    run("DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil = 990001");
    EXPECT_EQ(
        boxTexts(),
        (QStringList{QString::fromUtf8("Validação da Estrutura do Plano de Contas Concluído."),
                     kOferta}));
    EXPECT_EQ(form->V_EstruturaPlanoContaValida, 1);
    EXPECT_EQ(F_ValidacaoEstruturaPlanoContas, nullptr);
    EXPECT_EQ(workRows().size(), 1);
    EXPECT_TRUE(workRows().value(0).startsWith("4.4.01.0001|"))
        << workRows().value(0).toStdString();
    EXPECT_EQ(entries(), 0);
}

} // namespace
