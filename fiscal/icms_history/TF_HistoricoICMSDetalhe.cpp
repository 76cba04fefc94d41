/*
 * Edits the current row of the browser's MainTable through the controls built by its base, and
 * keeps no rows of its own. The accounting edits and search buttons are enabled only for a history
 * marked Contabilizar, and Extra-Apuração only for a debit history. Both are set on show and again
 * on each click of the check box or the type group. An account or history number is resolved when
 * its edit is left, or after a pick in the search list, which writes the number and then runs the
 * same exit check. That check either fills the description and the hidden key, or refuses the
 * number and clears them.
 */
#include "fiscal/icms_history/TF_HistoricoICMSDetalhe.h"

#include "fiscal/icms_history/TF_HistoricoICMS.h"
#include "framework/search/WordSearchLookup.h"
#include "framework/shell/FormParts.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"

#include <QKeyEvent>
#include <QPalette>

using platform::data::DataSet;
using platform::data::Query;
using platform::ui::DBEdit;
using platform::ui::SpeedButton;

// Global reference to the editor, set and cleared by the browser's FormCreate and FormDestroy.
TF_HistoricoICMSDetalhe* F_HistoricoICMSDetalhe = nullptr;

namespace {

// Focus goes only to a widget that exists, is visible and enabled, and accepts focus.
bool canTakeFocus(const QWidget* w) {
    return w != nullptr && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

// The base binds every control to the browser's DS_MainTable; m_browser gives access to MainTable
// itself.
TF_HistoricoICMSDetalhe::TF_HistoricoICMSDetalhe(QWidget* parent, TF_HistoricoICMS* browser)
    : TCF_HistoricoICMSDetalhe(parent, browser->DS_MainTable)
    , m_browser(browser) {
    setObjectName(QStringLiteral("F_HistoricoICMSDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Histórico ICMS"));

    TervokDBRadioGroup1->onClick = [this] { TervokDBRadioGroup1Click(TervokDBRadioGroup1); };
    DBCkB_Contabilizar->onClick = [this] { DBCkB_ContabilizarClick(DBCkB_Contabilizar); };
    DBEdt_CONTABIL_DEBITO->onKeyDown = [this](QKeyEvent* key, bool& handled) {
        DBEdt_CONTABIL_DEBITOKeyDown(DBEdt_CONTABIL_DEBITO, key, handled);
    };
    DBEdt_CONTABIL_CREDITO->onKeyDown = [this](QKeyEvent* key, bool& handled) {
        DBEdt_CONTABIL_CREDITOKeyDown(DBEdt_CONTABIL_CREDITO, key, handled);
    };
    DBEdt_HISTORICO->onKeyDown = [this](QKeyEvent* key, bool& handled) {
        DBEdt_HISTORICOKeyDown(DBEdt_HISTORICO, key, handled);
    };
    DBEdt_CONTABIL_DEBITO->onExit = [this] { DBEdt_CONTABIL_DEBITOExit(DBEdt_CONTABIL_DEBITO); };
    DBEdt_CONTABIL_CREDITO->onExit = [this] {
        DBEdt_CONTABIL_CREDITOExit(DBEdt_CONTABIL_CREDITO);
    };
    DBEdt_HISTORICO->onExit = [this] { DBEdt_HISTORICOExit(DBEdt_HISTORICO); };
    Spb_Debito->setOnClick([this] { Spb_DebitoClick(Spb_Debito); });
    Spb_Credito->setOnClick([this] { Spb_CreditoClick(Spb_Credito); });
    Spb_Historico->setOnClick([this] { Spb_HistoricoClick(Spb_Historico); });
    // Starts with the accounting fields disabled; FormShow then sets them from the row.
    HabilitaContabilizacao(false);
}

QColor TF_HistoricoICMSDetalhe::enabledColour() {
    return platform::ui::look::fieldWindow();
}

QColor TF_HistoricoICMSDetalhe::disabledColour() {
    // The menu colour of the classic look, which this screen has always shown for the
    // accounting fields of a history that is not posted.
    return QColor(0xf0, 0xf0, 0xf0);
}

// Builds the account search list. It holds the active accounts without children that belong to
// company empresa or to any company that has empresa as a branch, with the number as "Código" and
// the description as "Descrição", sorted by description. The company code is written into the
// statement text in both places through numberText.
QString TF_HistoricoICMSDetalhe::accountSearchSql(double empresa) {
    const QString e = numberText(empresa);
    // possui_filhos is the column the server keeps equal to pkg_conta_contabil.possui_filhos,
    // read instead of calling the function once per account of the chart.
    return QStringList{
        QStringLiteral("SELECT conta \"Código\", descricao \"Descrição\""),
        QStringLiteral("  FROM (SELECT codigo_conta_contabil, conta, descricao"),
        QStringLiteral("          FROM orvik_fis.conta_contabil"),
        QStringLiteral("         WHERE ativa = 1"),
        QStringLiteral("           AND (codigo_empresa = %1").arg(e),
        QStringLiteral("                OR codigo_empresa IN (SELECT codigo_empresa"),
        QStringLiteral("                                        FROM orvik_fis.filial"),
        QStringLiteral("                                       WHERE codigo_empresa_filial = %1))")
            .arg(e),
        QStringLiteral("           AND possui_filhos = 0"),
        QStringLiteral("         ORDER BY Descricao) C"),
    }
        .join(QLatin1Char('\n'));
}

// Builds the history search list: every accounting history, with its code as "Código" and its
// description as "Descrição", sorted by description.
QString TF_HistoricoICMSDetalhe::historySearchSql() {
    return QStringList{
        QStringLiteral("SELECT codigo_historico \"Código\", Descricao \"Descrição\""),
        QStringLiteral("  FROM (SELECT codigo_historico, Descricao"),
        QStringLiteral("          FROM orvik_fis.historico"),
        QStringLiteral("         ORDER BY Descricao) H"),
    }
        .join(QLatin1Char('\n'));
}

// Every read and write goes to the browser's query.
Query& TF_HistoricoICMSDetalhe::mainTable() const {
    return *m_browser->MainTable;
}

// True only while the row is being changed or inserted. The exit checks do nothing otherwise, for
// example when the focus leaves an edit while the user is only browsing.
bool TF_HistoricoICMSDetalhe::editing() const {
    const DataSet::State s = mainTable().state();
    return s == DataSet::State::Edit || s == DataSet::State::Insert;
}

// With Habilita true, the three accounting edits and their search buttons are enabled and the
// edits get the field background. With false, they are disabled and the edits get disabledColour
// through their palette.
void TF_HistoricoICMSDetalhe::HabilitaContabilizacao(bool Habilita) {
    for (DBEdit* edit : {DBEdt_CONTABIL_DEBITO, DBEdt_CONTABIL_CREDITO, DBEdt_HISTORICO}) {
        edit->setEnabled(Habilita);
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, Habilita ? enabledColour() : disabledColour());
        edit->setPalette(p);
    }
    for (SpeedButton* button : {Spb_Debito, Spb_Credito, Spb_Historico})
        button->setEnabled(Habilita);
}

void TF_HistoricoICMSDetalhe::HabilitaExtraApuracao(bool Habilita) {
    DBCkB_ExtraApuracao->setEnabled(Habilita);
}

void TF_HistoricoICMSDetalhe::FormCreate(QObject* Sender) {
    TCF_HistoricoICMSDetalhe::FormCreate(Sender);
    FirstTabField = DBEdit1;
}

// Matches the enabled controls to the row being shown: for example, a row with Tipo "C" and
// Contabilizar 1 disables Extra-Apuração and enables the accounting fields.
void TF_HistoricoICMSDetalhe::FormShow(QObject* Sender) {
    TCF_HistoricoICMSDetalhe::FormShow(Sender);
    const Query& q = mainTable();
    HabilitaExtraApuracao(q.fieldByName(QStringLiteral("Tipo")).asString() == QLatin1String("D"));
    HabilitaContabilizacao(q.fieldByName(QStringLiteral("Contabilizar")).asInteger() == 1);
}

// Reads the group's current value rather than the field, so a choice counts at once: picking
// Débito ("D") enables Extra-Apuração.
void TF_HistoricoICMSDetalhe::TervokDBRadioGroup1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    HabilitaExtraApuracao(TervokDBRadioGroup1->value() == QLatin1String("D"));
}

