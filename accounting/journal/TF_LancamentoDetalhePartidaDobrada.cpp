#include "accounting/journal/TF_LancamentoDetalhePartidaDobrada.h"

#include "accounting/journal/ItemRules.h"
#include "accounting/journal/TF_Lancamento.h"
#include "framework/forms/TNumEdit.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/LeaveActiveControl.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <cmath>

using platform::data::Query;
using platform::ui::FieldLock;
using platform::ui::MessageType;
using platform::ui::SpeedButton;

TF_LancamentoDetalhePartidaDobrada* F_LancamentoDetalhePartidaDobrada = nullptr;

using Self = TF_LancamentoDetalhePartidaDobrada;

namespace {

// A statement object of a handler: on "Data_Base", released when the handler returns.
struct Statement {
    explicit Statement(const QStringList& lines) {
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(lines);
    }
    Query* operator->() { return &query; }
    Query query;
};

double asNumber(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

// Company numbers and account keys are written into the lookups' text as whole numbers.
QString numberText(const QVariant& v) {
    return QString::number(qint64(std::llround(asNumber(v))));
}

template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QLabel* describedLabel(QWidget* parent, const char* name) {
    auto* label = named(new QLabel(QStringLiteral("-"), parent), name);
    label->setFont(platform::ui::look::boldFont());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, platform::ui::look::navy());
    label->setPalette(p);
    return label;
}

SpeedButton* lookupButton(QWidget* parent, const char* name, const char* hint) {
    auto* b = new SpeedButton(QString::fromUtf8(name), QString(), QString::fromUtf8(hint), parent);
    b->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Find));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TNumEdit* numEdit(QWidget* parent, const char* name, int decimals) {
    auto* e = named(new TNumEdit(parent), name);
    e->setDecimals(decimals);
    e->setShowSeparator(decimals > 0);
    return e;
}

// The regular text inside the bold group boxes: the weight is set outright, since a font that
// leaves it unset inherits the group's bold.
QFont regularFont() {
    QFont f = platform::ui::look::standardFont();
    f.setBold(false);
    return f;
}

bool isF3(const QKeyEvent* key) {
    return key->key() == Qt::Key_F3;
}

// The affiliated row of the header's company: its own branch number and the parent company
// whose accounts its items take.
QStringList affiliatedRowSql() {
    return {
        QStringLiteral(
            " select /*PRG# 4826*/ codigo_filial, codigo_empresa from orvik_fis.filial "),
        QStringLiteral("  where codigo_empresa_filial = :codigo_empresa "),
        QStringLiteral("    and coligada              = 1 "),
        QStringLiteral("  order by id_filial "),
    };
}

QStringList branchNameHalves(bool checkSpacing) {
    const QStringList head = {
        QStringLiteral("SELECT /*PRG# 8154*/ EMPRESA.RAZAO_SOCIAL"),
        QStringLiteral("  FROM ORVIK_FIS.FILIAL, ORVIK_FIS.EMPRESA"),
        QStringLiteral(" WHERE FILIAL.CODIGO_EMPRESA_FILIAL = EMPRESA.CODIGO_EMPRESA"),
        QStringLiteral("   AND FILIAL.CODIGO_FILIAL         = :FILIAL"),
    };
    QStringList s = head;
    s << QStringLiteral("   AND FILIAL.CODIGO_EMPRESA        = :EMPRESA")
      << QStringLiteral("   AND FILIAL.COLIGADA              = 0 ")
      << (checkSpacing ? QStringLiteral(" UNION ALL ") : QStringLiteral("  UNION ALL "));
    s << head << QStringLiteral("   AND FILIAL.CODIGO_EMPRESA_FILIAL = :EMPRESA")
      << QStringLiteral("   AND FILIAL.COLIGADA              = 1 ");
    return s;
}

QStringList branchNameSql() {
    return branchNameHalves(false);
}

// Also branch 0 of a company that is nobody's branch or affiliate, as the write accepts it.
QStringList branchCheckSql() {
    QStringList s = branchNameHalves(true);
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
    return {
        QStringLiteral("SELECT /*PRG# 8154*/ descricao, ativo from ORVIK_ger.objeto_custo "),
        QStringLiteral("where codigo_objeto_custo = :codigo_objeto_custo "),
    };
}

