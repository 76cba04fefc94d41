/*
 * Drives the editor of one journal entry header: it binds the header, item and total controls to
 * the data sources of the session it was given, and sends every command through that session. Item
 * commands first store a header still being inserted and put it into editing
 * (prepareHeaderForItems), then open either the single-item editor or the double-entry dialog, as
 * the setting tela_item_lancamento_contabil chooses. Showing enables the commands by the session's
 * alter rule and then narrows them by origin (HabilitaBotoes). Closing checks a manual entry's
 * history flag against the session's balance before the base closes and closeAccepted is emitted.
 */
#include "accounting/journal/TF_LancamentoDetalhe.h"

#include "accounting/journal/JournalEntrySession.h"
#include "accounting/journal/JournalRules.h"
#include "accounting/journal/TF_ItemLancamento.h"
#include "accounting/journal/TF_LancamentoDetalhePartidaDobrada.h"
#include "framework/forms/TNumEdit.h"
#include "framework/search/WordSearchLookup.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "framework/shell/U_ORVIK_accounting.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/LeaveActiveControl.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

using platform::data::DataSet;
using platform::data::Query;
using platform::ui::MessageType;

namespace {

// The history lookup's columns; the picked key is written into the header's "Histórico" field
// while the header is editing.
const QString kHistoryLookupSql =
    QStringLiteral("SELECT codigo_historico \"Código\", descricao \"Descrição\", tipo \"Tipo\"\n"
                   "FROM ORVIK_FIS.HISTORICO");

// Reads the history's permite_partida_simples flag; FormClose takes 0 as forbidding an unbalanced
// manual entry, and a history with no row never refuses.
QStringList singleSidedFlagSql() {
    return {
        QStringLiteral("SELECT permite_partida_simples FROM orvik_fis.historico "),
        QStringLiteral(" WHERE codigo_historico = :codigo_historico "),
    };
}

} // namespace

// The session is held by reference, so it must outlive the editor; controls are bound and handlers
// wired before any showing.
TF_LancamentoDetalhe::TF_LancamentoDetalhe(QWidget* parent, JournalEntrySession& session)
    : TCF_LancamentoDetalhe(parent)
    , m_session(session) {
    bindControls();
    wireHandlers();
}

void TF_LancamentoDetalhe::bindControls() {
    // Header fields bind to the session's header source, and the three totals bind to its
    // DS_Diferenca, so the editor keeps no record of its own.
    platform::data::DataSource* header = &m_session.headerSource();
    auto bind = [](auto* control, platform::data::DataSource* source, const char* field) {
        control->setDataSource(source);
        control->setDataField(QString::fromUtf8(field));
    };
    bind(DBText1, header, "Data");
    bind(DBEdit20, header, "Histórico");
    bind(DBText7, header, "Descrição Histórico");
    bind(DBEdit2, header, "Documento");
    bind(DBEdit3, header, "Complemento");
    bind(DBEdit1, header, "Valor");
    bind(DBText3, m_session.DS_Diferenca, "DEBITO");
    bind(DBText4, m_session.DS_Diferenca, "CREDITO");
    bind(DBText5, m_session.DS_Diferenca, "DIFERENCA");
    bind(DBText8, header, "USUARIO_CRIACAO");
    bind(DBText2, header, "DATA_CRIACAO");
    bind(DBText9, header, "USUARIO_ALTERACAO");
    bind(DBText6, header, "DATA_ALTERACAO");
    DBGrid1->setDataSource(m_session.DS_Lancamento);
}

void TF_LancamentoDetalhe::wireHandlers() {
    SpeedButton8->setOnClick([this] { SpeedButton8Click(SpeedButton8); });
    DBEdit20->onExit = [this] { DBEdit20Exit(DBEdit20); };
    // F3 in the history field opens the history lookup (DBEdit20KeyDown).
    DBEdit20->onKeyDown = [this](QKeyEvent* k, bool& h) { DBEdit20KeyDown(DBEdit20, k, h); };
    DBEdit1->onExit = [this] { DBEdit1Exit(DBEdit1); };
    SpeedButton1->setOnClick([this] { SpeedButton1Click(SpeedButton1); });
    SpeedButton2->setOnClick([this] { SpeedButton2Click(SpeedButton2); });
    SpeedButton3->setOnClick([this] { SpeedButton3Click(SpeedButton3); });
    b_PartidaDobrada->setOnClick([this] { b_PartidaDobradaClick(b_PartidaDobrada); });
    // The grid's item commands act whatever their buttons' state; the double-entry commands
    // only while the button is enabled.
    Adiciona1->setOnClick([this] { SpeedButton1->performClick(); });
    Modifica1->setOnClick([this] { SpeedButton2->performClick(); });
    Exclui1->setOnClick([this] { SpeedButton3->performClick(); });
    PartidaDobrada1->setOnClick([this] { b_PartidaDobrada->performClickIfEnabled(); });
    PartidaDobrada2->setOnClick([this] { b_PartidaDobrada->performClickIfEnabled(); });
    // Double-clicking an item row goes through the alter-item command.
    platform::ui::connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this,
                                 [this] { DBGrid1DblClick(DBGrid1); });
    // Item cell colours come from the session's rule (colourItemCell).
    DBGrid1->setCellStyleHook([this](int row, int column, platform::ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    });
}

