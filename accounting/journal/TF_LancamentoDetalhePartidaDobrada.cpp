/*
 * Runs the double-entry dialog: one debit side and one credit side, each with an account, a cost
 * object, an analytic origin and an analytic code, plus one branch and one value, written as a
 * pair of items of the session's header by a single server call. Both sides share the Side record,
 * so each per-side handler only picks m_debit or m_credit and calls a shared routine (accountExit,
 * costObjectExit, originChange, codeExit). FormShow must run first: it reads the unified-chart
 * setting and resolves the company whose accounts the items take, which every account query then
 * uses. OK leaves the focused field, checks the branch, both sides, the apportionment in a unified
 * chart and the value, then writes and commits before handing over to the base.
 */
#include "accounting/journal/TF_LancamentoDetalhePartidaDobrada.h"

#include "accounting/journal/ItemRules.h"
#include "accounting/journal/JournalEntrySession.h"
#include "framework/forms/TNumEdit.h"
#include "framework/search/WordSearchLookup.h"
#include "framework/shell/FormParts.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/SaveLockWait.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "framework/shell/U_ORVIK_accounting.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/LeaveActiveControl.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SingleLineText.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using platform::data::Query;
using platform::ui::FieldLock;
using platform::ui::MessageType;
using platform::ui::SpeedButton;

// Set by the host while the dialog runs; the dialog's teardown clears it only while it still names
// this dialog.
TF_LancamentoDetalhePartidaDobrada* F_LancamentoDetalhePartidaDobrada = nullptr;

using Self = TF_LancamentoDetalhePartidaDobrada;

namespace {

// The affiliated row of the header's company: its own branch number and the parent company
// whose accounts its items take.
QStringList affiliatedRowSql() {
    // The rows are ordered by id_filial and FormShow takes the first, whose branch number fixes
    // the dialog's branch.
    return {
        QStringLiteral(
            " select /*PRG# 4826*/ codigo_filial, codigo_empresa from orvik_fis.filial "),
        QStringLiteral("  where codigo_empresa_filial = :codigo_empresa "),
        QStringLiteral("    and coligada              = 1 "),
        QStringLiteral("  order by id_filial "),
    };
}

// Both halves return the company name for a branch number: the first for an ordinary branch of
// :EMPRESA (coligada 0), the second for the affiliated row whose branch company is :EMPRESA
// (coligada 1). The flag only changes the spacing around UNION ALL; the query is otherwise the
// same.
QStringList branchNameHalves(bool checkSpacing) {
    const QStringList head = {
        QStringLiteral("SELECT /*PRG# 8154*/ EMPRESA.RAZAO_SOCIAL"),
        QStringLiteral("  FROM ORVIK_FIS.FILIAL, ORVIK_FIS.EMPRESA"),
        QStringLiteral(" WHERE FILIAL.CODIGO_EMPRESA_FILIAL = EMPRESA.CODIGO_EMPRESA"),
        QStringLiteral("   AND FILIAL.CODIGO_FILIAL         = :FILIAL"),
    };
    // head is repeated in the second half, so both halves share the join and the branch filter.
    QStringList s = head;
    s << QStringLiteral("   AND FILIAL.CODIGO_EMPRESA        = :EMPRESA")
      << QStringLiteral("   AND FILIAL.COLIGADA              = 0 ")
      << (checkSpacing ? QStringLiteral(" UNION ALL ") : QStringLiteral("  UNION ALL "));
    s << head << QStringLiteral("   AND FILIAL.CODIGO_EMPRESA_FILIAL = :EMPRESA")
      << QStringLiteral("   AND FILIAL.COLIGADA              = 1 ");
    return s;
}

// The name query behind the branch label; branchCheckSql extends the same text for OK.
QStringList branchNameSql() {
    return branchNameHalves(false);
}

// Also branch 0 of a company that is nobody's branch or affiliate, as the write accepts it.
QStringList branchCheckSql() {
    QStringList s = branchNameHalves(true);
    // The third part returns a row for branch 0 only when the company appears in no branch row as
    // a branch company.
    s << QStringLiteral(" union all ") << QStringLiteral("  select EMPRESA.RAZAO_SOCIAL ")
      << QStringLiteral("  from orvik_fis.empresa ")
      << QStringLiteral(" Where codigo_empresa = :EMPRESA ")
      << QStringLiteral("   and :FILIAL = 0 ")
      << QStringLiteral(
             "   and codigo_empresa not in(select codigo_empresa_filial from orvik_fis.filial) ");
    return s;
}

// The posting account of that number under the company the write finds it in: active and
// without children, so that the check never accepts what the write refuses.
QStringList accountSql() {
    // An inactive or parent account gives no row, so accountExit empties the name and checkSide
    // refuses it.
    return {
        QStringLiteral("SELECT /*PRG# 8154*/ C.DESCRICAO, C.ORIGEM_ANALITICA, "
                       "C.POSSUI_CENTRO_CUSTO, C.ATIVA  FROM ORVIK_FIS.CONTA_CONTABIL C "),
        QStringLiteral(" WHERE C.CODIGO_EMPRESA = :EMPRESA "),
        QStringLiteral("   AND C.ATIVA = 1 "),
        QStringLiteral("   AND pkg_conta_contabil.possui_filhos(C.CODIGO_CONTA_CONTABIL) = 0 "),
        QStringLiteral("   AND C.CONTA = :CONTA"),
    };
}

// The account's cost-object facts under the company its items are written with, whether or not
// the account has a commitment row: the field locked by these facts is the one OK demands.
QStringList costFactsSql() {
    // codigo_objeto_custo is filled only when the account has exactly one linked cost object; with
    // two or more it is null and possui_objeto_custo carries the count.
    return {
        QStringLiteral("SELECT /*PRG# 8154*/ Tmp.*,"),
        QStringLiteral("       o.descricao"),
        QStringLiteral(" FROM("),
        QStringLiteral("SELECT e.codigo_empenho,"),
        QStringLiteral("       c.possui_centro_custo,"),
        QStringLiteral("       (SELECT COUNT(1) FROM orvik_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("         WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) "
                       "possui_objeto_custo,"),
        QStringLiteral(
            "       CASE (SELECT COUNT(1) FROM orvik_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("              WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) "
                       "WHEN 1 THEN"),
        QStringLiteral("              (SELECT co.codigo_objeto_custo FROM "
                       "orvik_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("                WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) "
                       "ELSE NULL END codigo_objeto_custo,"),
        QStringLiteral("       c.codigo_conta_contabil,"),
        QStringLiteral("       c.conta"),
        QStringLiteral("  FROM orvik_fis.conta_contabil c"),
        QStringLiteral("  LEFT JOIN orvik_ger.empenho e ON e.codigo_empenho = c.conta"),
        QStringLiteral(" WHERE c.conta = :codigo_empenho"),
        QStringLiteral("   AND c.codigo_empresa = :codigo_empresa"),
        QStringLiteral(")tmp"),
        QStringLiteral(" LEFT JOIN orvik_ger.objeto_custo o"),
        QStringLiteral("   ON tmp.codigo_objeto_custo = o.codigo_objeto_custo"),
    };
}

