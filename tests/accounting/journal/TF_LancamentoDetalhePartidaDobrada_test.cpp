// The double-entry dialog on the browser's current header, as the header editor runs it: the
// branch lock, the account, cost-object and analytic rules of its fields, the checks of OK in
// their order, and the write with its transaction rules.
#include "tests/accounting/journal/ItemEditorSuite.h"

#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "accounting/journal/TF_LancamentoDetalhePartidaDobrada.h"
#include "framework/forms/TNumEdit.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/support/Ink.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using platform::ui::MessageType;
using Dialog = TF_LancamentoDetalhePartidaDobrada;

namespace {

class DoubleEntryTest : public ItemEditorSuite {
protected:
    void SetUp() override {
        ItemEditorSuite::SetUp();
        run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'N'"));
    }

    // The dialog as the header editor runs it, on the browser's current header: created with the
    // header editor as owner, preset with `filial`, shown modally with `steps` and released. A
    // dialog the steps leave open is cancelled. Returns the modal result.
    static int withDialog(Browser& b, double filial, const std::function<void(Dialog&)>& steps) {
        auto dialog = platform::ui::makeOwnedForm<Dialog>(b->F_LancamentoDetalhe, b->session());
        F_LancamentoDetalhePartidaDobrada = dialog.get();
        dialog->NumFilial->setValue(filial);
        dialog->NumFilialExit(dialog->NumFilial);
        int result = 0;
        whileModal([&] { result = dialog->showModal(); },
                   [&] {
                       steps(*dialog);
                       if (dialog->isVisible() && dialog->modalResult() == 0)
                           dialog->SpeedButton1->performClick();
                   });
        return result;
    }

    // Types a number as the user leaves it: the value, then the field's exit.
    static void enter(TNumEdit* edit, double value) {
        edit->setValue(value);
        if (edit->onExit)
            platform::ui::Application::dispatch([&] { edit->onExit(); });
    }

    // OK as the button's click runs it.
    static void ok(Dialog& d) {
        platform::ui::Application::dispatch([&] { d.SpeedButton2->performClick(); });
    }

    // A complete input of company 1: branch 2, debit Caixa, credit Clientes with client 501.
    static void fillValid(Dialog& d) {
        enter(d.NumContaDebito, 1001);
        enter(d.NumContaCredito, 1005);
        enter(d.NumCodigoAnaliticoCredito, 501);
        d.EditComplementoDebito->setText(QStringLiteral("Pagamento"));
        d.EditComplementoCredito->setText(QStringLiteral("Recebimento"));
        enter(d.NumValor, 250);
    }

    static QStringList written(double entryKey) {
        return QStringList(
            committed(
                QStringLiteral(
                    "SELECT coalesce(string_agg(tipo || '|' || codigo_conta_contabil || '|' || "
                    "coalesce(id_filial::text, '<null>') || '|' || "
                    "coalesce(codigo_objeto_custo::text, '<null>') || '|' || valor || '|' || "
                    "coalesce(origem_analitica, '<null>') || '|' || "
                    "coalesce(codigo_analitico::text, '<null>') || '|' || "
                    "coalesce(complemento, '<null>'), ';' ORDER BY id_item_lancamento), '') "
                    "FROM orvik_fis.item_lancamento_contabil WHERE id_lancamento_contabil = %1")
                    .arg(entryKey))
                .split(QLatin1Char(';'), Qt::SkipEmptyParts));
    }
};

TEST_F(DoubleEntryTest, OpensCentredWithTheAnalyticCodesLockedAndTheBranchByCompany) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    withDialog(b, 2, [&](Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Lançamento Itens - Partida Dobrada"));
        EXPECT_EQ(d.objectName(), QStringLiteral("F_LancamentoDetalhePartidaDobrada"));
        EXPECT_EQ(F_LancamentoDetalhePartidaDobrada, &d);
        EXPECT_EQ(d.lbNomeFilial->text(), QStringLiteral("Orvik Joinville"));
        EXPECT_TRUE(d.NumFilial->isEnabled());
        EXPECT_TRUE(d.b_filial->isEnabled());
        QStringList origins;
        for (int i = 0; i < d.cxComboOrigemDebito->count(); ++i)
            origins << d.cxComboOrigemDebito->itemText(i);
        EXPECT_EQ(origins,
                  (QStringList{"Nenhum", "D.A.B. - Diário Banco", "D.A.C. - Diário Cliente",
                               "D.A.F. - Diário Fornecedor", "A.C. - Diário Adiantamento Cliente",
                               "A.F. - Diário Adiantamento Fornecedor"}));
        for (QComboBox* c : {d.cxComboOrigemDebito, d.cxComboOrigemCredito}) {
            EXPECT_FALSE(c->isEditable());
            EXPECT_FALSE(c->font().bold());
        }
        for (TNumEdit* code : {d.NumCodigoAnaliticoDebito, d.NumCodigoAnaliticoCredito})
            EXPECT_TRUE(code->isReadOnly());
        EXPECT_FALSE(d.b_AnaliticoDebito->isEnabled());
        EXPECT_EQ(d.lbDescricaoAnaliticoCredito->text(), QStringLiteral("-"));
        EXPECT_EQ(d.NumValor->Decimals(), 2);
    });
    // Released with its form: the reference names no released dialog.
    EXPECT_EQ(F_LancamentoDetalhePartidaDobrada, nullptr);

