/*
 * A posting form where the user chooses a company, branch, period and origin, then either runs the
 * server's posting generation or runs it as a trial that is rolled back. FormShow reopens the
 * lists, picks a default company and loads its branches through DBLookupComboBox1CloseUp, which
 * caches the company it loaded for. A run checks the company and period, then sends the user
 * through the structure validation when accounts are invalid, and stops on a fiscal-year closing.
 * Only after that is it confirmed, generated under a savepoint and committed. Both actions share
 * the inconsistency work table and V_EstruturaPlanoContaValida, its last counted row total. A
 * nonzero count makes the trial show the table as it stands instead of generating again.
 */
#include "accounting/processing/TF_ProcessarContabilizacao.h"

#include "accounting/processing/PostingRules.h"
#include "accounting/processing/TF_ValidacaoEstruturaPlanoContas.h"
#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/LeaveActiveControl.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>

using platform::data::Query;
using platform::ui::Application;
using platform::ui::Button;
using platform::ui::MessageType;

// The shared instance pointer; the destructor clears it only when it still points at the instance
// being destroyed.
TF_ProcessarContabilizacao* F_ProcessarContabilizacao = nullptr;

namespace {

// Turns a UTF-8 literal into a QString so the accented captions and messages keep their
// characters.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Why a fiscal-year closing in force stops the run: the work table's explaining row, or the
// message when that row cannot be written.
QString closingText() {
    return text("Existe um processamento de encerramento do exercício nessa data que impede de "
                "processar a contabilidade. E necessário cancela-lo para prosseguir com a "
                "operação.");
}

} // namespace

TF_ProcessarContabilizacao::TF_ProcessarContabilizacao(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacao"));
    setWindowTitle(QStringLiteral("Processar Contabilização"));
    setScreenCentered(true);
    setClientSize(398, 210);
    buildDataSets();
    buildControls();
}

TF_ProcessarContabilizacao::~TF_ProcessarContabilizacao() {
    if (F_ProcessarContabilizacao == this)
        F_ProcessarContabilizacao = nullptr;
}