QStringList costObjectSql() {
    // Returns the object's description and ativo flag; costObjectExit refuses an inactive object.
    return {
        QStringLiteral("SELECT /*PRG# 8154*/ descricao, ativo from ORVIK_ger.objeto_custo "),
        QStringLiteral("where codigo_objeto_custo = :codigo_objeto_custo "),
    };
}

QStringList apportionmentSql() {
    // Gives a row only when the object is active and linked to the account; checkApportionment
    // refuses an empty result.
    return {
        QStringLiteral("SELECT /*PRG #8154*/ O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO "
                       "\"Descrição\" FROM ORVIK_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM orvik_fis.conta_contabil_objeto_custo co "
                       "WHERE co.codigo_objeto_custo = o.codigo_objeto_custo "),
        QStringLiteral("                  AND co.codigo_conta_contabil = :codigo_conta_contabil)"),
        QStringLiteral("   AND O.codigo_objeto_custo = :codigo_objeto_custo"),
    };
}

QStringList insertItemsSql() {
    // One server function writes both items from the paired debit and credit arguments, with a
    // shared branch, value, header key and company.
    return {
        QStringLiteral("SELECT /*PRG #8154*/ pkg_lancamento_contabil.insere_partida_dobrada("),
        QStringLiteral("  :codigo_filial, :conta_debito, :conta_credito,"),
        QStringLiteral("  :codigo_objeto_custo_debito, :codigo_objeto_custo_credito,"),
        QStringLiteral("  :origem_analitica_debito, :origem_analitica_credito,"),
        QStringLiteral("  :codigo_analitico_debito, :codigo_analitico_credito,"),
        QStringLiteral("  :valor, :id_lancamento_contabil, :codigo_empresa,"),
        QStringLiteral("  :complemento_debito, :complemento_credito)"),
    };
}

QString branchLookupSql(const QVariant& empresa) {
    // The company number is put into the text through numberText; the halves follow
    // branchNameHalves: ordinary branches of the company, then its affiliated row.
    const QString n = numberText(empresa);
    const QString head = QStringLiteral(
        "SELECT /*PRG# 8154*/ F.CODIGO_FILIAL \"Filial\", E.CODIGO_EMPRESA \"Empresa\", "
        "E.Razao_Social \"Razão Social\"\n"
        "  FROM ORVIK_FIS.FILIAL F, ORVIK_FIS.EMPRESA E\n"
        " WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA\n");
    return head + QStringLiteral("   AND F.CODIGO_EMPRESA = %1\n   AND F.COLIGADA = 0\n").arg(n) +
           QStringLiteral("UNION ALL\n") + head +
           QStringLiteral("   AND F.CODIGO_EMPRESA_FILIAL = %1\n   AND F.COLIGADA = 1").arg(n);
}