    // An affiliated company: its own branch number replaces the preset one, locked.
    b.chooseCompany(10);
    b.searchMonth();
    b.focus(entry("E10"));
    withDialog(b, 0, [&](Dialog& d) {
        EXPECT_EQ(d.NumFilial->Value(), 10);
        EXPECT_FALSE(d.NumFilial->isEnabled());
        EXPECT_FALSE(d.b_filial->isEnabled());
        EXPECT_EQ(d.lbNomeFilial->text(), QStringLiteral("Catarinense Bebidas"));
    });
}

TEST_F(DoubleEntryTest, AccountExitSetsNameAndOriginAndTheOriginOpensTheCode) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    const struct {
        double conta;
        const char* nome;
        int origem;
    } cases[] = {
        {1005, "Clientes a receber", 2},
        {1002, "Banco do Brasil", 1},
        {1001, "Caixa", 0},
        {1003, "Despesas gerais", 0}, // empty origin
        {1004, "", 0},                // inactive
        {1, "", 0},                   // a parent account takes no postings
    };
    withDialog(b, 2, [&](Dialog& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.conta);
            d.NumCodigoAnaliticoCredito->setValue(501);
            enter(d.NumContaCredito, c.conta);
            EXPECT_EQ(d.lbNomeContaCredito->text(), QString::fromUtf8(c.nome));
            EXPECT_EQ(d.cxComboOrigemCredito->currentIndex(), c.origem);
            EXPECT_EQ(d.NumCodigoAnaliticoCredito->isReadOnly(), c.origem == 0);
            EXPECT_EQ(d.b_AnaliticoCredito->isEnabled(), c.origem != 0);
            // An origin keeps the code and names it; none empties it.
            EXPECT_EQ(d.NumCodigoAnaliticoCredito->Value(), c.origem != 0 ? 501 : 0);
            EXPECT_EQ(d.lbDescricaoAnaliticoCredito->text(),
                      c.origem == 2   ? QStringLiteral("Mercado Central")
                      : c.origem == 0 ? QStringLiteral("-")
                                      : QString());
        }
        // The origins L and R of either side, chosen by hand: the code opens.
        d.cxComboOrigemDebito->setCurrentIndex(4);
        EXPECT_FALSE(d.NumCodigoAnaliticoDebito->isReadOnly());
        enter(d.NumCodigoAnaliticoDebito, 501);
        EXPECT_EQ(d.lbDescricaoAnaliticoDebito->text(), QStringLiteral("Mercado Central"));
        d.cxComboOrigemDebito->setCurrentIndex(0);
        EXPECT_TRUE(d.NumCodigoAnaliticoDebito->isReadOnly());
        EXPECT_EQ(d.NumCodigoAnaliticoDebito->text(), QString());
        EXPECT_TRUE(boxes().isEmpty());
    });
}

