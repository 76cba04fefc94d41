#include "accounting/journal/TF_ItemLancamento.h"

#include "accounting/journal/ItemRules.h"
#include "accounting/journal/JournalEntrySession.h"
#include "accounting/journal/JournalRules.h"
#include "framework/search/WordSearchLookup.h"
#include "framework/shell/FormParts.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "framework/shell/U_ORVIK_accounting.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

using journal_rules::headCompanyOf;
using platform::data::DataSet;
using platform::data::Field;
using platform::data::Query;

TF_ItemLancamento* F_ItemLancamento = nullptr;

namespace {

// The six analytic origins in list order, as an inline view of descricao and origem.
QStringList originRows() {
    QStringList lines;
    for (int i = 0; i < item_rules::kAnalyticOriginCount; ++i) {
        const item_rules::AnalyticOrigin& o = item_rules::analyticOrigin(i);
        lines << QStringLiteral("%1SELECT %2 ordem, %3 descricao, %4 origem")
                     .arg(i == 0 ? QString() : QStringLiteral("UNION ALL "))
                     .arg(i)
                     .arg(platform::data::quoteLiteral(QString::fromUtf8(o.text)),
                          platform::data::quoteLiteral(QString::fromUtf8(o.code)));
    }
    return lines;
}

QStringList originListSql() {
    QStringList s{QStringLiteral("SELECT o.descricao, o.origem FROM (")};
    s << originRows() << QStringLiteral(") o ORDER BY o.ordem");
    return s;
}

QStringList originPointerSql() {
    QStringList s{QStringLiteral("SELECT o.descricao, o.origem FROM (")};
    s << originRows() << QStringLiteral(") o") << QStringLiteral("where o.origem = :p_origem");
    return s;
}

// The apportionment facts of the item's account under the head company of the entry's company;
// codigo_empenho is the account's commitment code, 0 when it has no commitment row.
QStringList accountCostFactsSql() {
    return {
        QStringLiteral("SELECT /*PRG# 4826*/ Tmp.*,"),
        QStringLiteral("o.descricao"),
        QStringLiteral("FROM("),
        QStringLiteral("SELECT COALESCE(e.codigo_empenho, 0) codigo_empenho,"),
        QStringLiteral("c.possui_centro_custo,"),
        QStringLiteral("(SELECT COUNT(1) FROM orvik_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) "
                       "possui_objeto_custo,"),
        QStringLiteral("CASE (SELECT COUNT(1) FROM orvik_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) WHEN 1 THEN"),
        QStringLiteral(
            "(SELECT co.codigo_objeto_custo FROM orvik_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) ELSE NULL END "
                       "codigo_objeto_custo,"),
        QStringLiteral("c.codigo_conta_contabil,"),
        QStringLiteral("c.conta"),
        QStringLiteral("FROM orvik_fis.conta_contabil c"),
        QStringLiteral("LEFT JOIN orvik_ger.empenho e ON e.codigo_empenho = c.conta"),
        QStringLiteral("WHERE c.conta = :conta"),
        QStringLiteral("AND c.codigo_empresa = %1")
            .arg(headCompanyOf(QStringLiteral(":codigo_empresa"))),
        QStringLiteral(")tmp"),
        QStringLiteral("LEFT JOIN orvik_ger.objeto_custo o"),
        QStringLiteral("ON tmp.codigo_objeto_custo = o.codigo_objeto_custo"),
    };
}

// The active account of that number under the entry's company or a company of which it is a
// branch; the head company's own first, since the item is written with that one.
QStringList accountSql() {
    return {
        QStringLiteral(
            "SELECT /*PRG# 4826*/ C.DESCRICAO, C.ORIGEM_ANALITICA, C.ATIVA, "
            "C.PERMITE_LANCAMENTO_ME,  E.CODIGO_EMPENHO FROM ORVIK_FIS.CONTA_CONTABIL C"),
        QStringLiteral("LEFT JOIN ORVIK_GER.EMPENHO E ON C.CONTA = E.CODIGO_EMPENHO"),
        QStringLiteral("WHERE ( (C.CODIGO_EMPRESA = :EMPRESA)"),
        QStringLiteral("OR ( C.CODIGO_EMPRESA IN ( SELECT CODIGO_EMPRESA FROM ORVIK_FIS.FILIAL"),
        QStringLiteral("WHERE CODIGO_EMPRESA_FILIAL = :EMPRESA )  )"),
        QStringLiteral(")"),
        QStringLiteral("AND C.ATIVA = 1"),
        QStringLiteral("AND C.CONTA = :CONTA"),
        QStringLiteral("ORDER BY CASE WHEN C.CODIGO_EMPRESA = %1 THEN 0 ELSE 1 END, "
                       "C.CODIGO_EMPRESA LIMIT 1")
            .arg(headCompanyOf(QStringLiteral(":EMPRESA"))),
    };
}

QStringList affiliatedBranchSql() {
    return {
        QStringLiteral("select /*PRG# 4826*/ codigo_filial from orvik_fis.filial"),
        QStringLiteral("where codigo_empresa_filial = :codigo_empresa"),
        QStringLiteral("and coligada              = 1"),
        QStringLiteral("order by id_filial"),
    };
}

QStringList branchNameSql() {
    return {
        QStringLiteral("SELECT /*PRG# 4826*/ EMPRESA.RAZAO_SOCIAL"),
        QStringLiteral("FROM ORVIK_FIS.FILIAL, ORVIK_FIS.EMPRESA"),
        QStringLiteral("WHERE FILIAL.CODIGO_EMPRESA_FILIAL = EMPRESA.CODIGO_EMPRESA"),
        QStringLiteral("AND FILIAL.CODIGO_FILIAL = :FILIAL"),
        QStringLiteral("AND FILIAL.CODIGO_EMPRESA = :EMPRESA"),
    };
}

QStringList costObjectActiveSql() {
    return {
        QStringLiteral("SELECT /*PRG# 4826*/ ativo from ORVIK_ger.objeto_custo"),
        QStringLiteral("where codigo_objeto_custo = :codigo_objeto_custo"),
    };
}

QStringList exchangeRateSql() {
    return {
        QStringLiteral("SELECT /*PRG# 4826*/ orvik_fin.valor_indice(moeda_estrangeira1,"
                       "date_trunc('day', LOCALTIMESTAMP(0))) cambio"),
        QStringLiteral("FROM orvik.config_orvik"),
    };
}

QString branchLookupSql(const QVariant& empresa) {
    return QStringLiteral(
               "SELECT /*PRG# 4826*/ F.CODIGO_FILIAL \"Filial\", E.CODIGO_EMPRESA \"Empresa\", "
               "E.Razao_Social \"Razão Social\"\n"
               "FROM ORVIK_FIS.FILIAL F, ORVIK_FIS.EMPRESA E\n"
               "WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA\n"
               "AND F.CODIGO_EMPRESA = %1\n"
               "AND F.COLIGADA = 0")
        .arg(numberText(empresa));
}

// possui_filhos is the column the server keeps equal to pkg_conta_contabil.possui_filhos, read
// instead of calling the function once per account of the chart.
QString accountLookupSql(const QVariant& empresa) {
    const QString n = numberText(empresa);
    return QStringLiteral(
               "SELECT /*PRG# 4826*/ CONTA \"Conta\", CLASSIFICACAO \"Classificação\", "
               "DESCRICAO \"Descrição\"\n"
               "FROM ORVIK_FIS.CONTA_CONTABIL\n"
               "WHERE ATIVA = 1\n"
               "AND (CODIGO_EMPRESA = %1 OR CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
               "ORVIK_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = %1))\n"
               "AND possui_filhos = 0\n"
               "ORDER BY CLASSIFICACAO")
        .arg(n);
}

QString costObjectLookupSql(const QString& user, const QVariant& restrictToAccount) {
    const QString who =
        QStringLiteral("lower(F.USERNAME) = lower(%1)").arg(platform::data::quoteLiteral(user));
    QString s =
        QStringLiteral(
            "SELECT * FROM (\n"
            "SELECT /*PRG# 1707*/ O.CODIGO_OBJETO_CUSTO \"Objeto de Custo\", "
            "O.DESCRICAO \"Descrição\"\n"
            "FROM ORVIK_GER.OBJETO_CUSTO O\n"
            "JOIN ORVIK_GER.OBJETO_CUSTO_FUNCIONARIO C "
            "ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            "JOIN ORVIK_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
            "WHERE O.ATIVO = 1 AND %1\n"
            "UNION ALL\n"
            "SELECT /*PRG# 1707*/ O.CODIGO_OBJETO_CUSTO \"Objeto de Custo\", "
            "O.DESCRICAO \"Descrição\"\n"
            "FROM ORVIK_GER.OBJETO_CUSTO O\n"
            "JOIN ORVIK_RH.FUNCIONARIO F ON F.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            "WHERE O.ATIVO = 1 AND %1\n"
            ") T")
            .arg(who);
    if (!restrictToAccount.isNull())
        s +=
            QStringLiteral("\nWHERE EXISTS (SELECT 1 FROM ORVIK_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                           " WHERE CO.CODIGO_OBJETO_CUSTO = T.\"Objeto de Custo\""
                           " AND CO.CODIGO_CONTA_CONTABIL = %1)\n"
                           "ORDER BY \"Objeto de Custo\"")
                .arg(numberText(restrictToAccount));
    return s;
}

QString analyticLookupSql(const item_rules::AnalyticOrigin& o) {
    return QStringLiteral("SELECT %1 \"Código\", %2 \"Descrição\"\nFROM %3\nORDER BY %1")
        .arg(QString::fromUtf8(o.keyColumn), QString::fromUtf8(o.nameColumn),
             QString::fromUtf8(o.table));
}

} // namespace