// --- helpers ------------------------------------------------------------------------------

bool TF_LancamentoDetalhe::headerEditing() const {
    // Only Edit or Insert count; in any other state the history lookup and the description fill do
    // nothing.
    const DataSet::State s = m_session.header().state();
    return s == DataSet::State::Edit || s == DataSet::State::Insert;
}

int TF_LancamentoDetalhe::origin() const {
    const Query* header = &m_session.header();
    // An inactive header, or a browsing one with no current record (recNo below 0), counts as
    // manual, so an empty screen gets the manual rules; otherwise the Origem field is read as a
    // number.
    if (!header->active() || (header->state() == DataSet::State::Browse && header->recNo() < 0))
        return journal_rules::kManualOrigin;
    return int(asNumber(header->fieldByName(QStringLiteral("Origem")).value()));
}

bool TF_LancamentoDetalhe::changeable() const {
    return m_session.mayAlter(origin());
}

bool TF_LancamentoDetalhe::singleItemEditor() {
    // Only the exact text "S" chooses the single-item editor; a null setting or any other value
    // chooses the double-entry dialog.
    const QVariant tela = GetConfig(QStringLiteral("tela_item_lancamento_contabil"));
    return !tela.isNull() && tela.toString() == QLatin1String("S");
}

void TF_LancamentoDetalhe::prepareHeaderForItems() {
    if (m_session.header().state() == DataSet::State::Insert) {
        // The header is stored as its fields show it: a text one of them refuses stops the item
        // before anything is written.
        platform::ui::writeHeldValues(*this);
        // Grava stores the new header, so the items that follow refer to a stored entry and its
        // key.
        Grava();
    }
    // The header is put into editing whether it was just saved or already stored, so it stays open
    // for changes while items are added.
    m_session.header().edit();
}

// --- showing and closing ------------------------------------------------------------------

void TF_LancamentoDetalhe::FormCreate(QObject* Sender) {
    TCF_LancamentoDetalhe::FormCreate(Sender);
    FirstTabField = DBEdit20;
}

void TF_LancamentoDetalhe::FormShow(QObject* Sender) {
    TCF_LancamentoDetalhe::FormShow(Sender);
    // Items are read again at each showing, so the grid matches the header the browser passed this
    // time.
    m_session.reopenItems();

    // The session's alter rule enables or disables these commands first; HabilitaBotoes then
    // narrows them by origin.
    const bool rights = changeable();
    for (QWidget* b : {static_cast<QWidget*>(B_Novo), static_cast<QWidget*>(B_Grava),
                       static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton3)})
        b->setEnabled(rights);
    for (platform::ui::MenuItem* m : {Novo1, Grava1, Adiciona1, Exclui1})
        m->setEnabled(rights);
    // The origin rule must run after the rights, since it reads B_Novo's state as the rights left
    // it.
    HabilitaBotoes(origin());

    // The double-entry commands show only when the single-item editor is configured; without it
    // "Inserir item" already opens the double-entry dialog.
    const bool partidaDobrada = singleItemEditor();
    b_PartidaDobrada->setVisible(partidaDobrada);
    PartidaDobrada1->setVisible(partidaDobrada);
}