TEST_F(DoubleEntryTest, UnifiedChartForcesOpensOrLocksTheCostObject) {
    setUnifiedChart(true);
    Browser b;
    const struct {
        const char* entry;
        double conta;
        double objeto; // with 101 given before the account
        bool locked;
    } cases[] = {
        {"E4", 1003, 102, true},  // one apportioned object: forced
        {"E4", 1007, 101, false}, // several: open
        {"E4", 1001, 0, true},    // no cost centre: emptied and locked
        {"E4", 1008, 101, false}, // cost centre without commitment row: open all the same
        {"E10", 1003, 102, true}, // an affiliate reads its parent's account
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.conta);
        if (QString::fromUtf8(c.entry) == QLatin1String("E10"))
            b.chooseCompany(10);
        b.searchMonth();
        b.focus(entry(QString::fromUtf8(c.entry)));
        withDialog(b, 2, [&](Dialog& d) {
            EXPECT_EQ(d.plano_contas_unificado, 1);
            d.NumObjetoDebito->setValue(101);
            enter(d.NumContaDebito, c.conta);
            EXPECT_EQ(d.NumObjetoDebito->Value(), c.objeto);
            EXPECT_EQ(d.NumObjetoDebito->isReadOnly(), c.locked);
            EXPECT_EQ(d.b_objetoDebito->isEnabled(), !c.locked);
        });
    }
}

// Each check of OK in its order: text, box, focus; the dialog stays open and nothing is written.
TEST_F(DoubleEntryTest, OkRefusesEachBrokenRuleInOrderAndWritesNothing) {
    const QString naoPermitido =
        QStringLiteral("Objeto de Custo não permitido para a conta %1 informada ! ");
    const struct {
        const char* what;
        bool unified;
        std::function<void(Dialog&)> change;
        MessageType type;
        QString text;
        const char* focus; // empty: the focus stays where it was
    } cases[] = {
        {"branch of another company", false, [](Dialog& d) { enter(d.NumFilial, 99); },
         MessageType::Error, "Filial inexistente nesta empresa !", "NumFilial"},
        {"unknown debit account", false, [](Dialog& d) { enter(d.NumContaDebito, 4242); },
         MessageType::Error, "Conta débito inexistente nesta empresa !", "NumContaDebito"},
        {"inactive debit account", false, [](Dialog& d) { enter(d.NumContaDebito, 1004); },
         MessageType::Error, "Conta débito inexistente nesta empresa !", "NumContaDebito"},
        {"parent debit account", false, [](Dialog& d) { enter(d.NumContaDebito, 1); },
         MessageType::Error, "Conta débito inexistente nesta empresa !", "NumContaDebito"},
        {"debit cost object", false, [](Dialog& d) { enter(d.NumContaDebito, 1007); },
         MessageType::Warning, "Lançamento Débito: Objeto Custo é um campo necessário!",
         "NumObjetoDebito"},
        {"debit origin set back", false,
         [](Dialog& d) {
             enter(d.NumContaDebito, 1002);
             d.cxComboOrigemDebito->setCurrentIndex(0);
         },
         MessageType::Warning, "Lançamento Débito: Código Analítico é um campo necessário!",
         "cxComboOrigemDebito"},
        {"credit account under no company of the write", false,
         [](Dialog& d) { enter(d.NumContaCredito, 4242); }, MessageType::Error,
         "Conta crédito inexistente nesta empresa !", "NumContaCredito"},
        {"credit cost object", false, [](Dialog& d) { enter(d.NumContaCredito, 1008); },
         MessageType::Warning, "Lançamento Crédito: Objeto Custo é um campo necessário!",
         "NumObjetoCredito"},
        {"debit apportionment", true,
         [](Dialog& d) {
             enter(d.NumContaDebito, 1007);
             enter(d.NumObjetoDebito, 101);
         },
         MessageType::Error, "Lançamento Débito: " + naoPermitido.arg(QStringLiteral("débito")),
         ""},
        {"credit apportionment", true,
         [](Dialog& d) {
             enter(d.NumContaCredito, 1007);
             enter(d.NumObjetoCredito, 101);
         },
         MessageType::Error, "Lançamento Crédito: " + naoPermitido.arg(QStringLiteral("crédito")),
         ""},
        {"value 0", false, [](Dialog& d) { enter(d.NumValor, 0); }, MessageType::Error,
         "O valor deve ser maior que ZERO !", "NumValor"},
        {"both accounts 0 and value 0", false,
         [](Dialog& d) {
             enter(d.NumContaDebito, 0);
             enter(d.NumContaCredito, 0);
             enter(d.NumValor, 0);
         },
         MessageType::Error, "O valor deve ser maior que ZERO !", "NumValor"},
    };
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUnifiedChart(c.unified);
        clearBoxes();
        const int result = withDialog(b, 2, [&](Dialog& d) {
            fillValid(d);
            c.change(d);
            d.setActiveControl(d.EditComplementoCredito);
            ok(d);
            ASSERT_EQ(boxes().size(), 1) << boxTexts().join(" | ").toStdString();
            EXPECT_EQ(boxes()[0].type, c.type);
            EXPECT_EQ(boxes()[0].text, c.text);
            QWidget* expected = *c.focus == 0 ? d.EditComplementoCredito
                                              : d.findChild<QWidget*>(QString::fromUtf8(c.focus));
            EXPECT_EQ(d.activeControl(), expected);
            EXPECT_TRUE(d.isVisible());
            // The input stays as typed.
            EXPECT_EQ(d.EditComplementoDebito->text(), QStringLiteral("Pagamento"));
        });
        EXPECT_EQ(result, platform::ui::modal_result::Cancel);
        EXPECT_EQ(written(entry("E4")), QStringList());
    }
}