TF_ItemLancamento::TF_ItemLancamento(QWidget* parent, JournalEntrySession& session)
    : TCF_ItemLancamento(parent)
    , m_session(session) {
    buildQueries();
    bindControls();
    wireHandlers();
    session.setItemEditor(this);
}

TF_ItemLancamento::~TF_ItemLancamento() {
    if (m_session.itemEditor() == this)
        m_session.setItemEditor(nullptr);
    if (F_ItemLancamento == this)
        F_ItemLancamento = nullptr;
}

void TF_ItemLancamento::buildQueries() {
    Q_Origem = formQuery(this, "Q_Origem", originListSql());
    DS_Origem = new platform::data::DataSource(Q_Origem, this);
    DS_Origem->setObjectName(QStringLiteral("DS_Origem"));
    Q_Origem_Ponteiro = formQuery(this, "Q_Origem_Ponteiro", originPointerSql());
    Q_ContaContabil = formQuery(this, "Q_ContaContabil", accountCostFactsSql());
}

void TF_ItemLancamento::bindControls() {
    platform::data::DataSource* items = m_session.DS_Lancamento;
    auto bind = [items](auto* control, const char* field) {
        control->setDataSource(items);
        control->setDataField(QString::fromUtf8(field));
    };
    bind(rgTipo, "Tipo");
    bind(DBEdit2, "Filial");
    bind(DBText2, "Descrição Filial");
    bind(DBEdit3, "Conta");
    bind(DBText3, "Descrição Conta");
    bind(DBEdit1, "Objeto Custo");
    bind(DBText1, "Descrição Objeto Custo");
    bind(cxDBLookupComboBox1, "Origem Analítica");
    cxDBLookupComboBox1->setListSource(DS_Origem);
    cxDBLookupComboBox1->setKeyField(QStringLiteral("ORIGEM"));
    cxDBLookupComboBox1->setListField(QStringLiteral("DESCRICAO"));
    bind(DBEdit4, "Código Analítico");
    bind(DBEdit8, "Complemento");
    bind(DBEdit5, "Valor");
    bind(DBEdit6, "Moeda Estrangeira");
    bind(TervokDBDateTimeEdit1, "Data Câmbio");
    bind(DBEdit7, "Valor Câmbio");
    bind(DBEdit9, "Valor");
}

