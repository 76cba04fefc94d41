// The journal item editor on the browser's items, as the header editor runs it: the account,
// cost-object, branch and foreign-currency rules of its fields, its lookups and F3 keys.
#include "tests/accounting/journal/ItemEditorSuite.h"

#include "accounting/journal/TF_ItemLancamento.h"
#include "accounting/journal/TF_Lancamento.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Abort.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBText.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

using platform::ui::MessageType;

namespace {

// The fields read here belong to the browser's item query, Q_Lancamento, and the editor writes
// into it.
class ItemEditorTest : public ItemEditorSuite {
protected:
    static platform::data::Field& field(Browser& b, const char* name) {
        return b->Q_Lancamento->fieldByName(QString::fromUtf8(name));
    }
    static QString text(Browser& b, const char* name) {
        // A null field reads as "<null>", so the expectations can tell a null from an empty
        // string.
        return field(b, name).isNull() ? QStringLiteral("<null>") : field(b, name).asString();
    }
};

TEST_F(ItemEditorTest, AccountExitSetsDescriptionAnalyticOriginAndValuePanel) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    // Each case gives code 501 before the account, so the table shows whether that account's
    // origin keeps the code. Without an origin, the code is expected to be cleared and Label11
    // left empty.
    const struct {
        double conta;
        const char* descricao;
        const char* origem;
        const char* lista;
        bool codeOpen;
        const char* codeName; // with code 501 typed before the account
        bool foreignPanel;
    } cases[] = {
        {1005, "Clientes a receber", "DAC", "D.A.C. - Diário Cliente", true, "Mercado Central",
         false},
        {1002, "Banco do Brasil", "DAB", "D.A.B. - Diário Banco", true, "", false},
        {1001, "Caixa", ".", "Nenhum", false, "", false},
        {1006, "Fornecedor exterior", ".", "Nenhum", false, "", true},
        // Inactive and unknown accounts: nothing found, no message.
        {1004, "<null>", ".", "Nenhum", false, "", false},
        {4242, "<null>", ".", "Nenhum", false, "", false},
    };
    // All cases run in one editor one after another. Resetting the code at the start of each case
    // keeps one case's result from feeding the next.
    withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.conta);
            field(b, "Código Analítico").setValue(501);
            field(b, "Conta").setValue(c.conta);
            // The exit handler is called directly, so only its effect on the item and the controls
            // is checked.
            e.DBEdit3Exit();
            EXPECT_EQ(text(b, "Descrição Conta"), QString::fromUtf8(c.descricao));
            EXPECT_EQ(text(b, "Origem Analítica"), QString::fromUtf8(c.origem));
            EXPECT_EQ(e.cxDBLookupComboBox1->currentText(), QString::fromUtf8(c.lista));
            EXPECT_EQ(e.DBEdit4->isReadOnly(), !c.codeOpen);
            EXPECT_EQ(e.SpeedButton3->isEnabled(), c.codeOpen);
            // An origin keeps the code typed; none clears it.
            EXPECT_EQ(text(b, "Código Analítico"),
                      c.codeOpen ? QStringLiteral("501") : QStringLiteral("<null>"));
            EXPECT_EQ(e.Label11->text(), QString::fromUtf8(c.codeName));
            // isVisibleTo judges the panels against the editor itself, whether or not the editor
            // is on screen at that moment.
            EXPECT_EQ(e.GroupBox1->isVisibleTo(&e), c.foreignPanel);
            EXPECT_EQ(e.PanelValorNacional->isVisibleTo(&e), !c.foreignPanel);
        }
        // Checked after all six cases: the inactive 1004 and the unknown 4242 passed without any
        // box.
        EXPECT_TRUE(boxes().isEmpty());
    });
}