QStringList apportionmentSql() {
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
QString accountLookupSql(double empresaDasContas) {
    return QStringLiteral("SELECT /*PRG# 8154*/ CONTA \"Conta\", CLASSIFICACAO \"Classificação\", "
                          "DESCRICAO \"Descrição\" FROM ORVIK_FIS.CONTA_CONTABIL\n"
                          " WHERE ATIVA = 1\n"
                          "   AND CODIGO_EMPRESA = %1\n"
                          "   AND possui_filhos = 0\n"
                          " ORDER BY CLASSIFICACAO")
        .arg(numberText(empresaDasContas));
}

QString usersCostObjectsSql(const QString& user, const QVariant& apportionedAccount) {
    const QString who =
        QStringLiteral("lower(F.USERNAME) = lower(%1)").arg(platform::data::quoteLiteral(user));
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
    if (!apportionedAccount.isNull())
        s += QStringLiteral("\nAND exists (select 1 from orvik_fis.conta_contabil_objeto_custo co"
                            " where co.codigo_objeto_custo = t.codigo_objeto_custo"
                            " and co.codigo_conta_contabil = %1) ORDER BY \"Código\"")
                 .arg(numberText(apportionedAccount));
    return s;
}

QString analyticLookupSql(const ItemRules::AnalyticOrigin& o) {
    return QStringLiteral("SELECT /*PRG# 8154*/ %1 \"Código\" , %2 \"Descrição\" FROM %3 "
                          "ORDER BY %1")
        .arg(QString::fromUtf8(o.keyColumn), QString::fromUtf8(o.nameColumn),
             QString::fromUtf8(o.table));
}

} // namespace

TF_LancamentoDetalhePartidaDobrada::TF_LancamentoDetalhePartidaDobrada(QWidget* parent,
                                                                       TF_Lancamento& browser)
    : TFilter5(parent)
    , m_browser(browser) {
    setObjectName(QStringLiteral("F_LancamentoDetalhePartidaDobrada"));
    setWindowTitle(QStringLiteral("Lançamento Itens - Partida Dobrada"));
    setClientSize(714, 496);
    setScreenCentered(true);
    buildLayout();
    buildQueries();
    wireHandlers();
}

TF_LancamentoDetalhePartidaDobrada::~TF_LancamentoDetalhePartidaDobrada() {
    if (F_LancamentoDetalhePartidaDobrada == this)
        F_LancamentoDetalhePartidaDobrada = nullptr;
}

void TF_LancamentoDetalhePartidaDobrada::formDestroy() {
    // The reference never outlives the form it names.
    if (F_LancamentoDetalhePartidaDobrada == this)
        F_LancamentoDetalhePartidaDobrada = nullptr;
    TFilter5::formDestroy();
}