// Follows the box's checked state; unchecking it disables the accounting fields but leaves their
// values in the row.
void TF_HistoricoICMSDetalhe::DBCkB_ContabilizarClick(QObject* Sender) {
    Q_UNUSED(Sender);
    HabilitaContabilizacao(DBCkB_Contabilizar->isChecked());
}

// Each key is handed to form_parts::pressLookupOnF3 with this edit's search button; the credit and
// history edits do the same with their own buttons.
void TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_DEBITOKeyDown(QObject* Sender, QKeyEvent* Key,
                                                           bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(Spb_Debito, Key, Handled);
}

void TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_CREDITOKeyDown(QObject* Sender, QKeyEvent* Key,
                                                            bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(Spb_Credito, Key, Handled);
}

void TF_HistoricoICMSDetalhe::DBEdt_HISTORICOKeyDown(QObject* Sender, QKeyEvent* Key,
                                                     bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(Spb_Historico, Key, Handled);
}

// Puts the focus on the edit when it can take it, then runs the word search on sql. A chosen key
// is written to field on the browser's query and accepted. The other callback runs exit with
// button as sender, so a picked number is checked the same way as a typed one and its description
// and key are filled.
void TF_HistoricoICMSDetalhe::lookUp(SpeedButton* button, DBEdit* edit, const QString& sql,
                                     const QString& field,
                                     void (TF_HistoricoICMSDetalhe::*exit)(QObject*)) {
    if (canTakeFocus(edit))
        setActiveControl(edit);
    word_search_lookup::lookUp(
        sql, 1, 1,
        [&](const QVariant& key) {
            // Set by code, the key replaces whatever was typed in the field and not yet left.
            mainTable().fieldByName(field).setValue(key);
            return true;
        },
        [&] { (this->*exit)(button); });
}