// possui_filhos is the column the server keeps equal to pkg_conta_contabil.possui_filhos, read
// instead of calling the function once per account of the chart.
QString accountLookupSql(double accountsCompany) {
    // The company is the accounts company, so an affiliated company lists its parent's chart.
    return QStringLiteral("SELECT /*PRG# 8154*/ CONTA \"Conta\", CLASSIFICACAO \"Classificação\", "
                          "DESCRICAO \"Descrição\" FROM ORVIK_FIS.CONTA_CONTABIL\n"
                          " WHERE ATIVA = 1\n"
                          "   AND CODIGO_EMPRESA = %1\n"
                          "   AND possui_filhos = 0\n"
                          " ORDER BY CLASSIFICACAO")
        .arg(numberText(accountsCompany));
}

QString usersCostObjectsSql(const QString& user, const QVariant& apportionedAccount) {
    // The user name goes in through quoteLiteral and is compared case-insensitively on both sides.
    const QString who =
        QStringLiteral("lower(F.USERNAME) = lower(%1)").arg(platform::data::quoteLiteral(user));
    // Two sources of the user's cost objects, both limited to active objects: those linked to the
    // employee through OBJETO_CUSTO_FUNCIONARIO and the employee's own; UNION ALL keeps an object
    // that appears in both twice.
    QString s =
        QStringLiteral("SELECT T.* FROM (\n"
                       "SELECT /*PRG# 1707*/ O.CODIGO_OBJETO_CUSTO \"Objeto de Custo\", "
                       "O.DESCRICAO \"Descrição\"\n"
                       "  FROM ORVIK_GER.OBJETO_CUSTO O, ORVIK_GER.OBJETO_CUSTO_FUNCIONARIO C, "
                       "ORVIK_RH.FUNCIONARIO F\n"
                       " WHERE C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                       "   AND F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
                       "   AND O.ATIVO = 1 AND %1\n"
                       "UNION ALL\n"
                       "SELECT /*PRG# 1707*/ O.CODIGO_OBJETO_CUSTO \"Objeto de Custo\", "
                       "O.DESCRICAO \"Descrição\"\n"
                       "  FROM ORVIK_GER.OBJETO_CUSTO O, ORVIK_RH.FUNCIONARIO F\n"
                       " WHERE F.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                       "   AND O.ATIVO = 1 AND %1\n"
                       ") T")
            .arg(who);
    // With an apportioned account the list narrows to the objects linked to it and is sorted by
    // object; without one it has no ORDER BY.
    if (!apportionedAccount.isNull())
        s +=
            QStringLiteral("\nWHERE EXISTS (SELECT 1 FROM ORVIK_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                           " WHERE CO.CODIGO_OBJETO_CUSTO = T.\"Objeto de Custo\""
                           " AND CO.CODIGO_CONTA_CONTABIL = %1)\n"
                           "ORDER BY T.\"Objeto de Custo\"")
                .arg(numberText(apportionedAccount));
    return s;
}

QString allCostObjectsSql(const QVariant& apportionedAccount) {
    QString s = QStringLiteral("Select /*PRG# 8154*/ T.Codigo_Objeto_Custo \"Código\","
                               "T.descricao \"Descrição\" From ORVIK_GER.OBJETO_CUSTO T "
                               "Where T.Ativo = 1");
    // Same narrowing as the user's list, over all active objects.
    if (!apportionedAccount.isNull())
        s += QStringLiteral("\nAND exists (select 1 from orvik_fis.conta_contabil_objeto_custo co"
                            " where co.codigo_objeto_custo = t.codigo_objeto_custo"
                            " and co.codigo_conta_contabil = %1) ORDER BY \"Código\"")
                 .arg(numberText(apportionedAccount));
    return s;
}

QString analyticLookupSql(const item_rules::AnalyticOrigin& o) {
    // The table and both columns come from the AnalyticOrigin entry; rows are ordered by key.
    return QStringLiteral("SELECT /*PRG# 8154*/ %1 \"Código\" , %2 \"Descrição\" FROM %3 "
                          "ORDER BY %1")
        .arg(QString::fromUtf8(o.keyColumn), QString::fromUtf8(o.nameColumn),
             QString::fromUtf8(o.table));
}

} // namespace

TF_LancamentoDetalhePartidaDobrada::TF_LancamentoDetalhePartidaDobrada(
    QWidget* parent, JournalEntrySession& session)
    : TCF_LancamentoDetalhePartidaDobrada(parent)
    , m_session(session) {
    // Each Side bundles its controls with the type letter that MudaStatus and
    // verifica_conta_contabil take, plus the capitalised name and the lower-case name that the
    // refusal messages use.
    m_debit = Side{m_debitControls, QStringLiteral("D"), "Débito", "débito"};
    m_credit = Side{m_creditControls, QStringLiteral("C"), "Crédito", "crédito"};
    buildQueries();
    wireHandlers();
    platform::ui::keepSingleLine(EditComplementoDebito);
    platform::ui::keepSingleLine(EditComplementoCredito);
}