void TF_ItemLancamento::wireHandlers() {
    DBEdit1->onExit = [this] { DBEdit1Exit(); };
    DBEdit2->onExit = [this] { DBEdit2Exit(); };
    DBEdit3->onExit = [this] { DBEdit3Exit(); };
    DBEdit4->onExit = [this] { DBEdit4Exit(); };
    DBEdit6->onExit = [this] { DBEdit6Exit(); };
    DBEdit7->onExit = [this] { DBEdit7Exit(); };
    DBEdit1->onKeyDown = [this](QKeyEvent* k, bool& h) { DBEdit1KeyDown(k, h); };
    DBEdit2->onKeyDown = [this](QKeyEvent* k, bool& h) { DBEdit2KeyDown(k, h); };
    DBEdit3->onKeyDown = [this](QKeyEvent* k, bool& h) { DBEdit3KeyDown(k, h); };
    DBEdit4->onKeyDown = [this](QKeyEvent* k, bool& h) { DBEdit4KeyDown(k, h); };
    SpeedButton1->setOnClick([this] { SpeedButton1Click(); });
    SpeedButton2->setOnClick([this] { SpeedButton2Click(); });
    SpeedButton3->setOnClick([this] { SpeedButton3Click(); });
    SpeedButton8->setOnClick([this] { SpeedButton8Click(); });
    cxDBLookupComboBox1->onChange = [this] { cxDBLookupComboBox1PropertiesChange(); };
}