// The dialog has no translation table of its own: its refusals take the journal browser's, in
// the language the host chose (Spanish "Error", where the dialog service alone says "Erro").
TEST_F(DoubleEntryTest, RefusalsTakeTheJournalBrowsersCaptions) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    platform::ui::TranslationDispatcher* dispatcher = DataModule_Library->siLangDispatcher_Main;
    dispatcher->setActiveLanguage(2);
    const auto portuguese = qScopeGuard([dispatcher] { dispatcher->setActiveLanguage(1); });
    withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        enter(d.NumValor, 0);
        ok(d);
    });
    ASSERT_EQ(boxes().size(), 1) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(boxes()[0].text, QStringLiteral("O valor deve ser maior que ZERO !"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Error"));
}

TEST_F(DoubleEntryTest, OkWritesBothItemsCommitsAndEnds) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    const int result = withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        // An origin with an analytic code, a cost object on the other side.
        enter(d.NumContaDebito, 1002);
        enter(d.NumCodigoAnaliticoDebito, 7001);
        ok(d);
        EXPECT_TRUE(boxes().isEmpty());
    });
    EXPECT_EQ(result, platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E4")), (QStringList{"D|9003|1|<null>|250.00|DAB|7001|Pagamento",
                                                 "C|9006|1|<null>|250.00|DAC|501|Recebimento"}));
}

// The origin is what the account demands; its code may stay 0, and the item then carries the
// origin with no analytic code.
TEST_F(DoubleEntryTest, AnOriginWithAnalyticCodeZeroPassesAndWritesNoCode) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    const int result = withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        enter(d.NumContaDebito, 1002);
        enter(d.NumCodigoAnaliticoCredito, 0);
        ok(d);
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    });
    EXPECT_EQ(result, platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E4")),
              (QStringList{"D|9003|1|<null>|250.00|DAB|<null>|Pagamento",
                           "C|9006|1|<null>|250.00|DAC|<null>|Recebimento"}));
}