TF_LancamentoDetalhePartidaDobrada::~TF_LancamentoDetalhePartidaDobrada() {
    // Cleared only if it still names this dialog, so a reference to a newer dialog is left alone.
    if (F_LancamentoDetalhePartidaDobrada == this)
        F_LancamentoDetalhePartidaDobrada = nullptr;
}

void TF_LancamentoDetalhePartidaDobrada::formDestroy() {
    // The reference never outlives the form it names.
    if (F_LancamentoDetalhePartidaDobrada == this)
        F_LancamentoDetalhePartidaDobrada = nullptr;
    TCF_LancamentoDetalhePartidaDobrada::formDestroy();
}

void TF_LancamentoDetalhePartidaDobrada::buildQueries() {
    // Only these two queries are members and reused across calls; every other query is built per
    // call as a Statement.
    Q_ContaContabil = formQuery(this, "Q_ContaContabil", costFactsSql());
    Q_InsereItem = formQuery(this, "Q_InsereItem", insertItemsSql());
}

void TF_LancamentoDetalhePartidaDobrada::wireHandlers() {
    NumFilial->onExit = [this] { NumFilialExit(NumFilial); };
    NumFilial->onKeyDown = [this](QKeyEvent* k, bool& h) { NumFilialKeyDown(NumFilial, k, h); };
    b_filial->setOnClick([this] { b_filialClick(b_filial); });
    // wireSide connects each side's exits and origin combo through member pointers, so one routine
    // serves both sides.
    wireSide(m_debit, &Self::NumContaDebitoExit, &Self::NumObjetoDebitoExit,
             &Self::cxComboOrigemDebitoPropertiesChange, &Self::NumCodigoAnaliticoDebitoExit);
    wireSide(m_credit, &Self::NumContaCreditoExit, &Self::NumObjetoCreditoExit,
             &Self::cxComboOrigemCreditoPropertiesChange, &Self::NumCodigoAnaliticoCreditoExit);
    m_debit.accountButton->setOnClick([this] { b_ContaDebitoClick(b_ContaDebito); });
    m_credit.accountButton->setOnClick([this] { b_ContaCreditoClick(b_ContaCredito); });
    m_debit.costObjectButton->setOnClick([this] { b_objetoDebitoClick(b_objetoDebito); });
    m_credit.costObjectButton->setOnClick([this] { b_objetoCreditoClick(b_objetoCredito); });
    m_debit.codeButton->setOnClick([this] { b_AnaliticoDebitoClick(b_AnaliticoDebito); });
    m_credit.codeButton->setOnClick([this] { b_AnaliticoCreditoClick(b_AnaliticoCredito); });
    m_debit.account->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumContaDebitoKeyDown(NumContaDebito, k, h);
    };
    m_credit.account->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumContaCreditoKeyDown(NumContaCredito, k, h);
    };
    m_debit.costObject->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumObjetoDebitoKeyDown(NumObjetoDebito, k, h);
    };
    m_credit.costObject->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumObjetoCreditoKeyDown(NumObjetoCredito, k, h);
    };
    m_debit.code->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumCodigoAnaliticoDebitoKeyDown(NumCodigoAnaliticoDebito, k, h);
    };
    m_credit.code->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumCodigoAnaliticoCreditoKeyDown(NumCodigoAnaliticoCredito, k, h);
    };
    OK1->setOnClick([this] { OK1Click(OK1); });
    Cancela1->setOnClick([this] { Cancela1Click(Cancela1); });
}

void TF_LancamentoDetalhePartidaDobrada::wireSide(Side& s,
                                                  void (Self::*accountExitHandler)(QObject*),
                                                  void (Self::*costObjectExitHandler)(QObject*),
                                                  void (Self::*originChangeHandler)(QObject*),
                                                  void (Self::*codeExitHandler)(QObject*)) {
    TNumEdit* conta = s.account;
    TNumEdit* objeto = s.costObject;
    TNumEdit* codigo = s.code;
    QComboBox* origem = s.origin;
    // Each lambda captures its own control, so the handler receives that control as Sender.
    conta->onExit = [this, accountExitHandler, conta] { (this->*accountExitHandler)(conta); };
    objeto->onExit = [this, costObjectExitHandler, objeto] {
        (this->*costObjectExitHandler)(objeto);
    };
    codigo->onExit = [this, codeExitHandler, codigo] { (this->*codeExitHandler)(codigo); };
    // Any index change of the origin combo, by the user or by code, runs the origin handler;
    // accountExit blocks it while it sets the index itself.
    platform::ui::connectHandler(
        origem, &QComboBox::currentIndexChanged, this,
        [this, originChangeHandler, origem] { (this->*originChangeHandler)(origem); });
}

// --- helpers ------------------------------------------------------------------------------

TF_LancamentoDetalhePartidaDobrada::Side&
TF_LancamentoDetalhePartidaDobrada::side(const QString& type) {
    // Any type other than "D" selects the credit side.
    return type == QLatin1String("D") ? m_debit : m_credit;
}