void TF_HistoricoICMSDetalhe::Spb_DebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // A disabled button does nothing; the buttons are disabled whenever the history is not marked
    // for posting.
    if (!Spb_Debito->isEnabled())
        return;
    // Offers the accounts of the session company and of the companies it is a branch of, then
    // checks the pick the same way DBEdt_CONTABIL_DEBITO's exit does.
    lookUp(Spb_Debito, DBEdt_CONTABIL_DEBITO, accountSearchSql(currentCompany()),
           QStringLiteral("Conta Débito"), &TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_DEBITOExit);
}

void TF_HistoricoICMSDetalhe::Spb_CreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    if (!Spb_Credito->isEnabled())
        return;
    lookUp(Spb_Credito, DBEdt_CONTABIL_CREDITO, accountSearchSql(currentCompany()),
           QStringLiteral("Conta Crédito"), &TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_CREDITOExit);
}

void TF_HistoricoICMSDetalhe::Spb_HistoricoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    if (!Spb_Historico->isEnabled())
        return;
    lookUp(Spb_Historico, DBEdt_HISTORICO, historySearchSql(), QStringLiteral("Código Histórico"),
           &TF_HistoricoICMSDetalhe::DBEdt_HISTORICOExit);
}

void TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_DEBITOExit(QObject* Sender) {
    Q_UNUSED(Sender);
    checkAccount(QStringLiteral("Conta Débito"), QStringLiteral("Descrição Conta Débito"),
                 QStringLiteral("Sequencial Conta Débito"), DBEdt_CONTABIL_DEBITO,
                 QStringLiteral("Conta Débito não cadastrado."));
}

void TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_CREDITOExit(QObject* Sender) {
    Q_UNUSED(Sender);
    checkAccount(QStringLiteral("Conta Crédito"), QStringLiteral("Descrição Conta Crédito"),
                 QStringLiteral("Sequencial Conta Crédito"), DBEdt_CONTABIL_CREDITO,
                 QStringLiteral("Conta Crédito não cadastrado."));
}

