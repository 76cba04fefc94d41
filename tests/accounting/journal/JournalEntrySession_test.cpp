// The three journal editors on an entry session alone, with no browser window: what they read
// and write goes through the session they are handed, the company and branch chosen are read
// when an item asks for them, the refusals speak with the session's captions, and the header
// editor tells its close only when the close goes ahead.
#include "tests/accounting/journal/ItemEditorSuite.h"

#include "accounting/journal/JournalEntrySession.h"
#include "accounting/journal/TF_ItemLancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "accounting/journal/TF_LancamentoDetalhePartidaDobrada.h"
#include "framework/forms/TNumEdit.h"
#include "framework/shell/Statement.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBText.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QSignalSpy>
#include <memory>

using platform::ui::MessageType;

namespace {

// The title the session's refusals carry: none of the library's forms uses it.
const QString kSessionTitle = QStringLiteral("Lançamento em sessão");

// One fixture entry as a browser hands it to the editors, without the browser: its header
// alone in a header list, the session over it, a translation table of the test's own, and the
// company and branch key that the test chooses (company 1, all branches, to start with).
struct Screen {
    explicit Screen(double entryKey)
        : header(formQuery(&owner, "MainTable", headerSql()))
        , headerSource(new platform::data::DataSource(header, &owner))
        , captions(new platform::ui::FormTranslation(&owner)) {
        header->setCachedUpdates(true);
        header->setParam(QStringLiteral("ID"), entryKey);
        captions->addMessageTitle(MessageType::Error, kSessionTitle);
        session = std::make_unique<JournalEntrySession>(
            *header, *headerSource, captions, [this] { return chosen; }, nullptr);
        // As the browser's search opens them: the header list, then the items of its header.
        header->open();
        session->Q_Lancamento->open();
    }
    ~Screen() {
        // The items follow the header: the session goes first.
        session.reset();
    }

    // The period's totals of company 1 on all branches, as the browser's search opens them.
    void openMonthTotals() const {
        platform::data::Query& totals = *session->Q_Diferenca;
        totals.setParam(QStringLiteral("DATA_INICIAL"), monthStart());
        totals.setParam(QStringLiteral("DATA_FINAL"), monthEnd());
        totals.setParam(QStringLiteral("ID_FILIAL"), 0);
        totals.setParam(QStringLiteral("EMPRESA"), 1);
        totals.open();
    }

    static QStringList headerSql() {
        return {
            QStringLiteral("SELECT LC.ID_LANCAMENTO_CONTABIL, HI.CODIGO_HISTORICO \"Histórico\","),
            QStringLiteral("       HI.DESCRICAO \"Descrição Histórico\", LC.DOCUMENTO "
                           "\"Documento\", LC.COMPLEMENTO \"Complemento\","),
            QStringLiteral("       LC.VALOR \"Valor\", LC.CODIGO_EMPRESA \"Código Empresa\", "
                           "LC.DATA \"Data\", LC.ORIGEM \"Origem\","),
            QStringLiteral("       LC.USUARIO_CRIACAO, LC.DATA_CRIACAO, LC.USUARIO_ALTERACAO, "
                           "LC.DATA_ALTERACAO, LC.VERSAO"),
            QStringLiteral("  FROM ORVIK_FIS.LANCAMENTO_CONTABIL LC"),
            QStringLiteral("  JOIN ORVIK_FIS.HISTORICO HI ON HI.ID_HISTORICO = LC.ID_HISTORICO"),
            QStringLiteral(" WHERE LC.ID_LANCAMENTO_CONTABIL = :ID"),
        };
    }

    QObject owner;
    platform::data::Query* header;
    platform::data::DataSource* headerSource;
    platform::ui::FormTranslation* captions;
    EntryChoice chosen{1, 0};
    std::unique_ptr<JournalEntrySession> session;
};

class EntrySessionTest : public ItemEditorSuite {
protected:
    static QString items(double entryKey) {
        return committed(QStringLiteral("SELECT coalesce(string_agg(tipo || '|' || "
                                        "coalesce(id_filial::text, '<null>') || '|' || "
                                        "codigo_conta_contabil || '|' || valor, ';' ORDER BY "
                                        "tipo DESC, id_item_lancamento), '') FROM "
                                        "orvik_fis.item_lancamento_contabil WHERE "
                                        "id_lancamento_contabil = %1")
                             .arg(entryKey));
    }
};

TEST_F(EntrySessionTest, HeaderEditorTellsItsCloseOnlyWhenTheCloseGoesAhead) {
    // E2: debit 50 only, under a history that allows no single-sided entry.
    Screen s(entry("E2"));
    const auto editor = platform::ui::makeOwnedForm<TF_LancamentoDetalhe>(nullptr, *s.session);
    QSignalSpy closes(editor.get(), &TF_LancamentoDetalhe::closeAccepted);
    int closesWhenClicked = -1;
    whileModal([&] { editor->AlteraRegistro(*s.header); },
               [&] {
                   // The editor shows the session's header and items.
                   EXPECT_EQ(editor->DBEdit20->text(), QStringLiteral("8"));
                   EXPECT_EQ(editor->DBGrid1->model()->rowCount(), 1);
                   editor->B_Sair->performClick();
                   ASSERT_TRUE(editor->isVisible());
                   EXPECT_EQ(closes.count(), 0);
                   EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                                             "Não é permitido partida simples para este "
                                             "histórico !")});