double TF_LancamentoDetalhePartidaDobrada::accountsCompany() const {
    // Falls back to the header's company until FormShow has resolved the affiliated parent.
    return asNumber(m_accountsCompany.isNull() ? m_session.headerCompany() : m_accountsCompany);
}

void TF_LancamentoDetalhePartidaDobrada::lookup(TNumEdit* edit, const QString& sql,
                                                int defaultField,
                                                const std::function<void()>& exit) {
    setActiveControl(edit);
    word_search_lookup::lookUp(
        sql, defaultField, 3,
        [edit](const QVariant& key) {
            edit->setValue(asNumber(key));
            return true;
        },
        exit);
}

// --- showing and the branch ---------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::FormShow(QObject* Sender) {
    Q_UNUSED(Sender);
    // Without a configuration row there is no unified chart.
    plano_contas_unificado = int(asNumber(GetConfig(QStringLiteral("plano_contas_unificado"))));
    for (QComboBox* combo : {cxComboOrigemDebito, cxComboOrigemCredito})
        combo->setFont(regularFont());

    // The header's company counts as affiliated when a branch row with coligada 1 names it as
    // branch company.
    Statement coligada(affiliatedRowSql());
    coligada->setParam(QStringLiteral("codigo_empresa"), asNumber(m_session.headerCompany()));
    coligada->open();
    const bool afiliada = !coligada->isEmpty();
    if (afiliada) {
        // This overrides the default branch the host preset before showing.
        NumFilial->setValue(
            asNumber(coligada->fieldByName(QStringLiteral("codigo_filial")).value()));
        // An affiliated company's items take the accounts of the company in its affiliated row;
        // any other company uses its own.
        m_accountsCompany = coligada->fieldByName(QStringLiteral("codigo_empresa")).value();
    } else {
        m_accountsCompany = m_session.headerCompany();
    }
    // For an affiliated company the branch field is disabled and its lookup off, so no other
    // branch can be chosen.
    platform::ui::setFieldLocked(NumFilial, afiliada, FieldLock::Disabled);
    b_filial->setEnabled(!afiliada);
    // Shows the name for the preset or affiliated branch.
    NumFilialExit(NumFilial);
}

void TF_LancamentoDetalhePartidaDobrada::NumFilialExit(QObject* Sender) {
    Q_UNUSED(Sender);
    Statement q(branchNameSql());
    // An unknown branch only empties the label; OK is where it is refused.
    q->setParam(QStringLiteral("FILIAL"), NumFilial->Value());
    q->setParam(QStringLiteral("EMPRESA"), asNumber(m_session.headerCompany()));
    q->open();
    lbNomeFilial->setText(
        q->isEmpty() ? QString() : q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
}

// --- accounts and cost objects ------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::NumContaDebitoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    accountExit(m_debit);
}

void TF_LancamentoDetalhePartidaDobrada::NumContaCreditoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    accountExit(m_credit);
}

void TF_LancamentoDetalhePartidaDobrada::accountExit(Side& s) {
    Statement conta(accountSql());
    conta->setParam(QStringLiteral("EMPRESA"), accountsCompany());
    conta->setParam(QStringLiteral("CONTA"), s.account->Value());
    conta->open();
    const bool found = !conta->isEmpty();
    // An unknown account, or one the query rejects, empties the name and leaves origin index 0.
    s.accountName->setText(found ? conta->fieldByName(QStringLiteral("DESCRICAO")).asString()
                                 : QString());
    // In a unified chart the cost-object field is reset from the account's facts each time the
    // account field is left.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(s.account->Value(), s.type);
    // The account's ORIGEM_ANALITICA text maps to a combo index through item_rules; with no
    // account found the index is 0.
    const int origem = found
                           ? item_rules::originForAccount(
                                 conta->fieldByName(QStringLiteral("ORIGEM_ANALITICA")).asString())
                                 .index
                           : 0;
    // Setting the origin is a change of the origin even when the index stays the same.
    {
        const QSignalBlocker quiet(s.origin);
        s.origin->setCurrentIndex(origem);
    }
    // originChange runs here once whether or not the index moved, locking or unlocking the code
    // and refreshing its name.
    originChange(s);
}