// Does nothing outside Edit and Insert. A blank number clears the description and the key, so a
// cleared account is saved without a key. Otherwise the number is looked up among the active
// accounts without children. When no row is found, the number is refused through refuseNumber with
// message; a found row fills the description and the key.
void TF_HistoricoICMSDetalhe::checkAccount(const QString& number, const QString& description,
                                           const QString& key, DBEdit* edit,
                                           const QString& message) {
    if (!editing())
        return;
    Query& t = mainTable();
    if (t.fieldByName(number).asString().trimmed().isEmpty()) {
        t.fieldByName(description).clear();
        t.fieldByName(key).clear();
        return;
    }
    // An account number is unique per company; when it exists both for the session company
    // and for a company whose branch it is, the session company's own account is the one.
    Statement q({
        QStringLiteral("SELECT codigo_conta_contabil, conta, descricao"),
        QStringLiteral("  FROM orvik_fis.conta_contabil"),
        QStringLiteral(" WHERE conta = :conta"),
        QStringLiteral("   AND ativa = 1"),
        QStringLiteral("   AND (codigo_empresa = :codigo_empresa"),
        QStringLiteral("        OR codigo_empresa IN (SELECT e.codigo_empresa"),
        QStringLiteral("                                FROM orvik_fis.filial e"),
        QStringLiteral("                               WHERE e.codigo_empresa_filial = "
                       ":codigo_empresa))"),
        QStringLiteral("   AND pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0"),
        QStringLiteral(" ORDER BY CASE WHEN codigo_empresa = :codigo_empresa THEN 0 ELSE 1 END,"),
        QStringLiteral("          codigo_empresa"),
        QStringLiteral(" LIMIT 1"),
    });
    q->setParam(QStringLiteral("conta"), t.fieldByName(number).asFloat());
    q->setParam(QStringLiteral("codigo_empresa"), currentCompany());
    // For example, number 1101 existing for session company 3 and for company 7, which has 3 as a
    // branch, returns company 3's row, since it ranks 0 in the ORDER BY.
    q->open();
    if (q->isEmpty())
        refuseNumber(message, description, key, edit);
    // Copies the found row's description and internal key into the browser's row.
    t.fieldByName(description).setValue(q->fieldByName(QStringLiteral("descricao")).value());
    t.fieldByName(key).setValue(q->fieldByName(QStringLiteral("codigo_conta_contabil")).value());
}

// Follows the same steps as checkAccount for the history number, but matches on codigo_historico
// alone, with no company or active filter; id_historico becomes the key.
void TF_HistoricoICMSDetalhe::DBEdt_HISTORICOExit(QObject* Sender) {
    Q_UNUSED(Sender);
    if (!editing())
        return;
    Query& t = mainTable();
    const QString number = QStringLiteral("Código Histórico");
    const QString description = QStringLiteral("Descrição Histórico");
    const QString key = QStringLiteral("Sequencial Histórico");
    if (t.fieldByName(number).asString().trimmed().isEmpty()) {
        t.fieldByName(key).clear();
        t.fieldByName(description).clear();
        return;
    }
    Statement q({
        QStringLiteral("SELECT id_historico, codigo_historico, descricao"),
        QStringLiteral("  FROM orvik_fis.historico"),
        QStringLiteral(" WHERE codigo_historico = :codigo_historico"),
    });
    q->setParam(QStringLiteral("codigo_historico"), t.fieldByName(number).asFloat());
    q->open();
    if (q->isEmpty())
        refuseNumber(QStringLiteral("Histórico não cadastrado."), description, key,
                     DBEdt_HISTORICO);
    t.fieldByName(description).setValue(q->fieldByName(QStringLiteral("descricao")).value());
    t.fieldByName(key).setValue(q->fieldByName(QStringLiteral("id_historico")).value());
}

// Passes the warning to refusal::refuse, with the edit as focus target when it can take focus and
// a callback that clears the description and the key. The number itself is left in the row.
void TF_HistoricoICMSDetalhe::refuseNumber(const QString& message, const QString& description,
                                           const QString& key, DBEdit* edit) {
    refusal::refuse(platform::ui::MessageType::Warning, message, siLang_F_DetailGrid5,
                    canTakeFocus(edit) ? edit : nullptr, [&] {
                        mainTable().fieldByName(description).clear();
                        mainTable().fieldByName(key).clear();
                    });
}