void TF_LancamentoDetalhe::HabilitaBotoes(double origem) {
    // B_Novo carries the combined result: it stays enabled only when the rights allowed it and the
    // origin is not integration, and the save, item, history and double-entry buttons then copy
    // it. Example: rights true, integration origin, so B_Novo turns off and all six buttons
    // follow.
    const bool integracao = origem == journal_rules::kIntegrationOrigin;
    B_Novo->setEnabled(B_Novo->isEnabled() && !integracao);
    const bool enabled = B_Novo->isEnabled();
    for (QWidget* b :
         {static_cast<QWidget*>(B_Grava), static_cast<QWidget*>(SpeedButton1),
          static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(SpeedButton3),
          static_cast<QWidget*>(SpeedButton8), static_cast<QWidget*>(b_PartidaDobrada)})
        b->setEnabled(enabled);
    // The menu items change only for integration; otherwise they keep what FormShow gave them by
    // rights.
    if (integracao)
        for (platform::ui::MenuItem* m : {Novo1, Grava1, Adiciona1, Exclui1})
            m->setEnabled(false);
}

void TF_LancamentoDetalhe::FormClose(QObject* Sender, CloseAction& Action) {
    // m_closing is true only while this handler runs and is restored on every return, so exits
    // fired by the focus moves of the close start no item.
    const QScopedValueRollback<bool> closing(m_closing, true);
    // With the connection lost the balance cannot be read nor the list searched again: the
    // base drops the change and the editor closes.
    if (m_session.header().database().connectionLost()) {
        TCF_LancamentoDetalhe::FormClose(Sender, Action);
        return;
    }
    // Moving the focus would refuse a held text again: closing drops it, as the base does.
    platform::ui::dropRefusedValues(*this);
    // Moving the focus to the history field fires the exit of the field that held it; the value
    // field's exit then finds m_closing set.
    setActiveControl(DBEdit20);
    // Only manual entries are checked for balance; any other origin closes straight through the
    // base.
    if (origin() != journal_rules::kManualOrigin) {
        TCF_LancamentoDetalhe::FormClose(Sender, Action);
    } else {
        Statement flag(singleSidedFlagSql());
        flag->setParam(
            QStringLiteral("codigo_historico"),
            asNumber(m_session.header().fieldByName(QStringLiteral("Histórico")).value()));
        flag->open();
        // All three must hold to refuse: the history has a row, its flag is 0, and the session
        // finds the entry unbalanced by its key.
        if (!flag->isEmpty() &&
            asNumber(flag->fieldByName(QStringLiteral("permite_partida_simples")).value()) == 0 &&
            m_session.unbalanced(asNumber(m_session.headerKey()))) {
            const QString text =
                QStringLiteral("Não é permitido partida simples para este histórico !");
            // A user who cannot edit the entry cannot balance it either: told, not kept.
            const bool viewOnly = NO_Update;
            platform::ui::Application::dialogsOf().messageBox(
                viewOnly ? MessageType::Warning : MessageType::Error, text,
                platform::ui::Button::Ok, {}, platform::ui::Button::NoButton,
                siLang_F_DetailGrid5->messageCaptions());
            // CloseAction::None keeps the editor open so the user can balance the items; neither
            // the base close nor closeAccepted runs.
            if (!viewOnly) {
                Action = CloseAction::None;
                return;
            }
        }
        TCF_LancamentoDetalhe::FormClose(Sender, Action);
    }
    // closeAccepted is emitted only when the base left the close going ahead; the lost-connection
    // path returns earlier and emits nothing.
    if (Action != CloseAction::None)
        emit closeAccepted(Sender);
}

// --- history ------------------------------------------------------------------------------

void TF_LancamentoDetalhe::SpeedButton8Click(QObject* Sender) {
    // Outside editing the lookup is not offered at all.
    if (!headerEditing())
        return;
    setActiveControl(DBEdit20);
    // The pick is checked again when it arrives, since the header may have left editing while the
    // lookup was open; the exit handler then fills the description for the chosen code.
    word_search_lookup::lookUp(
        kHistoryLookupSql, 2, 3,
        [this](const QVariant& key) {
            if (!headerEditing())
                return false;
            m_session.header().fieldByName(QStringLiteral("Histórico")).setValue(key);
            return true;
        },
        [this, Sender] { DBEdit20Exit(Sender); });
}

void TF_LancamentoDetalhe::DBEdit20Exit(QObject* Sender) {
    Q_UNUSED(Sender);
    // The description is refreshed only while editing, read from the history table by the field's
    // code.
    if (!headerEditing())
        return;
    Query* header = &m_session.header();
    header->fieldByName(QStringLiteral("Descrição Histórico"))
        .setValue(GetValor(QStringLiteral("ORVIK_FIS.HISTORICO"), QStringLiteral("descricao"),
                           QStringLiteral("codigo_historico"), QString(),
                           asNumber(header->fieldByName(QStringLiteral("Histórico")).value())));
}