void TF_LancamentoDetalhePartidaDobrada::verifica_conta_contabil(double conta,
                                                                 const QString& tipo) {
    Side& s = side(tipo);
    // Closed and reopened so the facts match the current account; the account number is bound as
    // :codigo_empenho, which the query compares with c.conta.
    Q_ContaContabil->close();
    Q_ContaContabil->setParam(QStringLiteral("codigo_empenho"), conta);
    Q_ContaContabil->setParam(QStringLiteral("codigo_empresa"), accountsCompany());
    Q_ContaContabil->open();
    // Without a row every fact is a null QVariant.
    auto fact = [this](const char* name) {
        return Q_ContaContabil->isEmpty()
                   ? QVariant()
                   : Q_ContaContabil->fieldByName(QString::fromUtf8(name)).value();
    };
    const double centroCusto = asNumber(fact("possui_centro_custo"));
    const double objetos = asNumber(fact("possui_objeto_custo"));
    // Three cases: a cost centre with exactly one linked object fills and locks that object; any
    // other cost centre leaves the field and its lookup free; no cost centre clears and locks it.
    // Example: possui_centro_custo 1 and possui_objeto_custo 3 take the second case, and the
    // lookup is then narrowed to the three linked objects.
    if (centroCusto == 1 && objetos == 1) {
        s.costObject->setValue(asNumber(fact("codigo_objeto_custo")));
        s.costObjectName->setText(fact("descricao").toString());
        s.costObjectButton->setEnabled(false);
        platform::ui::setFieldLocked(s.costObject, true, FieldLock::ReadOnly);
    } else if (centroCusto != 0) {
        s.costObjectButton->setEnabled(true);
        platform::ui::setFieldLocked(s.costObject, false, FieldLock::ReadOnly);
    } else {
        s.costObject->clear();
        s.costObjectName->clear();
        s.costObjectButton->setEnabled(false);
        platform::ui::setFieldLocked(s.costObject, true, FieldLock::ReadOnly);
    }
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoDebitoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    costObjectExit(m_debit);
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoCreditoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    costObjectExit(m_credit);
}

void TF_LancamentoDetalhePartidaDobrada::costObjectExit(Side& s) {
    Statement q(costObjectSql());
    q->setParam(QStringLiteral("codigo_objeto_custo"), s.costObject->Value());
    q->open();
    // The name is shown first; an inactive object is then refused against its field, while an
    // unknown one only leaves the name empty.
    s.costObjectName->setText(
        q->isEmpty() ? QString() : q->fieldByName(QStringLiteral("descricao")).asString());
    if (!q->isEmpty() && asNumber(q->fieldByName(QStringLiteral("ativo")).value()) == 0) {
        refusal::refuse(MessageType::Error, QStringLiteral("Objeto de Custo não está Ativo!!"),
                        m_session.captions(), s.costObject);
    }
}

// --- analytic origin and code -------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::cxComboOrigemDebitoPropertiesChange(QObject* Sender) {
    Q_UNUSED(Sender);
    originChange(m_debit);
}

void TF_LancamentoDetalhePartidaDobrada::cxComboOrigemCreditoPropertiesChange(QObject* Sender) {
    Q_UNUSED(Sender);
    originChange(m_credit);
}

void TF_LancamentoDetalhePartidaDobrada::originChange(Side& s) {
    // Index 0 means no analytic origin: the code is locked, its name shows "-" and its value is
    // cleared. Any other index unlocks the code and looks its name up again.
    if (s.origin->currentIndex() > 0) {
        MudaStatus(true, s.type);
    } else {
        MudaStatus(false, s.type);
        s.code->clear();
    }
}

void TF_LancamentoDetalhePartidaDobrada::MudaStatus(bool Status, const QString& Tipo) {
    Side& s = side(Tipo);
    platform::ui::setFieldLocked(s.code, !Status, FieldLock::ReadOnly);
    s.codeButton->setEnabled(Status);
    if (Status)
        codeExit(s);
    else
        s.codeName->setText(QStringLiteral("-"));
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoDebitoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    codeExit(m_debit);
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoCreditoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    codeExit(m_credit);
}

void TF_LancamentoDetalhePartidaDobrada::codeExit(Side& s) {
    // An origin entry with no table has no code names, so the label is emptied.
    const item_rules::AnalyticOrigin& o = item_rules::analyticOrigin(s.origin->currentIndex());
    if (o.table == nullptr) {
        s.codeName->clear();
        return;
    }
    // Reads the origin's name column from its table, with the code as key.
    s.codeName->setText(GetValor(QString::fromUtf8(o.table), QString::fromUtf8(o.nameColumn),
                                 QString::fromUtf8(o.keyColumn), QString(), s.code->Value())
                            .toString());
}

// --- lookups ------------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::b_filialClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // The branch lookup uses the header's company, as branchNameSql does, not the accounts
    // company.
    lookup(NumFilial, branchLookupSql(m_session.headerCompany()), 3,
           [this] { NumFilialExit(NumFilial); });
}

void TF_LancamentoDetalhePartidaDobrada::b_ContaDebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // Accounts are listed from the accounts company, the same one accountExit checks against.
    lookup(NumContaDebito, accountLookupSql(accountsCompany()), 3,
           [this] { NumContaDebitoExit(NumContaDebito); });
}

void TF_LancamentoDetalhePartidaDobrada::b_ContaCreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    lookup(NumContaCredito, accountLookupSql(accountsCompany()), 3,
           [this] { NumContaCreditoExit(NumContaCredito); });
}

void TF_LancamentoDetalhePartidaDobrada::b_objetoDebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // The debit lookup lists only the user's cost objects; the credit lookup lists every active
    // object.
    costObjectLookup(m_debit, true);
}