TEST_F(ItemEditorTest, CostObjectMustBeActiveAndAnEmptyOneClearsItsDescription) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    // Code 103 exists but is refused, 999 is unknown and gets the same refusal, and a null code is
    // accepted and empties the description.
    const struct {
        QVariant code;
        const char* descricao;
        bool refused;
    } cases[] = {
        {101, "Diretoria", false},
        {103, "Projeto encerrado", true},
        {999, "<null>", true},
        {QVariant(), "<null>", false},
    };
    withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code.toString().toStdString());
            // Cleared for each case, so the count of one below is this case's box alone.
            clearBoxes();
            field(b, "Objeto Custo").setValue(c.code);
            if (c.refused) {
                EXPECT_THROW(e.DBEdit1Exit(), platform::ui::Abort);
                ASSERT_EQ(boxes().size(), 1);
                EXPECT_EQ(boxes()[0].type, MessageType::Warning);
                EXPECT_EQ(boxes()[0].text, QStringLiteral("Objeto de Custo não está Ativo!!"));
                // After the refusal the focus stays on the cost-object edit.
                EXPECT_EQ(e.activeControl(), e.DBEdit1);
            } else {
                e.DBEdit1Exit();
                EXPECT_TRUE(boxes().isEmpty());
            }
            EXPECT_EQ(text(b, "Descrição Objeto Custo"), QString::fromUtf8(c.descricao));
        }
    });
}

TEST_F(ItemEditorTest, UnifiedChartLocksForcesOrOpensTheCostObjectAsTheItemCheckJudgesIt) {
    // Set before the browser and its editors open, so every editor below reads the flag, as the
    // first expectation inside confirms.
    setUnifiedChart(true);
    Browser b;
    const struct {
        const char* entry;
        double conta;
        const char* objeto; // with 101 given before the account
        bool locked;
    } cases[] = {
        {"E4", 1003, "102", true},    // one apportioned object: forced
        {"E4", 1007, "101", false},   // several: open
        {"E4", 1001, "<null>", true}, // no cost object: cleared and locked
        {"E4", 1008, "101", false},   // needs one, has no commitment row: still open
        {"E10", 1003, "102", true},   // an affiliate posts to its head company's account
        {"E10", 1008, "101", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.conta);
        // The E4 cases come first and chooseCompany is called only for E10, so once company 10 is
        // chosen it stays chosen for both E10 cases.
        if (QString::fromUtf8(c.entry) == QLatin1String("E10"))
            b.chooseCompany(10);
        b.searchMonth();
        b.focus(entry(QString::fromUtf8(c.entry)));
        withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
            EXPECT_EQ(e.plano_contas_unificado, 1);
            // With 101 given first, the account's exit shows which way it goes: 1003 forces 102,
            // 1007 and 1008 keep 101, and 1001 clears it.
            field(b, "Objeto Custo").setValue(101);
            field(b, "Conta").setValue(c.conta);
            e.DBEdit3Exit();
            EXPECT_EQ(text(b, "Objeto Custo"), QString::fromUtf8(c.objeto));
            EXPECT_EQ(e.DBEdit1->isReadOnly(), c.locked);
            EXPECT_EQ(e.SpeedButton8->isEnabled(), !c.locked);
            // Only the forced object is checked for its description.
            if (c.conta == 1003) {
                EXPECT_EQ(text(b, "Descrição Objeto Custo"), QStringLiteral("Comercial"));
            }
        });
    }
}