// --- layout -------------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::buildLayout() {
    auto* branch = new QHBoxLayout();
    branch->addWidget(new QLabel(QStringLiteral("Filial"), this));
    NumFilial = numEdit(this, "NumFilial", 0);
    b_filial = lookupButton(this, "b_filial", "Pesquisar Filial");
    lbNomeFilial = describedLabel(this, "lbNomeFilial");
    branch->addWidget(NumFilial);
    branch->addWidget(b_filial);
    branch->addWidget(lbNomeFilial, 1);
    clientLayout()->addLayout(branch);

    m_debito = Side{QStringLiteral("D"), "Débito", "débito"};
    m_credito = Side{QStringLiteral("C"), "Crédito", "crédito"};
    GroupDebito = buildSide("Débito", "Debito", m_debito);
    GroupCredito = buildSide("Crédito", "Credito", m_credito);
    NumContaDebito = m_debito.conta;
    b_ContaDebito = m_debito.bConta;
    lbNomeContaDebito = m_debito.lbConta;
    NumObjetoDebito = m_debito.objeto;
    b_objetoDebito = m_debito.bObjeto;
    lbDescricaoObjetoDebito = m_debito.lbObjeto;
    cxComboOrigemDebito = m_debito.origem;
    NumCodigoAnaliticoDebito = m_debito.codigo;
    b_AnaliticoDebito = m_debito.bAnalitico;
    lbDescricaoAnaliticoDebito = m_debito.lbAnalitico;
    EditComplementoDebito = m_debito.complemento;
    NumContaCredito = m_credito.conta;
    b_ContaCredito = m_credito.bConta;
    lbNomeContaCredito = m_credito.lbConta;
    NumObjetoCredito = m_credito.objeto;
    b_objetoCredito = m_credito.bObjeto;
    lbDescricaoObjetoCredito = m_credito.lbObjeto;
    cxComboOrigemCredito = m_credito.origem;
    NumCodigoAnaliticoCredito = m_credito.codigo;
    b_AnaliticoCredito = m_credito.bAnalitico;
    lbDescricaoAnaliticoCredito = m_credito.lbAnalitico;
    EditComplementoCredito = m_credito.complemento;
    clientLayout()->addWidget(GroupDebito);
    clientLayout()->addWidget(GroupCredito);

    auto* value = new QHBoxLayout();
    value->addWidget(new QLabel(QStringLiteral("Valor"), this));
    NumValor = numEdit(this, "NumValor", 2);
    value->addWidget(NumValor);
    value->addStretch(1);
    clientLayout()->addLayout(value);
    clientLayout()->addStretch(1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    OK1 = new platform::ui::MenuItem(QStringLiteral("OK1"), QStringLiteral("&OK"),
                                     QKeySequence(Qt::CTRL | Qt::Key_S), PopupMenu1);
    Cancela1 = new platform::ui::MenuItem(QStringLiteral("Cancela1"), QStringLiteral("&Cancela"),
                                          QKeySequence(Qt::Key_Escape), PopupMenu1);
    PopupMenu1->addAction(OK1);
    PopupMenu1->addAction(Cancela1);
    setPopupMenu(PopupMenu1);

    QWidget* order[] = {NumFilial,        m_debito.conta,        m_debito.objeto,
                        m_debito.origem,  m_debito.codigo,       m_debito.complemento,
                        m_credito.conta,  m_credito.objeto,      m_credito.origem,
                        m_credito.codigo, m_credito.complemento, NumValor};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QGroupBox* TF_LancamentoDetalhePartidaDobrada::buildSide(const char* caption, const char* suffix,
                                                         Side& s) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), this);
    box->setObjectName(QStringLiteral("Group") + QString::fromUtf8(suffix));
    box->setFont(platform::ui::look::boldFont());
    auto* grid = new QGridLayout(box);
    const QString sfx = QString::fromUtf8(suffix);
    auto name = [&](const char* prefix) { return (QString::fromUtf8(prefix) + sfx).toUtf8(); };
    int row = 0;
    auto addRow = [&](const char* label, QWidget* edit, QWidget* button, QWidget* description) {
        auto* l = new QLabel(QString::fromUtf8(label), box);
        l->setFont(regularFont());
        edit->setFont(regularFont());
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        if (button != nullptr)
            grid->addWidget(button, row, 2);
        if (description != nullptr)
            grid->addWidget(description, row, 3);
        ++row;
    };
    s.conta = numEdit(box, name("NumConta").constData(), 0);
    s.bConta = lookupButton(box, name("b_Conta").constData(), "Pesquisar Conta");
    s.lbConta = describedLabel(box, name("lbNomeConta").constData());
    addRow("Conta", s.conta, s.bConta, s.lbConta);
    s.objeto = numEdit(box, name("NumObjeto").constData(), 0);
    s.bObjeto = lookupButton(box, name("b_objeto").constData(), "Pesquisar Objeto Custo");
    s.lbObjeto = describedLabel(box, name("lbDescricaoObjeto").constData());
    addRow("Objeto Custo", s.objeto, s.bObjeto, s.lbObjeto);
    s.origem = named(new QComboBox(box), name("cxComboOrigem").constData());
    for (int i = 0; i < ItemRules::kAnalyticOriginCount; ++i)
        s.origem->addItem(QString::fromUtf8(ItemRules::analyticOrigin(i).text));
    s.origem->setEditable(false);
    s.origem->setCurrentIndex(0);
    s.origem->setFixedWidth(219);
    addRow("Origem Analítica", s.origem, nullptr, nullptr);
    s.codigo = numEdit(box, name("NumCodigoAnalitico").constData(), 0);
    s.bAnalitico = lookupButton(box, name("b_Analitico").constData(), "");
    s.bAnalitico->setHint(QString());
    s.lbAnalitico = describedLabel(box, name("lbDescricaoAnalitico").constData());
    addRow("Código Analítico", s.codigo, s.bAnalitico, s.lbAnalitico);
    s.complemento = named(new QLineEdit(box), name("EditComplemento").constData());
    s.complemento->setFixedWidth(416);
    addRow("Complemento", s.complemento, nullptr, nullptr);
    grid->setColumnStretch(3, 1);

    // The analytic code opens only with an origin.
    platform::ui::setFieldLocked(s.codigo, true, FieldLock::ReadOnly);
    s.bAnalitico->setEnabled(false);
    return box;
}