void TF_LancamentoDetalhePartidaDobrada::b_objetoCreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    costObjectLookup(m_credit, false);
}

void TF_LancamentoDetalhePartidaDobrada::costObjectLookup(Side& s, bool onlyTheUsers) {
    QVariant apportionedAccount;
    // In a unified chart with two or more objects linked to the account, the lookup is narrowed to
    // those; a single linked object is filled in by verifica_conta_contabil when the account has a
    // cost centre.
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(s.account->Value(), s.type);
        if (!Q_ContaContabil->isEmpty() &&
            asNumber(Q_ContaContabil->fieldByName(QStringLiteral("possui_objeto_custo")).value()) >
                1)
            apportionedAccount =
                Q_ContaContabil->fieldByName(QStringLiteral("codigo_conta_contabil")).value();
    }
    const QString sql = onlyTheUsers ? usersCostObjectsSql(GetUsuario(), apportionedAccount)
                                     : allCostObjectsSql(apportionedAccount);
    // The exit captures the Side by reference; m_debit and m_credit are members, so it stays valid
    // while the dialog lives.
    lookup(s.costObject, sql, 2, [this, &s] { costObjectExit(s); });
}

void TF_LancamentoDetalhePartidaDobrada::b_AnaliticoDebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    analyticLookup(m_debit);
}

void TF_LancamentoDetalhePartidaDobrada::b_AnaliticoCreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    analyticLookup(m_credit);
}

void TF_LancamentoDetalhePartidaDobrada::analyticLookup(Side& s) {
    const item_rules::AnalyticOrigin& o = item_rules::analyticOrigin(s.origin->currentIndex());
    // An origin without a table has no lookup.
    if (o.table == nullptr)
        return;
    lookup(s.code, analyticLookupSql(o), 2, [this, &s] { codeExit(s); });
}