TEST_F(ItemEditorTest, ForeignAmountFillsDateAndRateAndTheRateExitSetsTheValueInCents) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    const QDate today = QDate::currentDate();
    withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
        field(b, "Conta").setValue(1006);
        e.DBEdit3Exit();
        // No foreign amount: neither exit touches the item.
        e.DBEdit6Exit();
        // Both exits run before any foreign amount is given, to show that they leave date, rate
        // and value untouched.
        e.DBEdit7Exit();
        EXPECT_EQ(text(b, "Data Câmbio"), QStringLiteral("<null>"));
        EXPECT_EQ(field(b, "Valor Câmbio").asFloat(), 0.0);
        EXPECT_TRUE(field(b, "Valor").isNull());

        // With an amount, the amount's exit fills today's date and the rate. The value waits for
        // the rate's exit: 100.25 × 5.1234 = 513.62085, which is kept as 513.62.
        field(b, "Moeda Estrangeira").setValue(100.25);
        e.DBEdit6Exit();
        EXPECT_EQ(field(b, "Data Câmbio").asDateTime(), QDateTime(today, QTime(0, 0)));
        EXPECT_DOUBLE_EQ(field(b, "Valor Câmbio").asFloat(), 5.1234);
        EXPECT_TRUE(field(b, "Valor").isNull()) << "the amount exit leaves the value alone";
        e.DBEdit7Exit();
        EXPECT_DOUBLE_EQ(field(b, "Valor").asFloat(), 513.62);

        // Saved, the item is written as shown and the browser's totals include it.
        e.B_Grava->performClick();
    });
    // The four columns are joined into one string. The date is compared against midnight of today,
    // so it reads true. The rate prints with the column's eight decimals.
    EXPECT_EQ(
        committed(
            QStringLiteral(
                "SELECT valor || ' ' || valor_moeda_estrangeira || ' ' || valor_cambio || ' ' "
                "|| (data_cambio = date_trunc('day', LOCALTIMESTAMP)) FROM "
                "orvik_fis.item_lancamento_contabil WHERE id_lancamento_contabil = %1")
                .arg(entry("E4"))),
        QStringLiteral("513.62 100.25 5.12340000 true"));
    // The new item lands on the debit side: the 180,00 debit before it plus 513,62 gives 693,62,
    // and 693,62 − 130,00 leaves a difference of 563,62.
    EXPECT_EQ(b.totals(), (QStringList{"693,62", "130,00", "563,62"}));
}

// What the user types into the item is held as the editor shows it or refused in Portuguese:
// an account with decimals (it was written as the root account 1, past the account checks
// that looked up 1,4), amounts that are no finite number or read two ways, and a value under
// a cent, which is judged as the 0,00 it would be written as. Nothing is written.
TEST_F(ItemEditorTest, TypedKeysAndAmountsAreStoredAsShownOrRefused) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    // A refused value keeps the focus, so the focused control's name after each attempt records
    // which edit refused it.
    QStringList refusedFocus;
    QString valueShown;
    withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
        // The account "1,4" is refused and leaves the account field null.
        typeAndLeave(e.DBEdit3, QStringLiteral("1,4"));
        refusedFocus << e.activeControl()->objectName();
        EXPECT_TRUE(field(b, "Conta").isNull());
        // Account 1006 takes foreign amounts, so the amount edit below is open.
        typeAndLeave(e.DBEdit3, QStringLiteral("1006")); // takes foreign amounts
        // Three refusals: not finite, past the double range, and readable two ways.
        for (const char* amount : {"inf", "1e309", "1,234.56"}) {
            typeAndLeave(e.DBEdit6, QString::fromUtf8(amount));
            refusedFocus << e.activeControl()->objectName();
        }
        // None of the refused amounts reached the field.
        EXPECT_EQ(field(b, "Moeda Estrangeira").asFloat(), 0.0);
        typeAndLeave(e.DBEdit6, QStringLiteral("0"));
        // A value under a cent is shown as the 0,00 it would be written as, and the save then
        // judges it as zero.
        typeAndLeave(e.DBEdit5, QStringLiteral("0,001"));
        valueShown = e.DBEdit5->text();
        // Cleared before the save, so the final box check sees only what the save shows.
        clearBoxes();
        e.B_Grava->click();
        EXPECT_TRUE(e.isVisible());
    });
    // One entry for the account and three for the amounts, each left on the edit that refused it.
    EXPECT_EQ(refusedFocus, (QStringList{"DBEdit3", "DBEdit6", "DBEdit6", "DBEdit6"}));
    EXPECT_EQ(valueShown, QStringLiteral("0,00"));
    EXPECT_EQ(boxTexts(), QStringList{"O valor deve ser maior que ZERO !"});
    // Read through committed, so the count also covers anything written outside the editor's own
    // work.
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                                       "WHERE id_lancamento_contabil = %1")
                            .arg(entry("E4"))),
              QStringLiteral("0"));
}