void TF_LancamentoDetalhe::DBEdit20KeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    // F3 acts as the lookup button and is marked handled.
    if (Key->key() == Qt::Key_F3) {
        SpeedButton8->performClick();
        Handled = true;
    }
}

// --- items --------------------------------------------------------------------------------

void TF_LancamentoDetalhe::DBEdit1Exit(QObject* Sender) {
    Q_UNUSED(Sender);
    // Leaving the form is no request for an item: a header the user never saved stays unsaved.
    if (m_closing)
        return;
    // Leaving the value field of an entry with no items yet starts its first item, provided the
    // add command is enabled.
    if (m_session.Q_Lancamento->isEmpty() && SpeedButton1->isEnabled())
        SpeedButton1->performClick();
}

void TF_LancamentoDetalhe::SpeedButton1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    // The header is saved and put into editing before either editor opens, so the item gets a
    // stored entry key.
    prepareHeaderForItems();
    if (!singleItemEditor()) {
        runDoubleEntry();
        return;
    }
    // makeOwnedForm ties the editor to this form; F_ItemLancamento names it while it works.
    const auto editor = platform::ui::makeOwnedForm<TF_ItemLancamento>(this, m_session);
    F_ItemLancamento = editor.get();
    editor->NovoRegistro(*m_session.Q_Lancamento);
}

void TF_LancamentoDetalhe::b_PartidaDobradaClick(QObject* Sender) {
    Q_UNUSED(Sender);
    prepareHeaderForItems();
    runDoubleEntry();
}

void TF_LancamentoDetalhe::runDoubleEntry() {
    const auto dialog =
        platform::ui::makeOwnedForm<TF_LancamentoDetalhePartidaDobrada>(this, m_session);
    F_LancamentoDetalhePartidaDobrada = dialog.get();
    // The branch is preset from the session's default for its current choice, and NumFilialExit is
    // called directly so the branch name shows without the field being entered.
    dialog->NumFilial->setValue(double(m_session.defaultBranch(m_session.choice())));
    dialog->NumFilialExit(dialog->NumFilial);
    // Only an OK result rereads the items and the totals; any other result leaves both as they
    // were.
    if (dialog->showModal() == platform::ui::modal_result::Ok) {
        m_session.reopenItems();
        m_session.reopenTotals();
    }
}

void TF_LancamentoDetalhe::SpeedButton2Click(QObject* Sender) {
    Q_UNUSED(Sender);
    // With no items there is nothing to alter, and no editor opens.
    if (m_session.Q_Lancamento->isEmpty())
        return;
    const auto editor = platform::ui::makeOwnedForm<TF_ItemLancamento>(this, m_session);
    F_ItemLancamento = editor.get();
    // The origin list shows the item's origin by itself (it is bound to the item); the name of
    // the analytic code is shown here, also for a showing that skips the editor's opening.
    editor->Q_Origem->close();
    editor->Q_Origem->open();
    editor->Label11->setText(editor->analyticCodeName());
    // A user who may not alter this entry gets the item in consult mode instead.
    if (changeable())
        editor->AlteraRegistro(*m_session.Q_Lancamento);
    else
        editor->ConsultaRegistro(*m_session.Q_Lancamento);
}

void TF_LancamentoDetalhe::SpeedButton3Click(QObject* Sender) {
    Q_UNUSED(Sender);
    if (m_session.Q_Lancamento->isEmpty())
        return;
    const auto editor = platform::ui::makeOwnedForm<TF_ItemLancamento>(this, m_session);
    F_ItemLancamento = editor.get();
    editor->ExcluiRegistro(*m_session.Q_Lancamento, true, 0);
}

void TF_LancamentoDetalhe::DBGrid1DrawColumnCell(int row, int column,
                                                 platform::ui::CellStyle& style) {
    m_session.colourItemCell(*DBGrid1, row, column, style);
}

void TF_LancamentoDetalhe::DBGrid1DblClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // performClick runs whatever the button's state, so the changeable rule inside
    // SpeedButton2Click decides between alter and consult.
    SpeedButton2->performClick();
}

void TF_LancamentoDetalhe::DBGrid1KeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    Q_UNUSED(Key);
    Q_UNUSED(Handled);
}