// --- keys and menu ------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::NumFilialKeyDown(QObject* Sender, QKeyEvent* Key,
                                                          bool& Handled) {
    Q_UNUSED(Sender);
    // F3 in each field presses that field's lookup button.
    form_parts::pressLookupOnF3(b_filial, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumContaDebitoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                               bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(b_ContaDebito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumContaCreditoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                                bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(b_ContaCredito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoDebitoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                                bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(b_objetoDebito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoCreditoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                                 bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(b_objetoCredito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoDebitoKeyDown(QObject* Sender,
                                                                         QKeyEvent* Key,
                                                                         bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(b_AnaliticoDebito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoCreditoKeyDown(QObject* Sender,
                                                                          QKeyEvent* Key,
                                                                          bool& Handled) {
    Q_UNUSED(Sender);
    form_parts::pressLookupOnF3(b_AnaliticoCredito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::OK1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    // The menu OK and cancel act only while their buttons are enabled.
    SpeedButton2->performClickIfEnabled();
}

void TF_LancamentoDetalhePartidaDobrada::Cancela1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    SpeedButton1->performClickIfEnabled();
}

// --- OK -----------------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::checkSide(Side& s) {
    // A side with account 0 is not checked here nor in checkApportionment; write sends its 0 as it
    // stands.
    if (s.account->Value() == 0)
        return;
    // The same posting-account query as accountExit, against the accounts company.
    Statement conta(accountSql());
    conta->setParam(QStringLiteral("EMPRESA"), accountsCompany());
    conta->setParam(QStringLiteral("CONTA"), s.account->Value());
    conta->open();
    if (conta->isEmpty())
        refusal::refuse(MessageType::Error,
                        QStringLiteral("Conta %1 inexistente nesta empresa !")
                            .arg(QString::fromUtf8(s.lowerName)),
                        m_session.captions(), s.account);
    // The facts that lock the cost object are this row's: a locked field is never demanded.
    if (asNumber(conta->fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).value()) == 1 &&
        s.costObject->Value() == 0)
        refusal::refuse(MessageType::Warning,
                        QStringLiteral("Lançamento %1: Objeto Custo é um campo necessário!")
                            .arg(QString::fromUtf8(s.name)),
                        m_session.captions(), s.costObject);
    // An account with no origin text counts as "." (none), so only a real origin demands the
    // side's combo.
    QString accountOrigin = conta->fieldByName(QStringLiteral("ORIGEM_ANALITICA")).asString();
    if (accountOrigin.isEmpty())
        accountOrigin = QStringLiteral(".");
    // An account with an analytic origin needs its side's origin; the code may stay 0, and the
    // item then carries the origin with no analytic code.
    if (accountOrigin != QLatin1String(".") && s.origin->currentIndex() == 0)
        refusal::refuse(MessageType::Warning,
                        QStringLiteral("Lançamento %1: Código Analítico é um campo necessário!")
                            .arg(QString::fromUtf8(s.name)),
                        m_session.captions(), s.origin);
}

void TF_LancamentoDetalhePartidaDobrada::checkApportionment(Side& s) {
    if (s.account->Value() == 0)
        return;
    // Refreshes Q_ContaContabil for this side and resets the cost-object field by the account's
    // facts, so a single linked object replaces whatever the field held.
    verifica_conta_contabil(s.account->Value(), s.type);
    auto fact = [this](const char* name) {
        return Q_ContaContabil->isEmpty()
                   ? 0.0
                   : asNumber(Q_ContaContabil->fieldByName(QString::fromUtf8(name)).value());
    };
    // One or more linked objects require the chosen object to be one of them. Example: an account
    // linked to objects 10 and 20 with 30 in the field gives no row, and the side is refused.
    if (fact("possui_objeto_custo") >= 1) {
        Statement q(apportionmentSql());
        q->setParam(QStringLiteral("codigo_conta_contabil"), fact("codigo_conta_contabil"));
        q->setParam(QStringLiteral("codigo_objeto_custo"), s.costObject->Value());
        q->open();
        if (q->isEmpty())
            refusal::refuse(
                MessageType::Error,
                QStringLiteral("Lançamento %1: Objeto de Custo não permitido para a conta %2 "
                               "informada ! ")
                    .arg(QString::fromUtf8(s.name), QString::fromUtf8(s.lowerName)),
                m_session.captions(), nullptr);
    }
    // An account without a cost centre sends no object: a leftover value is cleared before write
    // reads it.
    if (fact("possui_centro_custo") == 0 && s.costObject->Value() != 0)
        s.costObject->clear();
}

void TF_LancamentoDetalhePartidaDobrada::write() {
    Query& q = *Q_InsereItem;
    // The insert runs on the header's connection, the one that holds the session's open work.
    q.setDatabase(&m_session.header().database());
    q.setParam(QStringLiteral("codigo_filial"), NumFilial->Value());
    q.setParam(QStringLiteral("conta_debito"), m_debit.account->Value());
    q.setParam(QStringLiteral("conta_credito"), m_credit.account->Value());
    q.setParam(QStringLiteral("codigo_objeto_custo_debito"), m_debit.costObject->Value());
    q.setParam(QStringLiteral("codigo_objeto_custo_credito"), m_credit.costObject->Value());
    // The analytic origins go as combo indices, the numbering item_rules maps account origins to.
    q.setParam(QStringLiteral("origem_analitica_debito"), m_debit.origin->currentIndex());
    q.setParam(QStringLiteral("origem_analitica_credito"), m_credit.origin->currentIndex());
    q.setParam(QStringLiteral("codigo_analitico_debito"), m_debit.code->Value());
    q.setParam(QStringLiteral("codigo_analitico_credito"), m_credit.code->Value());
    q.setParam(QStringLiteral("valor"), NumValor->Value());
    q.setParam(QStringLiteral("id_lancamento_contabil"), asNumber(m_session.headerKey()));
    q.setParam(QStringLiteral("codigo_empresa"), asNumber(m_session.headerCompany()));
    q.setParam(QStringLiteral("complemento_debito"), m_debit.complement->text());
    q.setParam(QStringLiteral("complemento_credito"), m_credit.complement->text());
    // Success commits all open work of the session with the items; a failure undoes only the
    // call (to the savepoint when a transaction was open before), so the host's work stays.
    platform::data::TransactionGuard guard(q.database());
    {
        // The limited lock wait is held only for the call's scope.
        const platform::data::ScopedSetting lockWait = limitSaveLockWait(q.database());
        q.execSql();
    }
    guard.commit();
}

void TF_LancamentoDetalhePartidaDobrada::SpeedButton2Click(QObject* Sender) {
    // The focused field's exit (an inactive cost object, say) refuses before anything is
    // checked or written, not after the items were committed.
    platform::ui::leaveActiveControl(*this);

    // The branch must be an ordinary branch of the company, its affiliated row, or 0 for a company
    // that is no branch company.
    Statement filial(branchCheckSql());
    filial->setParam(QStringLiteral("FILIAL"), NumFilial->Value());
    filial->setParam(QStringLiteral("EMPRESA"), asNumber(m_session.headerCompany()));
    filial->open();
    if (filial->isEmpty())
        refusal::refuse(MessageType::Error, QStringLiteral("Filial inexistente nesta empresa !"),
                        m_session.captions(), NumFilial);
    // Debit first, then credit: each side's account, required cost object and required origin are
    // checked.
    checkSide(m_debit);
    checkSide(m_credit);
    // Apportionment is checked only in a unified chart, after both sides passed their own checks.
    if (plano_contas_unificado == 1) {
        checkApportionment(m_debit);
        checkApportionment(m_credit);
    }
    // A zero or negative value is refused; one value serves the debit and the credit.
    if (NumValor->Value() <= 0)
        refusal::refuse(MessageType::Error, QStringLiteral("O valor deve ser maior que ZERO !"),
                        m_session.captions(), NumValor);

    write();
    // The base's OK runs only after the commit; the host rereads items and totals when the dialog
    // ends with OK.
    TCF_LancamentoDetalhePartidaDobrada::SpeedButton2Click(Sender);
}