void TF_LancamentoDetalhePartidaDobrada::buildQueries() {
    auto query = [this](const char* name, const QStringList& sql) {
        auto* q = new Query(this);
        q->setObjectName(QString::fromUtf8(name));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->setSql(sql);
        return q;
    };
    Q_ContaContabil = query("Q_ContaContabil", costFactsSql());
    Q_InsereItem = query("Q_InsereItem", insertItemsSql());
}

void TF_LancamentoDetalhePartidaDobrada::wireHandlers() {
    NumFilial->onExit = [this] { NumFilialExit(NumFilial); };
    NumFilial->onKeyDown = [this](QKeyEvent* k, bool& h) { NumFilialKeyDown(NumFilial, k, h); };
    b_filial->setOnClick([this] { b_filialClick(b_filial); });
    wireSide(m_debito, &Self::NumContaDebitoExit, &Self::NumObjetoDebitoExit,
             &Self::cxComboOrigemDebitoPropertiesChange, &Self::NumCodigoAnaliticoDebitoExit);
    wireSide(m_credito, &Self::NumContaCreditoExit, &Self::NumObjetoCreditoExit,
             &Self::cxComboOrigemCreditoPropertiesChange, &Self::NumCodigoAnaliticoCreditoExit);
    m_debito.bConta->setOnClick([this] { b_ContaDebitoClick(b_ContaDebito); });
    m_credito.bConta->setOnClick([this] { b_ContaCreditoClick(b_ContaCredito); });
    m_debito.bObjeto->setOnClick([this] { b_objetoDebitoClick(b_objetoDebito); });
    m_credito.bObjeto->setOnClick([this] { b_objetoCreditoClick(b_objetoCredito); });
    m_debito.bAnalitico->setOnClick([this] { b_AnaliticoDebitoClick(b_AnaliticoDebito); });
    m_credito.bAnalitico->setOnClick([this] { b_AnaliticoCreditoClick(b_AnaliticoCredito); });
    m_debito.conta->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumContaDebitoKeyDown(NumContaDebito, k, h);
    };
    m_credito.conta->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumContaCreditoKeyDown(NumContaCredito, k, h);
    };
    m_debito.objeto->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumObjetoDebitoKeyDown(NumObjetoDebito, k, h);
    };
    m_credito.objeto->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumObjetoCreditoKeyDown(NumObjetoCredito, k, h);
    };
    m_debito.codigo->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumCodigoAnaliticoDebitoKeyDown(NumCodigoAnaliticoDebito, k, h);
    };
    m_credito.codigo->onKeyDown = [this](QKeyEvent* k, bool& h) {
        NumCodigoAnaliticoCreditoKeyDown(NumCodigoAnaliticoCredito, k, h);
    };
    OK1->setOnClick([this] { OK1Click(OK1); });
    Cancela1->setOnClick([this] { Cancela1Click(Cancela1); });
}

void TF_LancamentoDetalhePartidaDobrada::wireSide(Side& s,
                                                  void (Self::*handlerContaExit)(QObject*),
                                                  void (Self::*handlerObjetoExit)(QObject*),
                                                  void (Self::*handlerOrigemChange)(QObject*),
                                                  void (Self::*handlerCodigoExit)(QObject*)) {
    TNumEdit* conta = s.conta;
    TNumEdit* objeto = s.objeto;
    TNumEdit* codigo = s.codigo;
    QComboBox* origem = s.origem;
    conta->onExit = [this, handlerContaExit, conta] { (this->*handlerContaExit)(conta); };
    objeto->onExit = [this, handlerObjetoExit, objeto] { (this->*handlerObjetoExit)(objeto); };
    codigo->onExit = [this, handlerCodigoExit, codigo] { (this->*handlerCodigoExit)(codigo); };
    platform::ui::connectHandler(
        origem, &QComboBox::currentIndexChanged, this,
        [this, handlerOrigemChange, origem] { (this->*handlerOrigemChange)(origem); });
}

// --- helpers ------------------------------------------------------------------------------