TEST_F(ItemEditorTest, AffiliateItemsTakeTheAffiliatesBranchLocked) {
    Browser b;
    const struct {
        double company;
        const char* entry;
        bool locked;
    } cases[] = {{10, "E10", true}, {1, "E4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The affiliate case comes first. Choosing company 1 afterwards shows that the lock and
        // the branch belong to company 10 alone.
        b.chooseCompany(c.company);
        b.searchMonth();
        b.focus(entry(QString::fromUtf8(c.entry)));
        withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
            if (c.locked) {
                EXPECT_EQ(text(b, "Filial"), QStringLiteral("10"));
            }
            EXPECT_EQ(e.DBEdit2->isEnabled(), !c.locked);
            EXPECT_EQ(e.SpeedButton1->isEnabled(), !c.locked);
        });
    }
}

TEST_F(ItemEditorTest, IntegrationItemIsConsultedWithNoSaveAndItsHandlersChangeNothing) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E3"));
    withItemEditor(b, Operation::Consult, [&](TF_ItemLancamento& e) {
        // A consulted integration item offers neither save nor new.
        EXPECT_FALSE(e.B_Grava->isEnabled());
        EXPECT_FALSE(e.B_Novo->isEnabled());
        const QString valor = text(b, "Valor");
        e.DBEdit6Exit();
        e.DBEdit7Exit();
        e.DBEdit3Exit();
        e.SpeedButton3->performClick();
        // Still Browse: none of the handlers above put the item query into editing.
        EXPECT_EQ(b->Q_Lancamento->state(), platform::data::DataSet::State::Browse);
        EXPECT_EQ(text(b, "Valor"), valor);
        // The analytic lookup button opened no search.
        EXPECT_FALSE(F_PesquisaGlobal5->isVisible());
    });
}

TEST_F(ItemEditorTest, F3OpensAccountAndBranchLookupsEvenWhenViewOnlyTheCostObjectsOnlyWhenOpen) {
    // This rights row is written before the browser opens, so the editor that opens later reads
    // it.
    run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (session_user, 0, 1, 0)"));
    Browser b;
    b.searchMonth();
    b.focus(entry("E1"));
    withItemEditor(b, Operation::Alter, [&](TF_ItemLancamento& e) {
        // The view-only mode has disabled every lookup button; the edits still take keys.
        ASSERT_FALSE(e.SpeedButton2->isEnabled());
        ASSERT_FALSE(e.SpeedButton8->isEnabled());
        const struct {
            platform::ui::DBEdit* edit;
            bool opens;
        } cases[] = {{e.DBEdit3, true}, {e.DBEdit2, true}, {e.DBEdit1, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.edit->objectName().toStdString());
            // withSearch reports whether the search opened. Cancel closes it, so the next case
            // starts with no search open.
            EXPECT_EQ(withSearch([&] { focusAndPressKey(c.edit, Qt::Key_F3); },
                                 [] { F_PesquisaGlobal5->B_Cancela->performClick(); }),
                      c.opens);
        }
    });
}

