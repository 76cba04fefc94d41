#include "accounting/journal/TF_Lancamento.h"

#include "accounting/journal/JournalEntrySession.h"
#include "accounting/journal/JournalRules.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "framework/shell/U_ORVIK_accounting.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/CellStyle.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

using platform::data::DataSet;
using platform::data::Field;
using platform::data::Query;
using platform::ui::MessageType;

TF_Lancamento* F_Lancamento = nullptr;

namespace {

// Headers read in the search's first batch: more than the grid shows at once.
constexpr int kHeaderBatch = 50;

// --- statements -------------------------------------------------------------------------
// Each keeps the shape of the system's statement: its marker and program-number comments, the
// quoted aliases the fields are named by, the optimizer hints (as comments; the indexes they
// name exist). A bind compared under CASE is cast, since binds travel untyped.
//
// The list reads each row's version (VERSAO); the updates and deletes of headers match the
// version as read besides the key, and the inserts and updates take the new one back into the
// record: a row that another user changed or deleted since it was read is refused ("Update
// failed") instead of overwritten, while the user's own writes always match
// (database/schema/08_row_versions.sql).

// The headers of the search. Each header's items are read once, by one lookup of that header's
// items: its balance, whether one of them is on the chosen branch and whether it has any come
// from the same rows (written as two tests apart, the server hashed the whole item table).
const QStringList& mainTableSql() {
    static const QStringList lines = {
        QStringLiteral("SELECT /*PRG #4827*/ * FROM("),
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT /*+ index (LC FIS0569_0026) index (HI FIS0248_0005)*/"),
        QStringLiteral("       LC.SEQUENCIAL_DIA,"),
        QStringLiteral("       LC.ID_LANCAMENTO_CONTABIL,"),
        QStringLiteral("       LC.ID_HISTORICO,"),
        QStringLiteral("       HI.CODIGO_HISTORICO \"Histórico\","),
        QStringLiteral("       HI.DESCRICAO \"Descrição Histórico\","),
        QStringLiteral("       LC.DOCUMENTO \"Documento\","),
        QStringLiteral("       LC.COMPLEMENTO \"Complemento\","),
        QStringLiteral("       LC.Valor \"Valor\","),
        QStringLiteral("       LC.CODIGO_EMPRESA \"Código Empresa\","),
        QStringLiteral("       LC.DATA \"Data\","),
        QStringLiteral("       LC.DATA_CRIACAO \"Data Criação\","),
        QStringLiteral("       LC.ORIGEM \"Origem\","),
        QStringLiteral("       LC.USUARIO_CRIACAO,"),
        QStringLiteral("       LC.USUARIO_ALTERACAO USUARIO_ALTERACAO,"),
        QStringLiteral("       LC.DATA_CRIACAO,"),
        QStringLiteral("       LC.DATA_ALTERACAO DATA_ALTERACAO,"),
        QStringLiteral("       LC.VERSAO,"),
        QStringLiteral("       COALESCE(IT.SALDO, 0) \"Diferença\""),
        QStringLiteral("  FROM ORVIK_FIS.LANCAMENTO_CONTABIL LC"),
        QStringLiteral("  JOIN ORVIK_FIS.HISTORICO HI ON LC.ID_HISTORICO = HI.ID_HISTORICO"),
        QStringLiteral(
            "  CROSS JOIN LATERAL (SELECT SUM(CASE i.tipo WHEN 'C' THEN i.valor ELSE -i.valor "
            "END) SALDO,"),
        QStringLiteral("                             COUNT(*) ITENS,"),
        QStringLiteral(
            "                             COUNT(*) FILTER (WHERE COALESCE(i.ID_FILIAL,0)"
            "       = CASE CAST(:ID_FILIAL AS numeric) WHEN 1 THEN 0 WHEN 0 THEN "
            "COALESCE(i.ID_FILIAL,0) ELSE (:ID_FILIAL - 1) END) NA_FILIAL"),
        QStringLiteral("                        FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL i"),
        QStringLiteral("                       WHERE i.ID_LANCAMENTO_CONTABIL = "
                       "LC.ID_LANCAMENTO_CONTABIL) IT"),
        QStringLiteral(" WHERE LC.CODIGO_EMPRESA = :EMPRESA"),
        QStringLiteral("   AND LC.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("   AND (IT.NA_FILIAL > 0 OR IT.ITENS = 0)"),
        QStringLiteral(" ORDER BY LC.SEQUENCIAL_DIA, LC.DATA, LC.ID_LANCAMENTO_CONTABIL"),
        QStringLiteral(") T"),
        QStringLiteral(" WHERE (:FILTRO = 0)"),
        QStringLiteral("    OR ((:FILTRO = 1) AND (\"Origem\" = 0))"),
        QStringLiteral("    OR ((:FILTRO = 2) AND (\"Diferença\" <> 0))"),
        QStringLiteral(") T"),
    };
    return lines;
}

QStringList headerInsertSql() {
    return {
        QStringLiteral("insert into /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL"),
        QStringLiteral(
            "  (ID_LANCAMENTO_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA, DATA, DOCUMENTO,"),
        QStringLiteral("   COMPLEMENTO, DATA_CRIACAO, ORIGEM, VALOR)"),
        QStringLiteral(
            "select :ID_LANCAMENTO_CONTABIL, ID_HISTORICO, :\"Código Empresa\", :\"Data\","),
        QStringLiteral(
            "       :\"Documento\", :\"Complemento\", :DATA_CRIACAO, :\"Origem\", :\"Valor\""),
        QStringLiteral("  from ORVIK_FIS.HISTORICO"),
        QStringLiteral(" where CODIGO_HISTORICO = :\"Histórico\""),
        QStringLiteral("returning VERSAO"),
    };
}

QStringList headerModifySql() {
    return {
        QStringLiteral("update /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL"),
        QStringLiteral("   set ID_LANCAMENTO_CONTABIL = :ID_LANCAMENTO_CONTABIL,"),
        QStringLiteral("       ID_HISTORICO = (SELECT H.ID_HISTORICO FROM ORVIK_FIS.HISTORICO H"),
        QStringLiteral("                        WHERE H.CODIGO_HISTORICO = :\"Histórico\"),"),
        QStringLiteral("       CODIGO_EMPRESA = :\"Código Empresa\","),
        QStringLiteral("       DATA = :\"Data\","),
        QStringLiteral("       DOCUMENTO = :\"Documento\","),
        QStringLiteral("       COMPLEMENTO = :\"Complemento\","),
        QStringLiteral("       ORIGEM = :\"Origem\","),
        QStringLiteral("       VALOR = :\"Valor\","),
        QStringLiteral("       USUARIO_ALTERACAO = TRIM(session_user),"),
        QStringLiteral("       DATA_ALTERACAO = LOCALTIMESTAMP(0)"),
        QStringLiteral(" where ID_LANCAMENTO_CONTABIL = :OLD_ID_LANCAMENTO_CONTABIL"),
        QStringLiteral("   and EXISTS (SELECT 1 FROM ORVIK_FIS.HISTORICO H"),
        QStringLiteral("                WHERE H.CODIGO_HISTORICO = :\"Histórico\")"),
        QStringLiteral("   and VERSAO = :OLD_VERSAO"),
        QStringLiteral("returning VERSAO"),
    };
}

QStringList headerDeleteSql() {
    return {
        QStringLiteral("delete from /*PRG #4827*/ ORVIK_FIS.LANCAMENTO_CONTABIL"),
        QStringLiteral("where"),
        QStringLiteral("  ID_LANCAMENTO_CONTABIL = :OLD_ID_LANCAMENTO_CONTABIL"),
        QStringLiteral("  and VERSAO = :OLD_VERSAO"),
    };
}

// The companies the session user may see, leaving out plain branches of another company.
QStringList companiesSql() {
    return {
        QStringLiteral("SELECT CODIGO_EMPRESA  \"Codigo Empresa\","),
        QStringLiteral("       CODIGO_EMPRESA || '-' || RAZAO_SOCIAL EMPRESA,"),
        QStringLiteral("       RAZAO_SOCIAL    \"Razão Social\""),
        QStringLiteral("  FROM ORVIK_FIS.EMPRESA"),
        QStringLiteral(" WHERE CODIGO_EMPRESA NOT IN ("),
        QStringLiteral("       SELECT CODIGO_EMPRESA_FILIAL FROM ORVIK_FIS.FILIAL WHERE "
                       "CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"),
        QStringLiteral(
            "   AND CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ORVIK.EMPRESAS_PERMITIDAS)"),
        QStringLiteral(" ORDER BY CODIGO_EMPRESA"),
    };
}

QStringList branchesSql() {
    const QString company =
        QStringLiteral("CASE CAST(:CODIGO_EMPRESA AS numeric) WHEN 0 THEN F.CODIGO_EMPRESA "
                       "ELSE :CODIGO_EMPRESA END");
    return {
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT (F.ID_FILIAL + 1) ID_FILIAL, F.CODIGO_EMPRESA, "
                       "F.CODIGO_EMPRESA_FILIAL, F.CODIGO_FILIAL,"),
        QStringLiteral("       '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL "
                       "RAZAO_SOCIAL, 0 ordenar"),
        QStringLiteral("  FROM ORVIK_FIS.FILIAL F"),
        QStringLiteral("  JOIN ORVIK_FIS.EMPRESA E ON F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE F.CODIGO_EMPRESA_FILIAL = %1").arg(company),
        QStringLiteral("   AND COLIGADA = 1"),
        QStringLiteral("   AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM "
                       "ORVIK.EMPRESAS_PERMITIDAS)"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT (F.ID_FILIAL + 1) ID_FILIAL, F.CODIGO_EMPRESA, "
                       "F.CODIGO_EMPRESA_FILIAL, F.CODIGO_FILIAL,"),
        QStringLiteral("       '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL "
                       "RAZAO_SOCIAL, 1 ordenar"),
        QStringLiteral("  FROM ORVIK_FIS.FILIAL F"),
        QStringLiteral("  JOIN ORVIK_FIS.EMPRESA E ON F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE F.CODIGO_EMPRESA = %1").arg(company),
        QStringLiteral("   AND COLIGADA = 0"),
        QStringLiteral("   AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM "
                       "ORVIK.EMPRESAS_PERMITIDAS)"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT 1 ID_FILIAL, 1 CODIGO_EMPRESA, 1 CODIGO_EMPRESA_FILIAL, 1 "
                       "CODIGO_FILIAL, '<Matriz>' RAZAO_SOCIAL, 1 ordenar"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT 0 ID_FILIAL, 0 CODIGO_EMPRESA, 0 CODIGO_EMPRESA_FILIAL, 0 "
                       "CODIGO_FILIAL, '<Todas>' RAZAO_SOCIAL, 1 ordenar"),
        QStringLiteral(") T"),
        QStringLiteral("ORDER BY ordenar,RAZAO_SOCIAL"),
    };
}

// The company the browser opens on: the head company of a plain branch, else the company.
QStringList defaultCompanySql() {
    return {
        QStringLiteral("SELECT CODIGO_EMPRESA FROM ("),
        QStringLiteral("SELECT CODIGO_EMPRESA, 0 ordem FROM ORVIK_FIS.FILIAL WHERE "
                       "CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA AND COLIGADA = 0"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT CODIGO_EMPRESA, 1 ordem FROM ORVIK_FIS.EMPRESA WHERE "
                       "CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral(") T ORDER BY ordem, CODIGO_EMPRESA LIMIT 1"),
    };
}

QStringList affiliateSql() {
    return {
        QStringLiteral(" select /*6033*/ 1 from orvik_fis.filial "),
        QStringLiteral("  where codigo_empresa_filial = :codigo_empresa "),
        QStringLiteral("    and coligada = 1 "),
    };
}

QStringList alterRightSql() {
    return {
        QStringLiteral("select /*PRG #4827*/ alterar_lancamento_contabil permite_alterar from "
                       "orvik_rh.funcionario "),
        QStringLiteral(" where lower(username) = lower(session_user) "),
    };
}

QStringList resetItemChangeMarkSql() {
    return {
        QStringLiteral("SELECT pkg_lancamento_contabil.set_v_alteracao_item_lancamento(0)"),
    };
}

QStringList singleSidedFlagSql() {
    return {
        QStringLiteral("SELECT /*PRG #4827*/ permite_partida_simples FROM orvik_fis.historico "),
        QStringLiteral(" WHERE codigo_historico = :codigo_historico "),
    };
}

} // namespace