TF_LancamentoDetalhePartidaDobrada::Side&
TF_LancamentoDetalhePartidaDobrada::side(const QString& tipo) {
    return tipo == QLatin1String("D") ? m_debito : m_credito;
}

QVariant TF_LancamentoDetalhePartidaDobrada::empresa() const {
    return m_browser.MainTable->fieldByName(QStringLiteral("Código Empresa")).value();
}

QVariant TF_LancamentoDetalhePartidaDobrada::idLancamento() const {
    return m_browser.MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value();
}

double TF_LancamentoDetalhePartidaDobrada::empresaDasContas() const {
    return asNumber(m_empresaDasContas.isNull() ? empresa() : m_empresaDasContas);
}

void TF_LancamentoDetalhePartidaDobrada::lookup(TNumEdit* edit, const QString& sql,
                                                int defaultField,
                                                const std::function<void()>& exit) {
    setActiveControl(edit);
    const QVariant chosen =
        F_PesquisaGlobal5->Open(sql, 1, defaultField, 3, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    edit->setValue(asNumber(chosen));
    exit();
}

void TF_LancamentoDetalhePartidaDobrada::f3(SpeedButton* button, QKeyEvent* key, bool& handled) {
    if (isF3(key))
        handled = button->performClickIfEnabled() || handled;
}

// --- showing and the branch ---------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::FormShow(QObject* Sender) {
    Q_UNUSED(Sender);
    // Without a configuration row there is no unified chart.
    plano_contas_unificado = int(asNumber(GetConfig(QStringLiteral("plano_contas_unificado"))));
    for (QComboBox* combo : {cxComboOrigemDebito, cxComboOrigemCredito})
        combo->setFont(regularFont());

    Statement coligada(affiliatedRowSql());
    coligada->setParam(QStringLiteral("codigo_empresa"), asNumber(empresa()));
    coligada->open();
    const bool afiliada = !coligada->isEmpty();
    if (afiliada) {
        NumFilial->setValue(
            asNumber(coligada->fieldByName(QStringLiteral("codigo_filial")).value()));
        m_empresaDasContas = coligada->fieldByName(QStringLiteral("codigo_empresa")).value();
    } else {
        m_empresaDasContas = empresa();
    }
    platform::ui::setFieldLocked(NumFilial, afiliada, FieldLock::Disabled);
    b_filial->setEnabled(!afiliada);
    NumFilialExit(NumFilial);
}

void TF_LancamentoDetalhePartidaDobrada::NumFilialExit(QObject* Sender) {
    Q_UNUSED(Sender);
    Statement q(branchNameSql());
    q->setParam(QStringLiteral("FILIAL"), NumFilial->Value());
    q->setParam(QStringLiteral("EMPRESA"), asNumber(empresa()));
    q->open();
    lbNomeFilial->setText(
        q->isEmpty() ? QString() : q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
}

// --- accounts and cost objects ------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::NumContaDebitoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    contaExit(m_debito);
}

void TF_LancamentoDetalhePartidaDobrada::NumContaCreditoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    contaExit(m_credito);
}

void TF_LancamentoDetalhePartidaDobrada::contaExit(Side& s) {
    Statement conta(accountSql());
    conta->setParam(QStringLiteral("EMPRESA"), empresaDasContas());
    conta->setParam(QStringLiteral("CONTA"), s.conta->Value());
    conta->open();
    const bool found = !conta->isEmpty();
    s.lbConta->setText(found ? conta->fieldByName(QStringLiteral("DESCRICAO")).asString()
                             : QString());
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(s.conta->Value(), s.tipo);
    const int origem = found
                           ? ItemRules::originForAccount(
                                 conta->fieldByName(QStringLiteral("ORIGEM_ANALITICA")).asString())
                                 .index
                           : 0;
    // Setting the origin is a change of the origin even when the index stays the same.
    {
        const QSignalBlocker quiet(s.origem);
        s.origem->setCurrentIndex(origem);
    }
    origemChange(s);
}