TEST_F(ItemEditorTest, LookupsListWhatTheItemMayTakeAndTheChoiceRunsTheFieldsExit) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    QStringList accounts;
    QStringList costObjects;
    QStringList apportioned;
    withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
        // Active accounts without children, by classification.
        EXPECT_TRUE(withSearch([&] { e.SpeedButton2->performClick(); },
                               [&] {
                                   // The column is read before the row is accepted, because
                                   // accepting closes the search.
                                   accounts = searchColumn(QStringLiteral("Conta"));
                                   acceptSearchRow(QStringLiteral("Conta"),
                                                   QStringLiteral("1005"));
                               }));
        EXPECT_EQ(text(b, "Descrição Conta"), QStringLiteral("Clientes a receber"));
        EXPECT_EQ(text(b, "Origem Analítica"), QStringLiteral("DAC"));
        EXPECT_TRUE(
            withSearch([&] { e.SpeedButton3->performClick(); },
                       [&] { acceptSearchRow(QStringLiteral("Código"), QStringLiteral("501")); }));
        EXPECT_EQ(e.Label11->text(), QStringLiteral("Mercado Central"));
        // The user's own cost object and the linked ones; the own one linked too is there twice.
        EXPECT_TRUE(withSearch([&] { e.SpeedButton8->performClick(); },
                               [&] {
                                   costObjects = searchColumn(QStringLiteral("Objeto de Custo"));
                                   acceptSearchRow(QStringLiteral("Objeto de Custo"),
                                                   QStringLiteral("102"));
                               }));
        EXPECT_EQ(text(b, "Descrição Objeto Custo"), QStringLiteral("Comercial"));
    });
    // The parent account 1 and the inactive 1004 are not offered.
    EXPECT_EQ(accounts, (QStringList{"1001", "1002", "1003", "1005", "1006", "1007", "1008"}));
    // Sorted so that only the contents are compared, not the search's row order.
    costObjects.sort();
    EXPECT_EQ(costObjects, (QStringList{"101", "101", "102"}));

    // Under the unified chart an account with several apportioned objects lists only those.
    setUnifiedChart(true);
    withItemEditor(b, Operation::New, [&](TF_ItemLancamento& e) {
        field(b, "Conta").setValue(1007);
        e.DBEdit3Exit();
        EXPECT_TRUE(withSearch([&] { e.SpeedButton8->performClick(); },
                               [&] {
                                   apportioned = searchColumn(QStringLiteral("Objeto de Custo"));
                                   // Cancelled after reading, so the item keeps no choice from
                                   // this search.
                                   F_PesquisaGlobal5->B_Cancela->performClick();
                               }));
    });
    EXPECT_EQ(apportioned, QStringList{"102"});
}

} // namespace

// The editor as the user sees it: the value edit under the national-currency panel starts at
// the x of the fields above it, and a long account name is cut at its end instead of widening
// the editor.
TEST_F(ItemEditorTest, ValueLinesUpWithTheFieldsAboveAndALongNameKeepsTheWidth) {
    // The long name is written before the browser opens, so the editor reads it when the account's
    // exit runs.
    run(QStringLiteral("UPDATE orvik_fis.conta_contabil SET descricao = 'Clientes a receber de "
                       "vendas a prazo no mercado interno e externo' WHERE conta = 1005"));
    Browser b;
    b.searchMonth();
    b.focus(entry("E1"));
    withItemEditor(b, Operation::Alter, [&](TF_ItemLancamento& e) {
        ASSERT_TRUE(e.PanelValorNacional->isVisible());
        const int width = e.width();
        // Maps each widget's origin into the editor, so edits in different panels can be compared
        // on one x axis.
        auto xOf = [&](QWidget* w) { return w->mapTo(&e, QPoint(0, 0)).x(); };
        for (QWidget* w : {static_cast<QWidget*>(e.DBEdit2), static_cast<QWidget*>(e.DBEdit3),
                           static_cast<QWidget*>(e.DBEdit8)})
            EXPECT_EQ(xOf(e.DBEdit9), xOf(w)) << w->objectName().toStdString();
        field(b, "Conta").setValue(1005);
        e.DBEdit3Exit();
        // Lets the label's new text settle the layout before the width and edges are measured.
        QApplication::processEvents();
        EXPECT_EQ(e.DBText3->text(), QStringLiteral("Clientes a receber de vendas a prazo no "
                                                    "mercado interno e externo"));
        EXPECT_EQ(e.width(), width);
        // The name label's right edge stays within the editor, so the long name is cut inside it.
        EXPECT_LE(QRect(e.DBText3->mapTo(&e, QPoint(0, 0)), e.DBText3->size()).right(), e.width());
        screenshot(&e, "journal_item_editor");
    });
}