// Builds the three list queries that feed the lookups. They are opened later (the company and
// origin lists in FormShow, the branch list in DBLookupComboBox1CloseUp), not here.
void TF_ProcessarContabilizacao::buildDataSets() {
    // Lists companies that are not plain branches of another company, limited to the permitted
    // companies and ordered by name.
    Q_Empresa = formQuery(this, "Q_Empresa");
    Q_Empresa->setSql(QStringList{
        QStringLiteral("SELECT /*6033*/ * FROM("),
        QStringLiteral("SELECT CODIGO_EMPRESA,"),
        QStringLiteral("RAZAO_SOCIAL,"),
        QStringLiteral("to_char(CODIGO_EMPRESA,'00') || '-' || RAZAO_SOCIAL EMPRESA,"),
        QStringLiteral("CGC,"),
        QStringLiteral("INSCRICAO_ESTADUAL"),
        QStringLiteral("FROM ORVIK_FIS.EMPRESA"),
        QStringLiteral("WHERE CODIGO_EMPRESA NOT IN ("),
        QStringLiteral("SELECT CODIGO_EMPRESA_FILIAL FROM ORVIK_FIS.FILIAL WHERE CODIGO_EMPRESA "
                       "<> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"),
        QStringLiteral("ORDER BY RAZAO_SOCIAL"),
        QStringLiteral(") T"),
        QStringLiteral("WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
                       "ORVIK.EMPRESAS_PERMITIDAS)"),
        // An outer filter does not keep the order of a derived table in PostgreSQL.
        QStringLiteral("ORDER BY RAZAO_SOCIAL"),
    });
    DSEmpresa = new platform::data::DataSource(Q_Empresa, this);
    DSEmpresa->setObjectName(QStringLiteral("DSEmpresa"));

    // DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA) keeps its meaning; the bind is
    // cast because an untyped bind under CASE cannot be compared with a number.
    const QString decode =
        QStringLiteral("CASE CAST(:CODIGO_EMPRESA AS numeric) WHEN 0 THEN F.CODIGO_EMPRESA "
                       "ELSE CAST(:CODIGO_EMPRESA AS numeric) END");
    // Each branch key is ID_FILIAL + 1, matching branchKeyOfRow. Affiliated branch rows of the
    // company (ordenar 0) come before its plain branches (ordenar 1), followed by fixed rows with
    // key 1 and key 0. With company 0 each filter compares a column with itself, so every
    // permitted branch is listed. With a null company the CASE yields null, and only the two fixed
    // rows remain.
    Q_Filial = formQuery(this, "Q_Filial");
    Q_Filial->setSql(QStringList{
        QStringLiteral("SELECT /*6033*/ * FROM ("),
        QStringLiteral("SELECT (F.ID_FILIAL + 1) ID_FILIAL,"),
        QStringLiteral("F.CODIGO_EMPRESA,"),
        QStringLiteral("F.CODIGO_EMPRESA_FILIAL,"),
        QStringLiteral("F.CODIGO_FILIAL,"),
        QStringLiteral("'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,"),
        QStringLiteral("0 ordenar"),
        QStringLiteral("FROM ORVIK_FIS.FILIAL F,"),
        QStringLiteral("ORVIK_FIS.EMPRESA E"),
        QStringLiteral("WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"),
        QStringLiteral("AND (F.CODIGO_EMPRESA_FILIAL = %1)").arg(decode),
        QStringLiteral("AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM "
                       "ORVIK.EMPRESAS_PERMITIDAS)"),
        QStringLiteral("AND COLIGADA = 1"),
        QStringLiteral("union all"),
        QStringLiteral("SELECT (F.ID_FILIAL + 1) ID_FILIAL,"),
        QStringLiteral("F.CODIGO_EMPRESA,"),
        QStringLiteral("F.CODIGO_EMPRESA_FILIAL,"),
        QStringLiteral("F.CODIGO_FILIAL,"),
        QStringLiteral("'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,"),
        QStringLiteral("1 ordenar"),
        QStringLiteral("FROM ORVIK_FIS.FILIAL F,"),
        QStringLiteral("ORVIK_FIS.EMPRESA E"),
        QStringLiteral("WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"),
        QStringLiteral("AND (F.CODIGO_EMPRESA = %1)").arg(decode),
        QStringLiteral("AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM "
                       "ORVIK.EMPRESAS_PERMITIDAS)"),
        QStringLiteral("AND COLIGADA = 0"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT (1),(1),(1),(1), '<Matriz>', 1"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT (0),(0),(0),(0), '<Todas>', 1"),
        QStringLiteral(") T"),
        QStringLiteral("ORDER BY ordenar,RAZAO_SOCIAL"),
    });
    DSFilial = new platform::data::DataSource(Q_Filial, this);
    DSFilial->setObjectName(QStringLiteral("DSFilial"));

    // Origin 15 is added only when the configuration row has utiliza_ctb_custo = 1. The '<Todas>'
    // row has key 0, which the order by origin puts first.
    Q_Origem = formQuery(this, "Q_Origem");
    Q_Origem->setSql(QStringList{
        QStringLiteral("select /*6033*/ * from("),
        QStringLiteral("select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao "
                       "descricao,"),
        QStringLiteral("id_origem origem"),
        QStringLiteral("from orvik_fis.origem"),
        QStringLiteral("where id_origem not in (0,9,15,99)"),
        QStringLiteral("union ALL"),
        QStringLiteral("select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao "
                       "descricao,"),
        QStringLiteral("id_origem origem"),
        QStringLiteral("from orvik_fis.origem,"),
        QStringLiteral("orvik.config_orvik c"),
        QStringLiteral("where id_origem in (15)"),
        QStringLiteral("AND coalesce(c.utiliza_ctb_custo,0) = 1"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("select '<Todas>' descricao,"),
        QStringLiteral("0 origem"),
        QStringLiteral(") T order by origem"),
    });
    DSOrigem = new platform::data::DataSource(Q_Origem, this);
    DSOrigem->setObjectName(QStringLiteral("DSOrigem"));
}

void TF_ProcessarContabilizacao::buildControls() {
    using platform::ui::SpeedButton;
    // The two actions go on the inherited toolbar, each between dividers.
    Panel_ToolBar->addDivider(QStringLiteral("Divisor1"));
    b_processar = new SpeedButton(QStringLiteral("b_processar"), QStringLiteral("&Processar"),
                                  QStringLiteral("Processar a contabilização"));
    b_processar->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Run));
    Panel_ToolBar->addButton(b_processar);
    Panel_ToolBar->addDivider(QStringLiteral("Divisor2"));
    b_inconsitencia =
        new SpeedButton(QStringLiteral("b_inconsitencia"), QStringLiteral("&Inconsistências"),
                        QStringLiteral("Verificar inconsistências"));
    b_inconsitencia->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Find));
    Panel_ToolBar->addButton(b_inconsitencia);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("Panel_Campos"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(12, 16, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // Adds a right-aligned caption in column 0 of the given row; the field goes in column 1.
    auto label = [&](const char* name, const char* caption, int row) {
        auto* l = new QLabel(text(caption), area);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        return l;
    };
    // The key field is what keyValue returns and setKeyValue matches; the list field is the text
    // shown.
    auto lookup = [&](const char* name, platform::data::DataSource* list, const char* key,
                      const char* shown, int width) {
        auto* c = new platform::ui::DBLookupComboBox(area);
        c->setObjectName(QString::fromLatin1(name));
        c->setListSource(list);
        c->setKeyField(QString::fromLatin1(key));
        c->setListField(QString::fromLatin1(shown));
        c->setFixedWidth(width);
        return c;
    };
    Label1 = label("Label1", "Empresa", 0);
    DBLookupComboBox1 = lookup("DBLookupComboBox1", DSEmpresa, "CODIGO_EMPRESA", "EMPRESA", 310);
    grid->addWidget(DBLookupComboBox1, 0, 1, Qt::AlignLeft);
    Label2 = label("Label2", "Filial", 1);
    DBLookupComboBox2 = lookup("DBLookupComboBox2", DSFilial, "ID_FILIAL", "RAZAO_SOCIAL", 310);
    grid->addWidget(DBLookupComboBox2, 1, 1, Qt::AlignLeft);
    Label3 = label("Label3", "Período", 2);
    auto* period = new QHBoxLayout();
    period->setSpacing(30);
    // Both date edits are created through pointers to their members, so they get the same width
    // and sit side by side on the period row.
    for (auto [edit, name] : {std::pair{&TervokDateTimeEdit1, "TervokDateTimeEdit1"},
                              {&TervokDateTimeEdit2, "TervokDateTimeEdit2"}}) {
        *edit = new platform::ui::DBDateEdit(area);
        (*edit)->setObjectName(QString::fromLatin1(name));
        (*edit)->setFixedWidth(140);
        period->addWidget(*edit);
    }
    period->addStretch();
    grid->addLayout(period, 2, 1);
    Label4 = label("Label4", "Origem", 3);
    DBLookupComboBox3 = lookup("DBLookupComboBox3", DSOrigem, "ORIGEM", "DESCRICAO", 189);
    grid->addWidget(DBLookupComboBox3, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // The stretch on the empty row below the fields keeps the four rows packed at the top.
    grid->setRowStretch(4, 1);
    clientLayout()->addWidget(area, 1);

    setTabOrder(DBLookupComboBox1, DBLookupComboBox2);
    setTabOrder(DBLookupComboBox2, TervokDateTimeEdit1);
    setTabOrder(TervokDateTimeEdit1, TervokDateTimeEdit2);
    setTabOrder(TervokDateTimeEdit2, DBLookupComboBox3);

    b_processar->setOnClick([this] { b_processarClick(b_processar); });
    b_inconsitencia->setOnClick([this] { b_inconsitenciaClick(b_inconsitencia); });
    // Both closing the list and leaving the combo reload branches. The handler's cache check turns
    // the second call into nothing when the company has not changed.
    DBLookupComboBox1->onCloseUp = [this] { DBLookupComboBox1CloseUp(DBLookupComboBox1); };
    DBLookupComboBox1->onExit = [this] { DBLookupComboBox1CloseUp(DBLookupComboBox1); };
}

void TF_ProcessarContabilizacao::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // Starts with no counted inconsistencies, so the first trial generates.
    V_EstruturaPlanoContaValida = 0;
}

void TF_ProcessarContabilizacao::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // The lists are reopened on each show, so companies and origins changed elsewhere appear.
    // Origin key 0 selects the '<Todas>' row.
    Q_Empresa->close();
    Q_Empresa->open();
    Q_Origem->close();
    Q_Origem->open();
    DBLookupComboBox3->setKeyValue(0);
    // The list stands on its first row, but no company is chosen until the default is found.
    DBLookupComboBox1->setItemIndex(-1);
    TervokDateTimeEdit1->setDate(QDate::currentDate());
    TervokDateTimeEdit2->setDate(QDate::currentDate());

    // The company of which the host's current company is a plain branch, else that company.
    Statement padrao({
        QStringLiteral("SELECT CODIGO_EMPRESA FROM ("),
        QStringLiteral("SELECT CODIGO_EMPRESA"),
        QStringLiteral("FROM ORVIK_FIS.FILIAL"),
        QStringLiteral("WHERE CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA"),
        QStringLiteral("AND COLIGADA = 0"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT CODIGO_EMPRESA"),
        QStringLiteral("FROM ORVIK_FIS.EMPRESA"),
        QStringLiteral("WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        // The head company's row comes first, as the branch row did in the union's order.
        QStringLiteral(") T ORDER BY CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric) LIMIT 1"),
    });
    // currentCompany() is the host's current company, not the form's choice.
    padrao->setParam(QStringLiteral("CODIGO_EMPRESA"), currentCompany());
    padrao->open();
    // With no row found, the form shows with no company chosen and the branch list left as it was.
    if (padrao->isEmpty())
        return;
    DBLookupComboBox1->setKeyValue(
        padrao->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    // Clearing the cache forces the branch list to reload and the default branch to be set again,
    // even when the default company matches the one loaded on an earlier show.
    m_branchesLoaded = false;
    DBLookupComboBox1CloseUp(this);
}

// Reads the company from the list dataset's current row. It is null when the list is closed,
// stands on no row, or the code is null. Numbers travel as doubles throughout the form.
QVariant TF_ProcessarContabilizacao::chosenCompany() const {
    if (!Q_Empresa->active() || Q_Empresa->recNo() < 0)
        return {};
    const platform::data::Field& codigo = Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA"));
    return codigo.isNull() ? QVariant() : QVariant(codigo.asFloat());
}

// The chosen branch key as a double: 0 for every branch, 1 for the head office, otherwise
// ID_FILIAL + 1. It is null when nothing is chosen.
QVariant TF_ProcessarContabilizacao::chosenBranch() const {
    const QVariant key = DBLookupComboBox2->keyValue();
    return key.isNull() ? QVariant() : QVariant(key.toDouble());
}

// Falls back to 0, the '<Todas>' key, when the origin list is closed or stands on no row.
double TF_ProcessarContabilizacao::chosenOrigin() const {
    if (!Q_Origem->active() || Q_Origem->recNo() < 0)
        return 0;
    return Q_Origem->fieldByName(QStringLiteral("ORIGEM")).asFloat();
}

QDate TF_ProcessarContabilizacao::periodStart() const {
    return TervokDateTimeEdit1->date();
}

QDate TF_ProcessarContabilizacao::periodEnd() const {
    return TervokDateTimeEdit2->date();
}

// Called from both combo events and from FormShow; the sender is ignored.
void TF_ProcessarContabilizacao::DBLookupComboBox1CloseUp(QObject* Sender) {
    Q_UNUSED(Sender);
    const QVariant empresa = chosenCompany();
    // Leaving the combo without choosing another company keeps the branch the user chose.
    if (m_branchesLoaded && empresa == m_branchesCompany)
        return;
    Q_Filial->close();
    // A null company is bound as is, which leaves only the fixed '<Matriz>' and '<Todas>' rows.
    Q_Filial->setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_Filial->open();
    // The list must stand on its first row, because an affiliated company takes that row's key
    // below.
    Q_Filial->first();
    m_branchesCompany = empresa;
    m_branchesLoaded = true;
    // An affiliated company is processed only as its own branch row, the list's first.
    const bool coligada = !empresa.isNull() && EmpresaColigada(empresa.toDouble());
    // The branch combo is locked for an affiliated company and unlocked otherwise. This is decided
    // again on every reload.
    platform::ui::setFieldLocked(DBLookupComboBox2, coligada);
    if (coligada)
        DBLookupComboBox2->setKeyValue(
            Q_Filial->fieldByName(QStringLiteral("ID_FILIAL")).asFloat());
    else
        DBLookupComboBox2->setKeyValue(posting_rules::kAllBranches);
}

// True when any branch row names this company as an affiliated branch (coligada = 1).
bool TF_ProcessarContabilizacao::EmpresaColigada(double codigo_empresa) {
    Statement q({
        QStringLiteral("select /*6033*/ 1 from orvik_fis.filial"),
        QStringLiteral("where codigo_empresa_filial = :codigo_empresa"),
        QStringLiteral("and coligada = 1"),
    });
    q->setParam(QStringLiteral("codigo_empresa"), codigo_empresa);
    q->open();
    return !q->isEmpty();
}

// Counts the company's active accounts whose structure is not marked valid. count() always returns
// a row, so the result rests on qtde > 0.
bool TF_ProcessarContabilizacao::ExisteEstruturaInvalida(double codigo_empresa) {
    Statement q({
        QStringLiteral("select count(t.estrutura_valida)qtde"),
        QStringLiteral("from orvik_fis.conta_contabil t"),
        QStringLiteral("where t.estrutura_valida = 0"),
        QStringLiteral("and t.ativa            = 1"),
        QStringLiteral("and t.codigo_empresa   = :codigo_empresa"),
    });
    q->setParam(QStringLiteral("codigo_empresa"), codigo_empresa);
    q->open();
    return !q->isEmpty() && q->fieldByName(QStringLiteral("qtde")).asFloat() > 0;
}

// Empties the work table, then looks for years of the chosen company with an uncancelled closing.
// Either the closing's base date falls in the period, or a closing inside the year's own range
// exists and the year overlaps the period. Any match returns true, after one explaining row naming
// the first year has been written. The return value does not depend on whether that insert
// succeeded.
bool TF_ProcessarContabilizacao::ExisteEncerramentoExercicio() {
    platform::data::Database& db = Q_Empresa->database();
    // The two writes of this check report nothing when they fail: what the work table holds
    // afterwards decides. Each runs under a savepoint so that its failure leaves a host's
    // transaction usable.
    auto ignoringFailure = [&db](Query& statement) {
        try {
            platform::data::runUnderSavepoint(db, [&] { statement.execSql(); });
        } catch (const std::exception&) {
        }
    };
    // Emptying first lets the later count see only the explaining row this check writes.
    Statement esvazia({QStringLiteral("Delete From orvik_fis.inconsistencia_contabilizacao")});
    ignoringFailure(*esvazia);

    const QString colunas = QStringLiteral(
        "c.id_configuracao_exercicio, c.identificador, c.data_inicio, c.data_final, c.situacao, "
        "c.codigo_empresa");
    Statement exercicios({
        QStringLiteral("select distinct %1").arg(colunas),
        QStringLiteral("from orvik_fis.configuracao_exercicio c,"),
        QStringLiteral("orvik_fis.encerramento_exercicio e"),
        QStringLiteral("where e.id_configuracao_exercicio = c.id_configuracao_exercicio"),
        QStringLiteral("and e.data_cancelamento is null"),
        QStringLiteral("and e.data_base between :data_inicial and :data_final"),
        QStringLiteral("and c.codigo_empresa = :codigo_empresa"),
        QStringLiteral("union"),
        QStringLiteral("select %1").arg(colunas),
        QStringLiteral("from orvik_fis.configuracao_exercicio c"),
        QStringLiteral("where c.codigo_empresa = :codigo_empresa"),
        QStringLiteral("and exists (select 1 from orvik_fis.encerramento_exercicio e"),
        QStringLiteral("where e.id_configuracao_exercicio = c.id_configuracao_exercicio"),
        QStringLiteral("and e.data_cancelamento is null"),
        QStringLiteral("and e.data_base between c.data_inicio and c.data_final)"),
        QStringLiteral("and :data_inicial <= c.data_final"),
        QStringLiteral("and :data_final   >= c.data_inicio"),
        // The first year is the one the explaining row names.
        QStringLiteral("order by 3, 2"),
    });
    exercicios->setParam(QStringLiteral("codigo_empresa"), chosenCompany());
    exercicios->setParam(QStringLiteral("data_inicial"), periodStart());
    // The end day is bound as a timestamp at midnight, just as generatePostings binds it.
    exercicios->setParam(QStringLiteral("data_final"), QDateTime(periodEnd(), QTime(0, 0)));
    exercicios->open();
    // With no matching year the work table is left empty and the run goes on.
    if (exercicios->isEmpty())
        return false;

    Statement registra({
        QStringLiteral("insert into orvik_fis.inconsistencia_contabilizacao(codigo_empresa,"),
        QStringLiteral("chave, especie, documento, data, descricao_erro, id_integracao_contabil)"),
        QStringLiteral("values (:p_codigo_empresa, null, null, :p_documento,"),
        QStringLiteral("date_trunc('day', LOCALTIMESTAMP(0)), :p_descricao_erro, null)"),
    });
    registra->setParam(QStringLiteral("P_CODIGO_EMPRESA"), chosenCompany());
    // Only the first row of the ordered result is read, so only the earliest year is named even
    // when several match.
    registra->setParam(QStringLiteral("P_DOCUMENTO"),
                       exercicios->fieldByName(QStringLiteral("identificador")).asString());
    registra->setParam(QStringLiteral("P_DESCRICAO_ERRO"), closingText());
    ignoringFailure(*registra);
    return true;
}

// Requires both the combo's key and a current row in the company list, so a key shown while the
// list stands on no row is refused as well.
void TF_ProcessarContabilizacao::requireCompany() {
    if (DBLookupComboBox1->keyValue().isNull() || chosenCompany().isNull())
        refusal::refuse(MessageType::Error, text("É necessário informar a Empresa!"), nullptr,
                        DBLookupComboBox1);
}

// Counts every row in the work table, not just the chosen company's. The stored total decides
// whether a run stops and whether the trial generates.
void TF_ProcessarContabilizacao::countInconsistencies() {
    Statement q({
        QStringLiteral("select count(i.codigo_empresa)qtde"),
        QStringLiteral("from orvik_fis.inconsistencia_contabilizacao i"),
    });
    q->open();
    V_EstruturaPlanoContaValida = q->fieldByName(QStringLiteral("qtde")).asFloat();
}

// F_ProcessarContabilizacaoInconsistencia must already have been created. The list is reread from
// the table and given the company caption and the period line for its report header.
void TF_ProcessarContabilizacao::prepareList() {
    TF_ProcessarContabilizacaoInconsistencia* list = F_ProcessarContabilizacaoInconsistencia;
    list->Q_Inconsistencia->close();
    list->Q_Inconsistencia->open();
    // Every row now: the trial's rows are gone from the table once it is rolled back.
    list->Q_Inconsistencia->fetchAll();
    list->sEmpresaContabil = Q_Empresa->fieldByName(QStringLiteral("EMPRESA")).asString();
    list->sPeriodoContabil = posting_rules::periodText(periodStart(), periodEnd());
}

namespace {

// Releases the inconsistency list of one action however the action ends.
auto releasesList() {
    return qScopeGuard([] {
        if (TF_ProcessarContabilizacaoInconsistencia* list =
                F_ProcessarContabilizacaoInconsistencia) {
            F_ProcessarContabilizacaoInconsistencia = nullptr;
            list->release();
        }
    });
}

} // namespace

// When the table holds no rows, it returns without asking and the guard releases the list.
// Otherwise the user is asked, and the list is shown only on Yes.
void TF_ProcessarContabilizacao::offerInconsistencies() {
    Application::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    const auto release = releasesList();
    prepareList();
    if (F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->isEmpty())
        return;
    if (Application::dialogsOf().messageBox(
            MessageType::Information,
            text("Algumas informações não foram geradas devido a existência de inconsitências, "
                 "deseja visualizá-las ?"),
            Button::Yes | Button::No) == Button::Yes)
        F_ProcessarContabilizacaoInconsistencia->showModal();
}

// Unlike the delete in the closing check, a failure here is not swallowed.
void TF_ProcessarContabilizacao::emptyInconsistencies() {
    Statement q({QStringLiteral("DELETE FROM orvik_fis.inconsistencia_contabilizacao")});
    q->execSql();
}

// Calls the server's generation with the company, the branch key (0 all, 1 head office, otherwise
// ID_FILIAL + 1), the period and the origin key (0 all). A null branch is passed as null.
void TF_ProcessarContabilizacao::generatePostings() {
    Statement q({
        QStringLiteral("SELECT pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, "
                       ":id_filial, :data_inicial, :data_final, :id_origem)"),
    });
    q->setParam(QStringLiteral("codigo_empresa"), chosenCompany());
    q->setParam(QStringLiteral("id_filial"), chosenBranch());
    q->setParam(QStringLiteral("data_inicial"), periodStart());
    q->setParam(QStringLiteral("data_final"), QDateTime(periodEnd(), QTime(0, 0)));
    q->setParam(QStringLiteral("id_origem"), chosenOrigin());
    q->execSql();
}

void TF_ProcessarContabilizacao::b_processarClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // Leaving the focused control first lets its exit handling run, such as the company combo's
    // branch reload, before any value is read.
    platform::ui::leaveActiveControl(*this);
    requireCompany();
    const posting_rules::PeriodProblem period =
        posting_rules::checkPeriod(periodStart(), periodEnd());
    if (period != posting_rules::PeriodProblem::None)
        refusal::refuse(MessageType::Error, posting_rules::periodMessage(period), nullptr,
                        TervokDateTimeEdit1);

    const double empresa = chosenCompany().toDouble();
    // Reset so the structure path counts only what the validation leaves behind.
    V_EstruturaPlanoContaValida = 0;
    if (ExisteEstruturaInvalida(empresa)) {
        {
            // The validation form is created for this run only, and the guard frees it and clears
            // its global when this block ends.
            Application::instance()->createForm(F_ValidacaoEstruturaPlanoContas);
            const auto release = qScopeGuard([] {
                if (TF_ValidacaoEstruturaPlanoContas* form = F_ValidacaoEstruturaPlanoContas) {
                    F_ValidacaoEstruturaPlanoContas = nullptr;
                    form->release();
                }
            });
            F_ValidacaoEstruturaPlanoContas->showModal();
        }
        // The validation has told the user that the connection is lost; nothing further of
        // the run can reach the database.
        if (Q_Empresa->database().connectionLost())
            platform::ui::silentAbort();
        // Counts the rows the validation left. Any row offers the list and ends the run without
        // generating; the nonzero count then makes a later trial show those rows instead of
        // generating.
        countInconsistencies();
        if (V_EstruturaPlanoContaValida > 0) {
            offerInconsistencies();
            return;
        }
    }

    // Reset so a run that passed the structure check does not carry a count into the closing
    // check.
    V_EstruturaPlanoContaValida = 0;
    if (ExisteEncerramentoExercicio()) {
        countInconsistencies();
        // When the explaining row could not be written, the closing still stops the run and
        // the user reads why in a message instead.
        if (V_EstruturaPlanoContaValida == 0)
            refusal::refuse(MessageType::Error, closingText(), nullptr);
        // The list is offered with the explaining row, and the nonzero count then stops a later
        // trial from generating.
        offerInconsistencies();
        return;
    }

    if (Application::dialogsOf().messageBox(
            MessageType::Information, text("Confirma o Processamento do Movimento Contábil ?"),
            Button::Yes | Button::No) != Button::Yes)
        return;

    platform::data::Database& db = Q_Empresa->database();
    // The work table is emptied so that the list offered afterwards holds only this generation's
    // rows. A failure here is not caught by the savepoint below.
    emptyInconsistencies();
    // The generation commits what the connection holds, as its block always did; a failure
    // inside the host's transaction goes back to a savepoint and leaves the host's work alone.
    platform::data::runUnderSavepoint(db, [&] { generatePostings(); });
    // Commits only when a transaction is still open after the generation.
    if (db.inTransaction())
        db.commit();
    // The list is offered before the completion message. The count is reset afterwards, so the
    // next trial generates again.
    offerInconsistencies();
    Application::dialogsOf().messageBox(MessageType::Information,
                                        text("Processamento concluído !"), Button::Ok);
    V_EstruturaPlanoContaValida = 0;
}

// The trial runs the same generation inside a transaction that is always taken back, and shows the
// rows it wrote.
void TF_ProcessarContabilizacao::b_inconsitenciaClick(QObject* Sender) {
    Q_UNUSED(Sender);
    platform::ui::leaveActiveControl(*this);
    requireCompany();
    // Refused when the branch list is closed or empty; focus goes to the company combo, since the
    // branches come from its choice.
    if (!Q_Filial->active() || Q_Filial->isEmpty())
        refusal::refuse(MessageType::Error, text("É necessário informar a Filial!"), nullptr,
                        DBLookupComboBox1);

    Application::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    const auto release = releasesList();
    // The trial takes back exactly what it did: a transaction of its own, or a savepoint in
    // the host's, rolled back at the end however the trial ends.
    platform::data::TransactionGuard trial(Q_Empresa->database());
    // When a refused run left rows counted, the trial skips generation and shows the table as it
    // stands. Otherwise it empties the table and generates.
    if (V_EstruturaPlanoContaValida == 0) {
        emptyInconsistencies();
        generatePostings();
    }
    // The rows must be read here, before the rollback removes them.
    prepareList();
    // The trial's work holds locks (the company's run, the day numbers of its entries) that
    // other users' entries and runs would wait for while the user reads: the list shows the
    // rows read above, after the work is taken back.
    trial.rollback();
    // The list is shown after the rollback, and the guard releases it when the action returns.
    F_ProcessarContabilizacaoInconsistencia->showModal();
}