// The numeric fields take what a key event carrying several characters brings only as its
// characters typed one by one would go (a "NaN" over the debit account left it reading 0, so a
// credit-only entry was written; "1e309" showed while 1309 was written), a paste in the form
// every list shows is read as it shows, and a NUL typed into a complement no longer cuts it.
TEST_F(DoubleEntryTest, TypedAndPastedNumbersAreWrittenAsShown) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    QStringList shown;
    const int result = withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        d.NumContaDebito->setFocus();
        sendAsOneKey(d.NumContaDebito, QStringLiteral("NaN"));
        shown << d.NumContaDebito->text();
        d.NumValor->setFocus();
        sendAsOneKey(d.NumValor, QStringLiteral("1e309"));
        shown << d.NumValor->text();
        QGuiApplication::clipboard()->setText(QStringLiteral("1.234,56"));
        d.NumValor->selectAll();
        pressKey(d.NumValor, Qt::Key_V, Qt::ControlModifier);
        shown << d.NumValor->text();
        d.EditComplementoDebito->setFocus();
        d.EditComplementoDebito->selectAll();
        sendAsOneKey(d.EditComplementoDebito,
                     QStringLiteral("Pago") + QChar(0) + QStringLiteral(" em dinheiro"));
        ok(d);
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    });
    EXPECT_EQ(shown, (QStringList{"1001", "1309", "1234,56"}));
    EXPECT_EQ(result, platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E4")),
              (QStringList{"D|9002|1|<null>|1234.56|.|<null>|Pago em dinheiro",
                           "C|9006|1|<null>|1234.56|DAC|501|Recebimento"}));
}

TEST_F(DoubleEntryTest, OneSideOrNoneIsWrittenAndTheAffiliateUsesItsParentsAccounts) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    EXPECT_EQ(withDialog(b, 2,
                         [&](Dialog& d) {
                             fillValid(d);
                             enter(d.NumContaCredito, 0);
                             ok(d);
                         }),
              platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E4")), QStringList{"D|9002|1|<null>|250.00|.|<null>|Pagamento"});

    b.chooseCompany(10);
    b.searchMonth();
    b.focus(entry("E10"));
    EXPECT_EQ(withDialog(b, 0,
                         [&](Dialog& d) {
                             enter(d.NumContaDebito, 0);
                             enter(d.NumContaCredito, 0);
                             enter(d.NumValor, 10);
                             ok(d);
                         }),
              platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E10")), QStringList());
    EXPECT_EQ(withDialog(b, 0,
                         [&](Dialog& d) {
                             fillValid(d);
                             ok(d);
                         }),
              platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E10")), (QStringList{"D|9002|3|<null>|250.00|.|<null>|Pagamento",
                                                  "C|9006|3|<null>|250.00|DAC|501|Recebimento"}));
}

TEST_F(DoubleEntryTest, InactiveCostObjectInTheFocusedFieldStopsOkBeforeTheWrite) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        d.setActiveControl(d.NumObjetoDebito);
        d.NumObjetoDebito->setValue(103);
        ok(d);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].type, MessageType::Error);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Objeto de Custo não está Ativo!!"));
        EXPECT_EQ(d.activeControl(), d.NumObjetoDebito);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(written(entry("E4")), QStringList());
}

// Cancel, Esc and the window's close always end the dialog and write nothing: not even a cost
// object its exit refuses, typed and not yet left, keeps the user in it or shows a box.
TEST_F(DoubleEntryTest, CancelEscAndTheWindowsCloseAlwaysCloseWithoutAWord) {
    const struct {
        const char* name;
        std::function<void(Dialog&)> leave;
    } cases[] = {
        {"Cancela", [](Dialog& d) { d.SpeedButton1->click(); }},
        {"Esc", [](Dialog& d) { pressKey(d.NumObjetoDebito, Qt::Key_Escape); }},
        {"window close", [](Dialog& d) { d.close(); }},
    };
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearBoxes();
        bool closed = false;
        const int result = withDialog(b, 2, [&](Dialog& d) {
            fillValid(d);
            d.setActiveControl(d.NumObjetoDebito);
            typeText(d.NumObjetoDebito, QStringLiteral("103"));
            c.leave(d);
            closed = d.modalResult() == platform::ui::modal_result::Cancel;
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, platform::ui::modal_result::Cancel);
        EXPECT_EQ(boxTexts(), QStringList());
        EXPECT_EQ(written(entry("E4")), QStringList());
    }
}