void TF_LancamentoDetalhePartidaDobrada::verifica_conta_contabil(double conta,
                                                                 const QString& tipo) {
    Side& s = side(tipo);
    Q_ContaContabil->close();
    Q_ContaContabil->setParam(QStringLiteral("codigo_empenho"), conta);
    Q_ContaContabil->setParam(QStringLiteral("codigo_empresa"), empresaDasContas());
    Q_ContaContabil->open();
    auto fact = [this](const char* name) {
        return Q_ContaContabil->isEmpty()
                   ? QVariant()
                   : Q_ContaContabil->fieldByName(QString::fromUtf8(name)).value();
    };
    const double centroCusto = asNumber(fact("possui_centro_custo"));
    const double objetos = asNumber(fact("possui_objeto_custo"));
    if (centroCusto == 1 && objetos == 1) {
        s.objeto->setValue(asNumber(fact("codigo_objeto_custo")));
        s.lbObjeto->setText(fact("descricao").toString());
        s.bObjeto->setEnabled(false);
        platform::ui::setFieldLocked(s.objeto, true, FieldLock::ReadOnly);
    } else if (centroCusto != 0) {
        s.bObjeto->setEnabled(true);
        platform::ui::setFieldLocked(s.objeto, false, FieldLock::ReadOnly);
    } else {
        s.objeto->clear();
        s.lbObjeto->clear();
        s.bObjeto->setEnabled(false);
        platform::ui::setFieldLocked(s.objeto, true, FieldLock::ReadOnly);
    }
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoDebitoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    objetoExit(m_debito);
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoCreditoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    objetoExit(m_credito);
}

void TF_LancamentoDetalhePartidaDobrada::objetoExit(Side& s) {
    Statement q(costObjectSql());
    q->setParam(QStringLiteral("codigo_objeto_custo"), s.objeto->Value());
    q->open();
    s.lbObjeto->setText(q->isEmpty() ? QString()
                                     : q->fieldByName(QStringLiteral("descricao")).asString());
    if (!q->isEmpty() && asNumber(q->fieldByName(QStringLiteral("ativo")).value()) == 0) {
        platform::ui::Application::dialogsOf().messageBox(
            MessageType::Error, QStringLiteral("Objeto de Custo não está Ativo!!"),
            platform::ui::Button::Ok);
        setActiveControl(s.objeto);
        platform::ui::silentAbort();
    }
}

// --- analytic origin and code -------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::cxComboOrigemDebitoPropertiesChange(QObject* Sender) {
    Q_UNUSED(Sender);
    origemChange(m_debito);
}

void TF_LancamentoDetalhePartidaDobrada::cxComboOrigemCreditoPropertiesChange(QObject* Sender) {
    Q_UNUSED(Sender);
    origemChange(m_credito);
}

void TF_LancamentoDetalhePartidaDobrada::origemChange(Side& s) {
    if (s.origem->currentIndex() > 0) {
        MudaStatus(true, s.tipo);
    } else {
        MudaStatus(false, s.tipo);
        s.codigo->clear();
    }
}

void TF_LancamentoDetalhePartidaDobrada::MudaStatus(bool Status, const QString& Tipo) {
    Side& s = side(Tipo);
    platform::ui::setFieldLocked(s.codigo, !Status, FieldLock::ReadOnly);
    s.bAnalitico->setEnabled(Status);
    if (Status)
        codigoExit(s);
    else
        s.lbAnalitico->setText(QStringLiteral("-"));
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoDebitoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    codigoExit(m_debito);
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoCreditoExit(QObject* Sender) {
    Q_UNUSED(Sender);
    codigoExit(m_credito);
}

void TF_LancamentoDetalhePartidaDobrada::codigoExit(Side& s) {
    const ItemRules::AnalyticOrigin& o = ItemRules::analyticOrigin(s.origem->currentIndex());
    if (o.table == nullptr) {
        s.lbAnalitico->clear();
        return;
    }
    s.lbAnalitico->setText(GetValor(QString::fromUtf8(o.table), QString::fromUtf8(o.nameColumn),
                                    QString::fromUtf8(o.keyColumn), QString(), s.codigo->Value())
                               .toString());
}

// --- lookups ------------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::b_filialClick(QObject* Sender) {
    Q_UNUSED(Sender);
    lookup(NumFilial, branchLookupSql(empresa()), 3, [this] { NumFilialExit(NumFilial); });
}

void TF_LancamentoDetalhePartidaDobrada::b_ContaDebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    lookup(NumContaDebito, accountLookupSql(empresaDasContas()), 3,
           [this] { NumContaDebitoExit(NumContaDebito); });
}