TF_Lancamento::TF_Lancamento(QWidget* parent)
    : TCF_Lancamento(parent)
    , m_session(makeSession())
    , permite_alterar(m_session->permite_alterar) {
    buildDataSets();
    bindControls();
    wireHandlers();
}

TF_Lancamento::~TF_Lancamento() {
    if (F_Lancamento == this)
        F_Lancamento = nullptr;
}

JournalEntrySession* TF_Lancamento::makeSession() {
    return new JournalEntrySession(
        *MainTable, *DS_MainTable, siLang_F_EntryGrid5,
        [this] {
            return EntryChoice{chosenCompany(), chosenBranch()};
        },
        this);
}

void TF_Lancamento::setItemEditor(ItemEditorCalls* editor) {
    m_session->setItemEditor(editor);
}

ItemEditorCalls* TF_Lancamento::itemEditor() const {
    return m_session->itemEditor();
}

void TF_Lancamento::buildDataSets() {
    auto source = [this](const char* name, DataSet* d) {
        auto* s = new platform::data::DataSource(d, this);
        s->setObjectName(QString::fromUtf8(name));
        return s;
    };

    MainTable->setSql(mainTableSql());
    // A month holds tens of thousands of headers: the first screenful comes by itself, the
    // rest streams behind it.
    MainTable->setFetchBatch(kHeaderBatch);
    MainTable->setFirstBatchApart(true);
    // The base opens the list at showing, before any search: unset parameters list nothing.
    for (const char* p : {"EMPRESA", "DATA_INICIAL", "DATA_FINAL", "ID_FILIAL", "FILTRO"})
        MainTable->setParam(QString::fromUtf8(p), QVariant());
    UPD_MainTable->insertSql() = headerInsertSql();
    UPD_MainTable->modifySql() = headerModifySql();
    UPD_MainTable->deleteSql() = headerDeleteSql();
    DS_MainTable->setAutoEdit(false);

    Q_Lancamento = m_session->Q_Lancamento;
    DS_Lancamento = m_session->DS_Lancamento;
    UpdateSQL1 = m_session->UpdateSQL1;
    Q_Diferenca = m_session->Q_Diferenca;
    DS_Diferenca = m_session->DS_Diferenca;
    Q_VerificaDiferenca = m_session->Q_VerificaDiferenca;
    Q_Empresa = formQuery(this, "Q_Empresa", companiesSql());
    DS_Empresa = source("DS_Empresa", Q_Empresa);
    Q_Filial = formQuery(this, "Q_Filial", branchesSql());
    DS_Filial = source("DS_Filial", Q_Filial);
    Q_FilialDefault = m_session->Q_FilialDefault;
}