// A failed write undoes only itself: the host's open work stays pending and the dialog stays
// open with the input; a later successful OK commits the host's work with the items.
TEST_F(DoubleEntryTest, FailedWriteKeepsTheHostsOpenWorkAndTheDialog) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("UPDATE orvik_fis.lancamento_contabil SET documento = 'HOST' "
                       "WHERE id_lancamento_contabil = %1")
            .arg(entry("E1")));
    const QString hostRow = QStringLiteral("SELECT documento FROM orvik_fis.lancamento_contabil "
                                           "WHERE id_lancamento_contabil = %1")
                                .arg(entry("E1"));
    const int result = withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        // Longer than the column takes: the server refuses the call.
        d.EditComplementoCredito->setText(QString(300, QLatin1Char('x')));
        ok(d);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].type, MessageType::Error);
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("value too long")))
            << boxes()[0].text.toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.EditComplementoCredito->text().size(), 300);
        EXPECT_TRUE(DataModule_Library->Database1->inTransaction());
        EXPECT_EQ(value(hostRow), QStringLiteral("HOST"));
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                                       "WHERE id_lancamento_contabil = %1")
                            .arg(entry("E4"))),
                  QStringLiteral("0"));
        EXPECT_EQ(committed(hostRow), QStringLiteral("E1"));

        clearBoxes();
        d.EditComplementoCredito->setText(QStringLiteral("Recebimento"));
        ok(d);
        EXPECT_TRUE(boxes().isEmpty());
    });
    EXPECT_EQ(result, platform::ui::modal_result::Ok);
    EXPECT_FALSE(DataModule_Library->Database1->inTransaction());
    EXPECT_EQ(committed(hostRow), QStringLiteral("HOST"));
    EXPECT_EQ(written(entry("E4")).size(), 2);
}

// The items need their header as it stands; while another session holds the header for its own
// change (a delete it has not ended, say), OK waits a few seconds for it and gives up with the
// server's lock timeout, writes nothing and keeps the dialog. Once the header is free, OK writes.
TEST_F(DoubleEntryTest, AHeaderAnotherSessionHoldsIsWaitedForOnlyAFewSeconds) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    testsupport::ScopedConnection other(s_conninfo);
    // Should OK wait without limit, the other session ends by itself after a while and OK
    // writes, which fails the test instead of hanging it.
    testsupport::exec(other, "SET idle_in_transaction_session_timeout = '60s'");
    testsupport::exec(other, "BEGIN");
    testsupport::exec(other, QStringLiteral("SELECT 1 FROM orvik_fis.lancamento_contabil WHERE "
                                            "id_lancamento_contabil = %1 FOR UPDATE")
                                 .arg(entry("E4")));
    const int result = withDialog(b, 2, [&](Dialog& d) {
        fillValid(d);
        ok(d);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("lock timeout")))
            << boxes()[0].text.toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(written(entry("E4")).isEmpty());
        EXPECT_EQ(testsupport::errorOf(other, "ROLLBACK"), QString());
        clearBoxes();
        ok(d);
        EXPECT_TRUE(boxes().isEmpty());
    });
    EXPECT_EQ(result, platform::ui::modal_result::Ok);
    EXPECT_EQ(written(entry("E4")).size(), 2);
    EXPECT_EQ(value(QStringLiteral("SHOW lock_timeout")), QStringLiteral("0"));
}