void TF_LancamentoDetalhePartidaDobrada::b_ContaCreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    lookup(NumContaCredito, accountLookupSql(empresaDasContas()), 3,
           [this] { NumContaCreditoExit(NumContaCredito); });
}

void TF_LancamentoDetalhePartidaDobrada::b_objetoDebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    objetoLookup(m_debito, true);
}

void TF_LancamentoDetalhePartidaDobrada::b_objetoCreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    objetoLookup(m_credito, false);
}

void TF_LancamentoDetalhePartidaDobrada::objetoLookup(Side& s, bool onlyTheUsers) {
    QVariant apportionedAccount;
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(s.conta->Value(), s.tipo);
        if (!Q_ContaContabil->isEmpty() &&
            asNumber(Q_ContaContabil->fieldByName(QStringLiteral("possui_objeto_custo")).value()) >
                1)
            apportionedAccount =
                Q_ContaContabil->fieldByName(QStringLiteral("codigo_conta_contabil")).value();
    }
    const QString sql = onlyTheUsers ? usersCostObjectsSql(GetUsuario(), apportionedAccount)
                                     : allCostObjectsSql(apportionedAccount);
    lookup(s.objeto, sql, 2, [this, &s] { objetoExit(s); });
}

void TF_LancamentoDetalhePartidaDobrada::b_AnaliticoDebitoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    analiticoLookup(m_debito);
}

void TF_LancamentoDetalhePartidaDobrada::b_AnaliticoCreditoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    analiticoLookup(m_credito);
}

void TF_LancamentoDetalhePartidaDobrada::analiticoLookup(Side& s) {
    const ItemRules::AnalyticOrigin& o = ItemRules::analyticOrigin(s.origem->currentIndex());
    if (o.table == nullptr)
        return;
    lookup(s.codigo, analyticLookupSql(o), 2, [this, &s] { codigoExit(s); });
}

// --- keys and menu ------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::NumFilialKeyDown(QObject* Sender, QKeyEvent* Key,
                                                          bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_filial, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumContaDebitoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                               bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_ContaDebito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumContaCreditoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                                bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_ContaCredito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoDebitoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                                bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_objetoDebito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumObjetoCreditoKeyDown(QObject* Sender, QKeyEvent* Key,
                                                                 bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_objetoCredito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoDebitoKeyDown(QObject* Sender,
                                                                         QKeyEvent* Key,
                                                                         bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_AnaliticoDebito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::NumCodigoAnaliticoCreditoKeyDown(QObject* Sender,
                                                                          QKeyEvent* Key,
                                                                          bool& Handled) {
    Q_UNUSED(Sender);
    f3(b_AnaliticoCredito, Key, Handled);
}

void TF_LancamentoDetalhePartidaDobrada::OK1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    SpeedButton2->performClickIfEnabled();
}

void TF_LancamentoDetalhePartidaDobrada::Cancela1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    SpeedButton1->performClickIfEnabled();
}

// --- OK -----------------------------------------------------------------------------------

void TF_LancamentoDetalhePartidaDobrada::refuse(bool error, const QString& text, QWidget* focus) {
    platform::ui::Application::dialogsOf().messageBox(
        error ? MessageType::Error : MessageType::Warning, text, platform::ui::Button::Ok);
    if (focus != nullptr)
        setActiveControl(focus);
    platform::ui::silentAbort();
}

void TF_LancamentoDetalhePartidaDobrada::checkSide(Side& s) {
    if (s.conta->Value() == 0)
        return;
    Statement conta(accountSql());
    conta->setParam(QStringLiteral("EMPRESA"), empresaDasContas());
    conta->setParam(QStringLiteral("CONTA"), s.conta->Value());
    conta->open();
    if (conta->isEmpty())
        refuse(true,
               QStringLiteral("Conta %1 inexistente nesta empresa !")
                   .arg(QString::fromUtf8(s.nomeConta)),
               s.conta);
    // The facts that lock the cost object are this row's: a locked field is never demanded.
    if (asNumber(conta->fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).value()) == 1 &&
        s.objeto->Value() == 0)
        refuse(false,
               QStringLiteral("Lançamento %1: Objeto Custo é um campo necessário!")
                   .arg(QString::fromUtf8(s.nome)),
               s.objeto);
    QString origemConta = conta->fieldByName(QStringLiteral("ORIGEM_ANALITICA")).asString();
    if (origemConta.isEmpty())
        origemConta = QStringLiteral(".");
    // An account with an analytic origin needs both the origin and the code.
    if (origemConta != QLatin1String(".") &&
        (s.origem->currentIndex() == 0 || s.codigo->Value() == 0))
        refuse(false,
               QStringLiteral("Lançamento %1: Código Analítico é um campo necessário!")
                   .arg(QString::fromUtf8(s.nome)),
               s.origem->currentIndex() == 0 ? static_cast<QWidget*>(s.origem) : s.codigo);
}