void TF_Lancamento::bindControls() {
    DBLookupComboBox1->setListSource(DS_Empresa);
    DBLookupComboBox1->setKeyField(QStringLiteral("Codigo Empresa"));
    DBLookupComboBox1->setListField(QStringLiteral("EMPRESA"));
    DBLookupComboBox2->setListSource(DS_Filial);
    DBLookupComboBox2->setKeyField(QStringLiteral("ID_FILIAL"));
    DBLookupComboBox2->setListField(QStringLiteral("RAZAO_SOCIAL"));
    cxGrid1DBTVLancamento->setDataSource(DS_MainTable);
    DBGrid2->setDataSource(DS_Lancamento);
    DBText1->setDataSource(DS_Diferenca);
    DBText1->setDataField(QStringLiteral("DEBITO"));
    DBText2->setDataSource(DS_Diferenca);
    DBText2->setDataField(QStringLiteral("CREDITO"));
    DBText3->setDataSource(DS_Diferenca);
    DBText3->setDataField(QStringLiteral("DIFERENCA"));
}

void TF_Lancamento::wireHandlers() {
    using platform::ui::connectHandler;
    B_Novo->setOnClick([this] { B_NovoClick(B_Novo); });
    DBLookupComboBox1->onCloseUp = [this] { DBLookupComboBox1CloseUp(DBLookupComboBox1); };
    DBLookupComboBox1->onExit = [this] { DBLookupComboBox1Exit(DBLookupComboBox1); };
    TervokRadioGroup1->onClick = [this] { B_LocalizaClick(TervokRadioGroup1); };
    connectHandler(cxGrid1DBTVLancamento, &platform::ui::GridTableView::focusedRecordChanged, this,
                   [this] { cxGrid1DBTVLancamentoFocusedRecordChanged(cxGrid1DBTVLancamento); });
    connectHandler(cxGrid1DBTVLancamento, &platform::ui::GridTableView::cellDoubleClicked, this,
                   [this] { cxGrid1DBTVLancamentoCellDblClick(cxGrid1DBTVLancamento); });
    connectHandler(DBGrid2, &QAbstractItemView::doubleClicked, this,
                   [this] { DBGrid2DblClick(DBGrid2); });
    DBGrid2->setCellStyleHook([this](int row, int column, platform::ui::CellStyle& style) {
        DBGrid2DrawColumnCell(row, column, style);
    });

    MainTable->afterInsert = [this](DataSet& d) { MainTableAfterInsert(d); };
    MainTable->beforePost = [this](DataSet& d) { MainTableBeforePost(d); };
}