// --- helpers ------------------------------------------------------------------------------

bool TF_ItemLancamento::editing() const {
    const DataSet::State s = m_session.Q_Lancamento->state();
    return s == DataSet::State::Edit || s == DataSet::State::Insert;
}

Field& TF_ItemLancamento::item(const char* name) const {
    return m_session.Q_Lancamento->fieldByName(QString::fromUtf8(name));
}

QVariant TF_ItemLancamento::entryCompany() const {
    return m_session.headerCompany();
}

int TF_ItemLancamento::originIndex() const {
    return item_rules::originOfCode(item("Origem Analítica").asString()).index;
}

QString TF_ItemLancamento::analyticCodeName() const {
    const item_rules::AnalyticOrigin& o = item_rules::analyticOrigin(originIndex());
    if (o.table == nullptr)
        return QString();
    return GetValor(QString::fromUtf8(o.table), QString::fromUtf8(o.nameColumn),
                    QString::fromUtf8(o.keyColumn), QString(),
                    asNumber(item("Código Analítico").value()))
        .toString();
}

void TF_ItemLancamento::lookUp(const QString& sql, int defaultField, const char* field,
                               void (TF_ItemLancamento::*exit)()) {
    word_search_lookup::lookUp(
        sql, defaultField, 3,
        [this, field](const QVariant& key) {
            if (!editing())
                return false;
            item(field).setValue(key);
            return true;
        },
        [this, exit] { (this->*exit)(); });
}

// --- calls of the item records ------------------------------------------------------------