void TF_LancamentoDetalhePartidaDobrada::checkApportionment(Side& s) {
    if (s.conta->Value() == 0)
        return;
    verifica_conta_contabil(s.conta->Value(), s.tipo);
    auto fact = [this](const char* name) {
        return Q_ContaContabil->isEmpty()
                   ? 0.0
                   : asNumber(Q_ContaContabil->fieldByName(QString::fromUtf8(name)).value());
    };
    if (fact("possui_objeto_custo") >= 1) {
        Statement q(apportionmentSql());
        q->setParam(QStringLiteral("codigo_conta_contabil"), fact("codigo_conta_contabil"));
        q->setParam(QStringLiteral("codigo_objeto_custo"), s.objeto->Value());
        q->open();
        if (q->isEmpty())
            refuse(true,
                   QStringLiteral("Lançamento %1: Objeto de Custo não permitido para a conta %2 "
                                  "informada ! ")
                       .arg(QString::fromUtf8(s.nome), QString::fromUtf8(s.nomeConta)),
                   nullptr);
    }
    if (fact("possui_centro_custo") == 0 && s.objeto->Value() != 0)
        s.objeto->clear();
}

void TF_LancamentoDetalhePartidaDobrada::write() {
    Query& q = *Q_InsereItem;
    q.setDatabase(&m_browser.MainTable->database());
    q.setParam(QStringLiteral("codigo_filial"), NumFilial->Value());
    q.setParam(QStringLiteral("conta_debito"), m_debito.conta->Value());
    q.setParam(QStringLiteral("conta_credito"), m_credito.conta->Value());
    q.setParam(QStringLiteral("codigo_objeto_custo_debito"), m_debito.objeto->Value());
    q.setParam(QStringLiteral("codigo_objeto_custo_credito"), m_credito.objeto->Value());
    q.setParam(QStringLiteral("origem_analitica_debito"), m_debito.origem->currentIndex());
    q.setParam(QStringLiteral("origem_analitica_credito"), m_credito.origem->currentIndex());
    q.setParam(QStringLiteral("codigo_analitico_debito"), m_debito.codigo->Value());
    q.setParam(QStringLiteral("codigo_analitico_credito"), m_credito.codigo->Value());
    q.setParam(QStringLiteral("valor"), NumValor->Value());
    q.setParam(QStringLiteral("id_lancamento_contabil"), asNumber(idLancamento()));
    q.setParam(QStringLiteral("codigo_empresa"), asNumber(empresa()));
    q.setParam(QStringLiteral("complemento_debito"), m_debito.complemento->text());
    q.setParam(QStringLiteral("complemento_credito"), m_credito.complemento->text());
    // Success commits all open work of the session with the items; a failure undoes only the
    // call (to the savepoint when a transaction was open before), so the host's work stays.
    platform::data::TransactionGuard guard(q.database());
    q.execSql();
    guard.commit();
}

void TF_LancamentoDetalhePartidaDobrada::SpeedButton2Click(QObject* Sender) {
    // The focused field's exit (an inactive cost object, say) refuses before anything is
    // checked or written, not after the items were committed.
    platform::ui::leaveActiveControl(*this);

    Statement filial(branchCheckSql());
    filial->setParam(QStringLiteral("FILIAL"), NumFilial->Value());
    filial->setParam(QStringLiteral("EMPRESA"), asNumber(empresa()));
    filial->open();
    if (filial->isEmpty())
        refuse(true, QStringLiteral("Filial inexistente nesta empresa !"), NumFilial);
    checkSide(m_debito);
    checkSide(m_credito);
    if (plano_contas_unificado == 1) {
        checkApportionment(m_debito);
        checkApportionment(m_credito);
    }
    if (NumValor->Value() <= 0)
        refuse(true, QStringLiteral("O valor deve ser maior que ZERO !"), NumValor);

    write();
    TFilter5::SpeedButton2Click(Sender);
}