// --- chosen values ------------------------------------------------------------------------

QVariant TF_Lancamento::chosenCompany() const {
    if (!Q_Empresa->active() || Q_Empresa->recNo() < 0)
        return QVariant();
    return Q_Empresa->fieldByName(QStringLiteral("Codigo Empresa")).value();
}

QVariant TF_Lancamento::chosenBranch() const {
    if (!Q_Filial->active() || Q_Filial->recNo() < 0)
        return QVariant();
    return Q_Filial->fieldByName(QStringLiteral("ID_FILIAL")).value();
}

QDate TF_Lancamento::periodStart() const {
    return TervokDateTimeEdit1->date();
}

QDate TF_Lancamento::periodEnd() const {
    return cxDateEdit1->date();
}

int TF_Lancamento::chosenFilter() const {
    return TervokRadioGroup1->itemIndex();
}

// --- form ---------------------------------------------------------------------------------

void TF_Lancamento::FormCreate(QObject* Sender) {
    TCF_Lancamento::FormCreate(Sender);
    cxGrid1DBTVLancamento->setStyles(Default2());
    F_LancamentoDetalhe = platform::ui::Form::make<TF_LancamentoDetalhe>(this, *m_session);
    // The list and the totals are read anew when the editor closes, before its close returns.
    connect(F_LancamentoDetalhe, &TF_LancamentoDetalhe::closeAccepted, this,
            [this](QObject* editor) { B_LocalizaClick(editor); });
    Q_Empresa->open();
}