void TF_ItemLancamento::DBEdit2Exit() {
    if (!editing())
        return;
    Statement q(branchNameSql());
    q->setParam(QStringLiteral("FILIAL"), asNumber(item("Filial").value()));
    q->setParam(QStringLiteral("EMPRESA"), asNumber(entryCompany()));
    q->open();
    item("Descrição Filial")
        .setValue(q->isEmpty() ? QString()
                               : q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
}

ItemEditorCalls::AccountFacts TF_ItemLancamento::verifica_conta_contabil(double codigoEmpenho) {
    // The account is the item's own: its commitment code, when it has one, is its number, and
    // an account without one still has its cost-object facts.
    Q_UNUSED(codigoEmpenho);
    Q_ContaContabil->close();
    Q_ContaContabil->setParam(QStringLiteral("conta"), item("Conta").value());
    Q_ContaContabil->setParam(QStringLiteral("codigo_empresa"), asNumber(entryCompany()));
    Q_ContaContabil->open();

    AccountFacts facts;
    facts.found = !Q_ContaContabil->isEmpty();
    auto fact = [this](const char* name) {
        return Q_ContaContabil->fieldByName(QString::fromUtf8(name)).value();
    };
    if (facts.found) {
        facts.possui_centro_custo = fact("possui_centro_custo");
        facts.possui_objeto_custo = fact("possui_objeto_custo");
        facts.codigo_conta_contabil = fact("codigo_conta_contabil");
    }
    const double centroCusto = asNumber(facts.possui_centro_custo);
    const double objetos = asNumber(facts.possui_objeto_custo);
    using platform::ui::FieldLock;
    if (centroCusto == 1 && objetos == 1) {
        if (editing()) {
            item("Objeto Custo").setValue(fact("codigo_objeto_custo"));
            item("Descrição Objeto Custo").setValue(fact("descricao"));
        }
        SpeedButton8->setEnabled(false);
        platform::ui::setFieldLocked(DBEdit1, true, FieldLock::ReadOnly);
    } else if (centroCusto != 0) {
        SpeedButton8->setEnabled(true);
        platform::ui::setFieldLocked(DBEdit1, false, FieldLock::ReadOnly);
    } else {
        if (editing()) {
            item("Objeto Custo").clear();
            item("Descrição Objeto Custo").clear();
        }
        SpeedButton8->setEnabled(false);
        platform::ui::setFieldLocked(DBEdit1, true, FieldLock::ReadOnly);
    }
    return facts;
}

void TF_ItemLancamento::focusExchangeDate() {
    if (TervokDBDateTimeEdit1->isVisible())
        setActiveControl(TervokDBDateTimeEdit1);
}

void TF_ItemLancamento::focusAccount() {
    setActiveControl(DBEdit3);
}

// --- opening ------------------------------------------------------------------------------

void TF_ItemLancamento::FormShow(QObject* Sender) {
    TCF_ItemLancamento::FormShow(Sender);
    OnCommit = [this](bool deleting) { AtualizaDiferenca(deleting); };
    Q_Origem->close();
    Q_Origem->open();
    MudaStatusAnalitico(item("Origem Analítica").asString() != QLatin1String("."));

    const int origem =
        int(asNumber(m_session.header().fieldByName(QStringLiteral("Origem")).value()));
    const bool alteravel = m_session.mayAlter(origem);
    B_Novo->setEnabled(alteravel);
    Novo1->setEnabled(alteravel);
    B_Grava->setEnabled(alteravel);
    Grava1->setEnabled(alteravel);

    // Without a configuration row there is no unified chart.
    plano_contas_unificado = int(asNumber(GetConfig(QStringLiteral("plano_contas_unificado"))));

    const DataSet::State state = m_session.Q_Lancamento->state();
    if (state == DataSet::State::Edit && plano_contas_unificado == 1 && !item("Conta").isNull()) {
        Statement conta(accountSql());
        conta->setParam(QStringLiteral("EMPRESA"), asNumber(entryCompany()));
        conta->setParam(QStringLiteral("CONTA"), asNumber(item("Conta").value()));
        conta->open();
        m_codigoEmpenho =
            conta->isEmpty()
                ? 0
                : asNumber(conta->fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
        verifica_conta_contabil(m_codigoEmpenho);
    }

    Statement coligada(affiliatedBranchSql());
    coligada->setParam(QStringLiteral("codigo_empresa"), asNumber(m_session.choice().company));
    coligada->open();
    const bool afiliada = !coligada->isEmpty();
    if (afiliada && state == DataSet::State::Insert)
        item("Filial").setValue(coligada->fieldByName(QStringLiteral("codigo_filial")).value());
    platform::ui::setFieldLocked(DBEdit2, afiliada);
    SpeedButton1->setEnabled(!afiliada);

    ExibeCampoValor(int(asNumber(item("Permite Lançamento ME").value())));
}

void TF_ItemLancamento::ExibeCampoValor(int vPermiteLancamentoME) {
    const bool estrangeira = vPermiteLancamentoME == 1;
    GroupBox1->setVisible(estrangeira);
    PanelValorNacional->setVisible(!estrangeira);
}

void TF_ItemLancamento::AtualizaDiferenca(bool deleting) {
    Q_UNUSED(deleting);
    m_session.reopenTotals();
}

void TF_ItemLancamento::MudaStatusAnalitico(bool open) {
    platform::ui::setFieldLocked(DBEdit4, !open, platform::ui::FieldLock::ReadOnly);
    SpeedButton3->setEnabled(open);
    Label11->setText(open ? analyticCodeName() : QString());
}

// --- exits --------------------------------------------------------------------------------

void TF_ItemLancamento::DBEdit1Exit() {
    if (!editing())
        return;
    item("Descrição Objeto Custo")
        .setValue(GetValor(QStringLiteral("orvik_ger.objeto_custo"), QStringLiteral("descricao"),
                           QStringLiteral("codigo_objeto_custo"), QString(),
                           asNumber(item("Objeto Custo").value())));
    if (DBEdit1->text().trimmed().isEmpty())
        return;
    Statement q(costObjectActiveSql());
    // The field holds what was typed, as a number: it refuses any other text.
    q->setParam(QStringLiteral("codigo_objeto_custo"), item("Objeto Custo").value());
    q->open();
    if (q->isEmpty() || asNumber(q->fieldByName(QStringLiteral("ativo")).value()) == 0) {
        refusal::refuse(platform::ui::MessageType::Warning,
                        QStringLiteral("Objeto de Custo não está Ativo!!"), siLang_F_DetailGrid5,
                        DBEdit1);
    }
}

void TF_ItemLancamento::DBEdit3Exit() {
    if (!editing())
        return;
    Statement conta(accountSql());
    conta->setParam(QStringLiteral("EMPRESA"), asNumber(entryCompany()));
    conta->setParam(QStringLiteral("CONTA"), asNumber(item("Conta").value()));
    conta->open();
    const bool found = !conta->isEmpty();
    auto column = [&](const char* name) {
        return found ? conta->fieldByName(QString::fromUtf8(name)).value() : QVariant();
    };
    m_codigoEmpenho = asNumber(column("CODIGO_EMPENHO"));
    item("Descrição Conta").setValue(column("DESCRICAO"));
    item("Permite Lançamento ME").setValue(column("PERMITE_LANCAMENTO_ME"));
    ExibeCampoValor(int(asNumber(column("PERMITE_LANCAMENTO_ME"))));
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(m_codigoEmpenho);
    const item_rules::AnalyticOrigin& origem =
        item_rules::originForAccount(column("ORIGEM_ANALITICA").toString());
    item("Origem Analítica").setValue(QString::fromUtf8(origem.code));
    cxDBLookupComboBox1PropertiesChange();
}

void TF_ItemLancamento::DBEdit4Exit() {
    Label11->setText(analyticCodeName());
}

void TF_ItemLancamento::DBEdit6Exit() {
    if (!editing() || asNumber(item("Moeda Estrangeira").value()) == 0)
        return;
    Statement q(exchangeRateSql());
    q->open();
    if (q->isEmpty())
        return;
    item("Data Câmbio").setValue(QDateTime(GetDataServidor().date(), QTime(0, 0)));
    item("Valor Câmbio").setValue(asNumber(q->fieldByName(QStringLiteral("cambio")).value()));
}

void TF_ItemLancamento::DBEdit7Exit() {
    const double moeda = asNumber(item("Moeda Estrangeira").value());
    if (!editing() || moeda == 0)
        return;
    // The amount in national currency is written in cents, as the ledger keeps it.
    item("Valor").setValue(
        item_rules::roundToCents(moeda * asNumber(item("Valor Câmbio").value())));
}

// --- keys ---------------------------------------------------------------------------------

void TF_ItemLancamento::DBEdit1KeyDown(QKeyEvent* Key, bool& Handled) {
    form_parts::pressLookupOnF3(SpeedButton8, Key, Handled);
}

void TF_ItemLancamento::DBEdit2KeyDown(QKeyEvent* Key, bool& Handled) {
    if (Key->key() == Qt::Key_F3) {
        SpeedButton1->performClick();
        Handled = true;
    }
}

void TF_ItemLancamento::DBEdit3KeyDown(QKeyEvent* Key, bool& Handled) {
    if (Key->key() == Qt::Key_F3) {
        SpeedButton2->performClick();
        Handled = true;
    }
}

void TF_ItemLancamento::DBEdit4KeyDown(QKeyEvent* Key, bool& Handled) {
    form_parts::pressLookupOnF3(SpeedButton3, Key, Handled);
}

// --- lookups ------------------------------------------------------------------------------

void TF_ItemLancamento::SpeedButton1Click() {
    if (!editing())
        return;
    setActiveControl(DBEdit2);
    lookUp(branchLookupSql(entryCompany()), 3, "Filial", &TF_ItemLancamento::DBEdit2Exit);
}

void TF_ItemLancamento::SpeedButton2Click() {
    if (!editing())
        return;
    setActiveControl(DBEdit3);
    lookUp(accountLookupSql(entryCompany()), 3, "Conta", &TF_ItemLancamento::DBEdit3Exit);
}

void TF_ItemLancamento::SpeedButton3Click() {
    if (!editing())
        return;
    setActiveControl(DBEdit4);
    const item_rules::AnalyticOrigin& o = item_rules::analyticOrigin(originIndex());
    if (o.table == nullptr)
        return;
    // The analytic codes are numbers, so the key goes to the item as the number it is.
    lookUp(analyticLookupSql(o), 2, "Código Analítico", &TF_ItemLancamento::DBEdit4Exit);
}

void TF_ItemLancamento::SpeedButton8Click() {
    if (!editing())
        return;
    setActiveControl(DBEdit1);
    QVariant apportionedAccount;
    if (plano_contas_unificado == 1) {
        const AccountFacts facts = verifica_conta_contabil(m_codigoEmpenho);
        if (facts.found && asNumber(facts.possui_objeto_custo) > 1)
            apportionedAccount = facts.codigo_conta_contabil;
    }
    lookUp(costObjectLookupSql(GetUsuario(), apportionedAccount), 2, "Objeto Custo",
           &TF_ItemLancamento::DBEdit1Exit);
}

void TF_ItemLancamento::cxDBLookupComboBox1PropertiesChange() {
    if (!editing())
        return;
    if (originIndex() == 0) {
        MudaStatusAnalitico(false);
        item("Código Analítico").clear();
    } else {
        MudaStatusAnalitico(true);
    }
}