TEST_F(DoubleEntryTest, LookupsOfferWhatTheChecksAcceptAndF3OpensThemOnlyWhileEnabled) {
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    withDialog(b, 2, [&](Dialog& d) {
        EXPECT_TRUE(
            withSearch([&] { d.b_ContaDebito->performClick(); },
                       [&] {
                           const QStringList contas = searchColumn(QStringLiteral("Conta"));
                           EXPECT_FALSE(contas.contains(QStringLiteral("1")));
                           EXPECT_FALSE(contas.contains(QStringLiteral("1004")));
                           acceptSearchRow(QStringLiteral("Conta"), QStringLiteral("1005"));
                       }));
        EXPECT_EQ(d.NumContaDebito->Value(), 1005);
        EXPECT_EQ(d.lbNomeContaDebito->text(), QStringLiteral("Clientes a receber"));
        EXPECT_TRUE(withSearch(
            [&] {
                QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
                bool handled = false;
                d.NumCodigoAnaliticoDebitoKeyDown(d.NumCodigoAnaliticoDebito, &f3, handled);
            },
            [&] { acceptSearchRow(QStringLiteral("Código"), QStringLiteral("501")); }));
        EXPECT_EQ(d.lbDescricaoAnaliticoDebito->text(), QStringLiteral("Mercado Central"));
        // Locked code: F3 opens nothing.
        EXPECT_FALSE(withSearch(
            [&] {
                QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
                bool handled = false;
                d.NumCodigoAnaliticoCreditoKeyDown(d.NumCodigoAnaliticoCredito, &f3, handled);
            },
            [&] { F_PesquisaGlobal5->B_Cancela->performClick(); }));
        // The debit side offers the session user's cost objects.
        EXPECT_TRUE(withSearch([&] { d.b_objetoDebito->performClick(); },
                               [&] {
                                   const QStringList objetos =
                                       searchColumn(QStringLiteral("Objeto de Custo"));
                                   EXPECT_TRUE(objetos.contains(QStringLiteral("102")));
                                   EXPECT_FALSE(objetos.contains(QStringLiteral("103")));
                                   F_PesquisaGlobal5->B_Cancela->performClick();
                               }));
        EXPECT_EQ(d.NumObjetoDebito->Value(), 0);
    });
}

} // namespace

namespace {

// The dialog as the user sees it: it keeps the size it opens with when the names of the
// accounts are shown, a long name is cut at its end inside the dialog, and the digits of the
// number fields stand where the complement edit's text does in its own box.
TEST_F(DoubleEntryTest, KeepsItsSizeForLongNamesAndShowsDigitsLikeTheOtherEdits) {
    const QString longName =
        QStringLiteral("Clientes a receber de vendas a prazo no mercado interno e externo");
    run(QStringLiteral("UPDATE orvik_fis.conta_contabil SET descricao = '%1' WHERE conta = 1005")
            .arg(longName));
    Browser b;
    b.searchMonth();
    b.focus(entry("E4"));
    withDialog(b, 2, [&](Dialog& d) {
        QApplication::processEvents();
        const QSize size = d.size();
        EXPECT_EQ(size, QSize(714, 496));
        enter(d.NumContaDebito, 1001);
        enter(d.NumContaCredito, 1005);
        d.EditComplementoDebito->setText(QStringLiteral("1001"));
        d.NumValor->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(d.size(), size);
        EXPECT_EQ(d.lbNomeContaCredito->text(), longName);
        const QRect name(d.lbNomeContaCredito->mapTo(&d, QPoint(0, 0)),
                         d.lbNomeContaCredito->size());
        EXPECT_LE(name.right(), d.width());
        const QImage picture = d.grab().toImage();
        screenshot(&d, "journal_double_entry");
        // The ink of a text from the middle of its edit's box, up and down.
        auto offsets = [&](QWidget* edit) {
            const QRect box(edit->mapTo(&d, QPoint(0, 0)), edit->size());
            const QRect ink = testsupport::inkBox(picture, box.adjusted(2, 2, -2, -2),
                                                  edit->palette().color(QPalette::Base));
            return std::make_pair(ink.top() - box.top(), box.bottom() - ink.bottom());
        };
        const auto [lineAbove, lineBelow] = offsets(d.EditComplementoDebito);
        for (TNumEdit* num : {d.NumFilial, d.NumContaDebito, d.NumContaCredito}) {
            SCOPED_TRACE(num->objectName().toStdString());
            const auto [above, below] = offsets(num);
            // Centred in their box as the line edit centres its text: the room over the digits
            // exceeds the room under them by as much.
            EXPECT_EQ(above - below, lineAbove - lineBelow);
        }
    });
}

} // namespace