void TF_Lancamento::FormShow(QObject* Sender) {
    TCF_Lancamento::FormShow(Sender);

    Statement padrao(defaultCompanySql());
    padrao->setParam(QStringLiteral("CODIGO_EMPRESA"), currentCompany());
    padrao->open();
    const QVariant inicial = padrao->isEmpty()
                                 ? QVariant()
                                 : padrao->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    DBLookupComboBox1->setKeyValue(inicial);
    const QVariant escolhida = DBLookupComboBox1->keyValue();
    if (!inicial.isNull() && !escolhida.isNull() && escolhida.toDouble() == inicial.toDouble())
        DBLookupComboBox1CloseUp(DBLookupComboBox1);
    else
        DBLookupComboBox1->setItemIndex(-1);

    // Each showing starts on all branches; an affiliated company stays locked on its own row,
    // which is where the branch rule puts it whenever the company is chosen.
    const QVariant empresa = chosenCompany();
    if (empresa.isNull() || !EmpresaColigada(empresa.toDouble())) {
        Q_Filial->close();
        Q_Filial->setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
        Q_Filial->open();
        m_branchesCompany = empresa;
        DBLookupComboBox2->setKeyValue(0);
    }

    const QDate hoje = QDate::currentDate();
    TervokDateTimeEdit1->setDate(hoje);
    cxDateEdit1->setDate(hoje);

    Statement direito(alterRightSql());
    direito->open();
    permite_alterar =
        direito->isEmpty()
            ? 0
            : int(asNumber(direito->fieldByName(QStringLiteral("permite_alterar")).value()));
    m_session->plano_contas_unificado =
        GetConfig(QStringLiteral("plano_contas_unificado")).toInt();
    applyOriginRule();
    setActiveControl(DBLookupComboBox1);
}

void TF_Lancamento::FormDestroy(QObject* Sender) {
    TCF_Lancamento::FormDestroy(Sender);
    if (F_LancamentoDetalhe != nullptr) {
        TF_LancamentoDetalhe* editor = F_LancamentoDetalhe;
        F_LancamentoDetalhe = nullptr;
        editor->release();
    }
    MainTable->close();
}

// --- company and branch -------------------------------------------------------------------

void TF_Lancamento::DBLookupComboBox1CloseUp(QObject* Sender) {
    Q_UNUSED(Sender);
    ativa_filiais();
}