                   run(QStringLiteral("INSERT INTO orvik_fis.item_lancamento_contabil "
                                      "(id_lancamento_contabil, codigo_conta_contabil, tipo, "
                                      "valor, origem_analitica) VALUES (%1, 9002, 'C', 50, '.')")
                           .arg(entry("E2")));
                   editor->B_Sair->performClick();
                   // Told within the close, before the editor's modal call returns.
                   closesWhenClicked = int(closes.count());
               });
    EXPECT_EQ(closesWhenClicked, 1);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(closes.at(0).at(0).value<QObject*>(), editor.get());
}

TEST_F(EntrySessionTest, ItemEditorStartsOnTheBranchChosenWhenTheItemIsInsertedAndWritesIt) {
    Screen s(entry("E4"));
    s.openMonthTotals();
    const auto editor = platform::ui::makeOwnedForm<TF_ItemLancamento>(nullptr, *s.session);
    EXPECT_EQ(s.session->itemEditor(), editor.get());
    // Chosen after the session was made: the new item reads the choice of its own moment, branch
    // key 3 (branch 3 of company 1) instead of all branches (no branch, 0).
    s.chosen = EntryChoice{1, 3};
    whileModal([&] { editor->NovoRegistro(*s.session->Q_Lancamento); },
               [&] {
                   platform::data::Query& item = *s.session->Q_Lancamento;
                   EXPECT_EQ(item.fieldByName(QStringLiteral("Filial")).asInteger(), 3);
                   // The branch's name, shown by the editor at the session's call.
                   EXPECT_EQ(editor->DBText2->text(), QStringLiteral("Orvik Blumenau"));

                   // A refusal of the item's checks speaks with the session's captions.
                   item.fieldByName(QStringLiteral("Conta")).setValue(1001);
                   item.fieldByName(QStringLiteral("Valor")).setValue(0);
                   platform::ui::Application::dispatch([&] { editor->B_Grava->performClick(); });
                   ASSERT_EQ(boxes().size(), 1);
                   EXPECT_EQ(boxes()[0].text, QStringLiteral("O valor deve ser maior que ZERO !"));
                   EXPECT_EQ(boxes()[0].title, kSessionTitle);

                   item.fieldByName(QStringLiteral("Valor")).setValue(40);
                   platform::ui::Application::dispatch([&] { editor->B_Grava->performClick(); });
                   if (editor->isVisible())
                       editor->B_Sair->performClick();
               });
    EXPECT_EQ(items(entry("E4")), QStringLiteral("D|2|9002|40.00"));
    // The editor's commit read the session's totals again: the month's debits with the item.
    EXPECT_EQ(s.session->Q_Diferenca->fieldByName(QStringLiteral("DEBITO")).asFloat(), 220);
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(EntrySessionTest, DoubleEntryWritesBothItemsUnderTheSessionsHeader) {
    run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'N'"));
    Screen s(entry("E4"));
    const auto dialog =
        platform::ui::makeOwnedForm<TF_LancamentoDetalhePartidaDobrada>(nullptr, *s.session);
    dialog->NumFilial->setValue(2);
    dialog->NumFilialExit(dialog->NumFilial);
    auto enter = [](TNumEdit* edit, double value) {
        edit->setValue(value);
        platform::ui::Application::dispatch([&] { edit->onExit(); });
    };
    int result = 0;
    whileModal(
        [&] { result = dialog->showModal(); },
        [&] {
            EXPECT_EQ(dialog->lbNomeFilial->text(), QStringLiteral("Orvik Joinville"));
            enter(dialog->NumContaDebito, 1001);
            enter(dialog->NumContaCredito, 1002);
            enter(dialog->NumCodigoAnaliticoCredito, 7001);
            platform::ui::Application::dispatch([&] { dialog->SpeedButton2->performClick(); });
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].text, QStringLiteral("O valor deve ser maior que ZERO !"));
            EXPECT_EQ(boxes()[0].title, kSessionTitle);

            enter(dialog->NumValor, 75);
            platform::ui::Application::dispatch([&] { dialog->SpeedButton2->performClick(); });
            if (dialog->isVisible() && dialog->modalResult() == 0)
                dialog->SpeedButton1->performClick();
        });
    EXPECT_EQ(result, platform::ui::modal_result::Ok);
    EXPECT_EQ(items(entry("E4")), QStringLiteral("D|1|9002|75.00;C|1|9003|75.00"));
}

} // namespace