void TF_Lancamento::DBLookupComboBox1Exit(QObject* Sender) {
    Q_UNUSED(Sender);
    if (DBLookupComboBox1->itemIndex() < 0) {
        setActiveControl(DBLookupComboBox1);
        platform::ui::Application::dialogsOf().messageBox(
            MessageType::Information, QStringLiteral("Atenção campo empresa é obrigatório! "),
            platform::ui::Button::Ok, {}, platform::ui::Button::NoButton,
            siLang_F_EntryGrid5->messageCaptions());
    }
    // Leaving the field also happens when a search starts (it takes the focus from every
    // control): the branch the user sees must still be the one searched, so the rule runs only
    // when the branch list is not that of the company in the field.
    const QVariant empresa = chosenCompany();
    if (!Q_Filial->active() || empresa.isNull() != m_branchesCompany.isNull() ||
        empresa.toDouble() != m_branchesCompany.toDouble())
        ativa_filiais();
}

bool TF_Lancamento::EmpresaColigada(double empresa) {
    Statement q(affiliateSql());
    q->setParam(QStringLiteral("codigo_empresa"), empresa);
    q->open();
    return !q->isEmpty();
}

void TF_Lancamento::ativa_filiais() {
    const QVariant empresa = chosenCompany();
    Q_Filial->close();
    Q_Filial->setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_Filial->open();
    m_branchesCompany = empresa;
    platform::ui::setFieldLocked(DBLookupComboBox2,
                                 !empresa.isNull() && EmpresaColigada(empresa.toDouble()));
    Q_Filial->first();
    DBLookupComboBox2->setItemIndex(Q_Filial->isEmpty() ? -1 : 0);
}

// --- search and commands ------------------------------------------------------------------

void TF_Lancamento::B_LocalizaClick(QObject* Sender) {
    TCF_Lancamento::B_LocalizaClick(Sender);
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    // The items, closed first, do not follow the header list while it closes and opens: they
    // are read once, below, for the header that is then current.
    Q_Lancamento->close();
    // The list keeps a current row while the field shows none (a session company that is not
    // among the permitted ones): the search reads exactly the company the user sees, so none.
    const QVariant empresa = DBLookupComboBox1->itemIndex() < 0 ? QVariant() : chosenCompany();
    MainTable->close();
    MainTable->setParam(QStringLiteral("EMPRESA"), empresa);
    MainTable->setParam(QStringLiteral("DATA_INICIAL"), date(periodStart()));
    MainTable->setParam(QStringLiteral("DATA_FINAL"), date(periodEnd()));
    MainTable->setParam(QStringLiteral("FILTRO"), chosenFilter());
    MainTable->setParam(QStringLiteral("ID_FILIAL"), chosenBranch());
    MainTable->open();
    // The first headers are shown before the rest of the list, the items and the totals are
    // read, which on a month takes the better part of a second.
    cxGrid1DBTVLancamento->paintNow();
    Q_Lancamento->open();
    Q_Diferenca->close();
    Q_Diferenca->setParam(QStringLiteral("DATA_INICIAL"), date(periodStart()));
    Q_Diferenca->setParam(QStringLiteral("DATA_FINAL"), date(periodEnd()));
    Q_Diferenca->setParam(QStringLiteral("ID_FILIAL"), chosenBranch());
    Q_Diferenca->setParam(QStringLiteral("EMPRESA"), empresa);
    Q_Diferenca->open();
}

void TF_Lancamento::B_NovoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    F_LancamentoDetalhe->NovoRegistro(*MainTable);
}

void TF_Lancamento::B_AlteraClick(QObject* Sender) {
    TCF_Lancamento::B_AlteraClick(Sender);
    const platform::data::Bookmark posicao = MainTable->bookmark();
    if (journal_rules::editActionFor(currentOrigin(), permite_alterar) ==
        journal_rules::EditAction::Alter)
        F_LancamentoDetalhe->AlteraRegistro(*MainTable);
    else
        F_LancamentoDetalhe->ConsultaRegistro(*MainTable);
    if (MainTable->active() && MainTable->bookmarkValid(posicao))
        MainTable->gotoBookmark(posicao);
}

void TF_Lancamento::B_ExcluiClick(QObject* Sender) {
    TCF_Lancamento::B_ExcluiClick(Sender);
    // Generated entries are deleted where they were generated, never here, whatever calls
    // this handler.
    if (!journal_rules::deletableFromBrowser(currentOrigin()))
        return;
    F_LancamentoDetalhe->ExcluiRegistro(*MainTable, true, 0);
    m_session->reopenTotals();
}

int TF_Lancamento::currentOrigin() const {
    return m_session->headerOrigin();
}

void TF_Lancamento::applyOriginRule() {
    Ativa_Desativa_Botoes();
    const int origem = currentOrigin();
    if (!journal_rules::deletableFromBrowser(origem)) {
        B_Exclui->setEnabled(false);
        Exclui1->setEnabled(false);
    }
    const QString caption = journal_rules::alterCaptionFor(origem, permite_alterar);
    B_Altera->setCaption(caption);
    Altera1->setText(caption);
}

void TF_Lancamento::MainTableAfterOpen(DataSet& DataSet) {
    TCF_Lancamento::MainTableAfterOpen(DataSet);
    JournalEntrySession::setFormats(DataSet, {"Valor"}, QStringLiteral(",0.00"));
    // The list may open on a header of another origin at the same row as before, which the
    // grid does not report as a change of the focused header.
    applyOriginRule();
}

void TF_Lancamento::MainTableAfterPost(DataSet& DataSet) {
    TCF_Lancamento::MainTableAfterPost(DataSet);
    applyOriginRule();
}

void TF_Lancamento::MainTableAfterDelete(DataSet& DataSet) {
    TCF_Lancamento::MainTableAfterDelete(DataSet);
    applyOriginRule();
}

void TF_Lancamento::cxGrid1DBTVLancamentoFocusedRecordChanged(QObject* Sender) {
    Q_UNUSED(Sender);
    applyOriginRule();
}

void TF_Lancamento::cxGrid1DBTVLancamentoCellDblClick(QObject* Sender) {
    Q_UNUSED(Sender);
    Altera1->performClickIfEnabled();
}

void TF_Lancamento::DBGrid2DblClick(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Altera->performClick();
}

void TF_Lancamento::DBGrid2DrawColumnCell(int row, int column, platform::ui::CellStyle& style) {
    m_session->colourItemCell(*DBGrid2, row, column, style);
}

// --- header records -----------------------------------------------------------------------

void TF_Lancamento::MainTableAfterInsert(DataSet& DataSet) {
    auto set = [&DataSet](const char* name, const QVariant& v) {
        DataSet.fieldByName(QString::fromUtf8(name)).setValue(v);
    };
    set("ID_LANCAMENTO_CONTABIL",
        GetSequencial(QStringLiteral("ORVIK_FIS.SQ_LANCAMENTO_CONTABIL")));
    const QDateTime servidor = GetDataServidor();
    set("Data",
        QDateTime(journal_rules::newEntryDate(periodStart(), servidor.date()), QTime(0, 0)));
    set("Origem", journal_rules::kManualOrigin);
    set("Código Empresa", chosenCompany());
    set("USUARIO_CRIACAO", GetUsuario());
    set("DATA_CRIACAO", servidor);
}

void TF_Lancamento::MainTableBeforePost(DataSet& DataSet) {
    // The mark is reset inside the save's own transaction: a commit here would end it and
    // leave the header to be written outside it.
    Statement(resetItemChangeMarkSql())->open();
    const Field& historico = DataSet.fieldByName(QStringLiteral("Histórico"));
    Statement flag(singleSidedFlagSql());
    flag->setParam(QStringLiteral("codigo_historico"), historico.value());
    flag->open();
    // The header's write finds the history by its code: one it would not find is refused here,
    // by its code, instead of failing the write as a record changed by someone else.
    QWidget* historyEdit =
        F_LancamentoDetalhe != nullptr ? F_LancamentoDetalhe->DBEdit20 : nullptr;
    if (historico.isNull())
        refusal::refuse(MessageType::Warning, QStringLiteral("Histórico é um campo necessário!"),
                        siLang_F_EntryGrid5, historyEdit);
    if (flag->isEmpty())
        refusal::refuse(MessageType::Error,
                        QStringLiteral("Histórico %1 inexistente !").arg(historico.displayText()),
                        siLang_F_EntryGrid5, historyEdit);
    if (asNumber(DataSet.fieldByName(QStringLiteral("Origem")).value()) != 0)
        return;
    if (asNumber(flag->fieldByName(QStringLiteral("permite_partida_simples")).value()) != 0)
        return;
    if (m_session->unbalanced(
            DataSet.fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value()))
        refusal::refuse(MessageType::Error,
                        QStringLiteral("Não é permitido partida simples para este histórico !"),
                        siLang_F_EntryGrid5);
}
