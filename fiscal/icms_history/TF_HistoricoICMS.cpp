/*
 * Lists ICMS histories with their debit account, credit account and accounting history joined in,
 * and owns the editor that changes the list's current row in place. The constructor builds the
 * select, insert, modify and delete statements, sets the grid's columns, and wires the grid's
 * events and the query's events. FormCreate then creates the editor, which the new, change and
 * delete handlers call. New-row defaults come from the after-insert handler and the checks from
 * the before-post handler on the query. Every post, delete, cancel, scroll and reopen ends by
 * reopening the filter criteria query.
 */
#include "fiscal/icms_history/TF_HistoricoICMS.h"

#include "fiscal/icms_history/TF_HistoricoICMSDetalhe.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QScopeGuard>

using platform::data::DataSet;
using platform::data::Query;

TF_HistoricoICMS* F_HistoricoICMS = nullptr;

namespace {

// The browser's fields, named by the aliases of its statement.
const QString kId = QStringLiteral("ID Histórico ICMS");
const QString kTipo = QStringLiteral("Tipo");
const QString kEstorno = QStringLiteral("Estorno");
const QString kCodigo = QStringLiteral("Código");
const QString kEfdGia = QStringLiteral("EFD e GIA");
const QString kDief = QStringLiteral("DIEF");
const QString kExtraApuracao = QStringLiteral("Extra-Apuração");
const QString kContabilizar = QStringLiteral("Contabilizar");

// Blank means empty after trimming, so a field holding only spaces counts as blank.
bool isBlank(const DataSet& d, const QString& field) {
    return d.fieldByName(field).asString().trimmed().isEmpty();
}

} // namespace

TF_HistoricoICMS::TF_HistoricoICMS(QWidget* parent)
    : TCF_HistoricoICMS(parent) {
    setObjectName(QStringLiteral("F_HistoricoICMS"));
    setWindowTitle(QStringLiteral("Histórico ICMS"));
    buildStatements();

    // The code is titled "Histórico" and is 79 pixels wide; the legal basis is 486 wide. Both
    // titles are centred, and both field names are aliases from the statement.
    platform::ui::DBGridColumn historico(kCodigo, QStringLiteral("Histórico"), 79);
    platform::ui::DBGridColumn fundamentacao(QStringLiteral("Fundamentação Legal"),
                                             QStringLiteral("Fundamentação Legal"), 486);
    historico.titleAlignment = fundamentacao.titleAlignment = Qt::AlignCenter;
    DBGrid1->setColumns({historico, fundamentacao});
    // The listing prints the grid the user sees.
    Grid = DBGrid1;

    // The new button calls this screen's B_NovoClick, which is declared here rather than
    // overriding a base handler.
    B_Novo->setOnClick([this] { B_NovoClick(B_Novo); });
    // A double-click on a row opens it for change through B_AlteraClick, and a title click passes
    // the column index to CliqueTitulo.
    platform::ui::connectHandler(DBGrid1, &platform::ui::DBGrid::doubleClicked, this,
                                 [this] { B_AlteraClick(DBGrid1); });
    platform::ui::connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                                 [this](int column) { CliqueTitulo(DBGrid1, column); });
    // These handlers are set on the query, so the defaults and the checks apply to every insert
    // and post on MainTable, whichever control starts it.
    MainTable->afterInsert = [this](DataSet& d) { MainTableAfterInsert(d); };
    MainTable->beforePost = [this](DataSet& d) { MainTableBeforePost(d); };
    // Saving and deleting chain through the base's after-post and after-delete handlers.
    MainTable->afterPost = [this](DataSet& d) {
        MainTableAfterPost(d);
        emptyCriteria();
    };
    MainTable->afterDelete = [this](DataSet& d) {
        MainTableAfterDelete(d);
        emptyCriteria();
    };
    MainTable->afterCancel = [this](DataSet&) { emptyCriteria(); };
    MainTable->afterScroll = [this](DataSet&) { emptyCriteria(); };
}

TF_HistoricoICMS::~TF_HistoricoICMS() {
    // The global is cleared only while it still points at this screen, so destroying another
    // instance leaves the current reference in place.
    if (F_HistoricoICMS == this)
        F_HistoricoICMS = nullptr;
}

void TF_HistoricoICMS::buildStatements() {
    // The inner select gives each column a quoted alias. These aliases are the field names used by
    // kId and the other constants, by the grid columns, by the editor's bindings and by the
    // parameters of the write statements. The left joins keep a history in the list even when it
    // has no debit account, credit account or history; the joined columns are then null.
    MainTable->setSql(QStringList{
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT"),
        QStringLiteral("  H.ID_HISTORICO_ICMS \"ID Histórico ICMS\","),
        QStringLiteral("  H.DESCRICAO \"Fundamentação Legal\","),
        QStringLiteral("  H.TIPO \"Tipo\","),
        QStringLiteral("  H.ESTORNO \"Estorno\","),
        QStringLiteral("  H.DESCRICAO_FUNDAMENTACAO_LEGAL \"Descrição Fundamentação Legal\","),
        QStringLiteral("  H.CODIGO_SUBITEM \"Código\","),
        QStringLiteral("  H.EFD_GIA \"EFD e GIA\","),
        QStringLiteral("  H.DIEF \"DIEF\","),
        QStringLiteral("  H.EXTRA_APURACAO \"Extra-Apuração\","),
        QStringLiteral("  H.CONTABILIZAR \"Contabilizar\","),
        QStringLiteral("  H.CODIGO_CONTA_CONTABIL_DEBITO \"Sequencial Conta Débito\","),
        QStringLiteral("  CCD.CONTA \"Conta Débito\","),
        QStringLiteral("  CCD.DESCRICAO \"Descrição Conta Débito\","),
        QStringLiteral("  H.CODIGO_CONTA_CONTABIL_CREDITO \"Sequencial Conta Crédito\","),
        QStringLiteral("  CCC.CONTA \"Conta Crédito\","),
        QStringLiteral("  CCC.DESCRICAO \"Descrição Conta Crédito\","),
        QStringLiteral("  H.ID_HISTORICO \"Sequencial Histórico\","),
        QStringLiteral("  HIST.CODIGO_HISTORICO \"Código Histórico\","),
        QStringLiteral("  HIST.DESCRICAO \"Descrição Histórico\","),
        QStringLiteral("  H.VERSAO"),
        QStringLiteral(" FROM ORVIK_FIS.HISTORICO_ICMS H"),
        QStringLiteral("  LEFT JOIN ORVIK_FIS.CONTA_CONTABIL CCD"),
        QStringLiteral("       ON H.CODIGO_CONTA_CONTABIL_DEBITO = CCD.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("  LEFT JOIN ORVIK_FIS.CONTA_CONTABIL CCC"),
        QStringLiteral("       ON H.CODIGO_CONTA_CONTABIL_CREDITO = CCC.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("  LEFT JOIN ORVIK_FIS.HISTORICO HIST"),
        QStringLiteral("       ON H.ID_HISTORICO = HIST.ID_HISTORICO"),
        QStringLiteral(" ) T"),
    });

    // The two declaration flags are set by the declarations' own processes: a new history
    // starts in EFD and GIA and out of DIEF, and a change of the history never touches them.
    // The list reads each row's version; a change or delete matches it besides the key, so a
    // history that another user changed or deleted since it was read is refused instead of
    // overwritten, and a write takes the row's new version back for the user's next save.
    UPD_MainTable->insertSql() = QStringList{
        QStringLiteral("insert into Orvik_fis.Historico_icms"),
        QStringLiteral("  (ID_HISTORICO_ICMS, DESCRICAO, TIPO, DESCRICAO_FUNDAMENTACAO_LEGAL,"),
        QStringLiteral("   CODIGO_SUBITEM, ESTORNO, EFD_GIA, DIEF, EXTRA_APURACAO, CONTABILIZAR,"),
        QStringLiteral("   CODIGO_CONTA_CONTABIL_DEBITO, CODIGO_CONTA_CONTABIL_CREDITO,"),
        QStringLiteral("   ID_HISTORICO)"),
        QStringLiteral("values"),
        QStringLiteral("  (:\"ID Histórico ICMS\", :\"Fundamentação Legal\", :\"Tipo\","),
        QStringLiteral("   :\"Descrição Fundamentação Legal\", :\"Código\", :\"Estorno\", 1, 0,"),
        QStringLiteral("   :\"Extra-Apuração\", :\"Contabilizar\", :\"Sequencial Conta Débito\","),
        QStringLiteral("   :\"Sequencial Conta Crédito\", :\"Sequencial Histórico\")"),
        QStringLiteral("returning VERSAO"),
    };
    // Writes every editable column, the key included; EFD_GIA, DIEF and VERSAO are left out. The
    // OLD_ parameters carry the row's values as read.
    UPD_MainTable->modifySql() = QStringList{
        QStringLiteral("update Orvik_fis.Historico_icms"),
        QStringLiteral("set"),
        QStringLiteral("  ID_HISTORICO_ICMS = :\"ID Histórico ICMS\","),
        QStringLiteral("  DESCRICAO = :\"Fundamentação Legal\","),
        QStringLiteral("  TIPO = :\"Tipo\","),
        QStringLiteral("  DESCRICAO_FUNDAMENTACAO_LEGAL = :\"Descrição Fundamentação Legal\","),
        QStringLiteral("  CODIGO_SUBITEM = :\"Código\","),
        QStringLiteral("  ESTORNO = :\"Estorno\","),
        QStringLiteral("  EXTRA_APURACAO = :\"Extra-Apuração\","),
        QStringLiteral("  CONTABILIZAR = :\"Contabilizar\","),
        QStringLiteral("  CODIGO_CONTA_CONTABIL_DEBITO = :\"Sequencial Conta Débito\","),
        QStringLiteral("  CODIGO_CONTA_CONTABIL_CREDITO = :\"Sequencial Conta Crédito\","),
        QStringLiteral("  ID_HISTORICO = :\"Sequencial Histórico\""),
        QStringLiteral("where"),
        QStringLiteral("  ID_HISTORICO_ICMS = :\"OLD_ID Histórico ICMS\""),
        QStringLiteral("  and VERSAO = :OLD_VERSAO"),
        QStringLiteral("returning VERSAO"),
    };
    UPD_MainTable->deleteSql() = QStringList{
        QStringLiteral("delete from Orvik_fis.Historico_icms"),
        QStringLiteral("where"),
        QStringLiteral("  ID_HISTORICO_ICMS = :\"OLD_ID Histórico ICMS\""),
        QStringLiteral("  and VERSAO = :OLD_VERSAO"),
    };
}

// The editor is made after the base's FormCreate, with this screen as both its parent and its
// browser, and is also published through F_HistoricoICMSDetalhe.
void TF_HistoricoICMS::FormCreate(QObject* Sender) {
    TCF_HistoricoICMS::FormCreate(Sender);
    m_editor = platform::ui::Form::make<TF_HistoricoICMSDetalhe>(this, this);
    F_HistoricoICMSDetalhe = m_editor;
}

// m_editor is cleared before the release, so editor() returns null from here on. The global is
// cleared only if it refers to this screen's editor. A second call finds m_editor null and
// releases nothing.
void TF_HistoricoICMS::FormDestroy(QObject* Sender) {
    TCF_HistoricoICMS::FormDestroy(Sender);
    TF_HistoricoICMSDetalhe* editor = std::exchange(m_editor, nullptr);
    if (F_HistoricoICMSDetalhe == editor)
        F_HistoricoICMSDetalhe = nullptr;
    if (editor != nullptr)
        editor->release();
}

// Unlike the change and delete handlers, no base handler runs before the editor is called.
void TF_HistoricoICMS::B_NovoClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // A new row whose defaults could not be set (no key from the sequence) is not left
    // behind half made in the list.
    auto dropHalfMade = qScopeGuard([this] {
        if (MainTable->state() == DataSet::State::Insert)
            MainTable->cancel();
    });
    // If NovoRegistro leaves by an exception, dismiss is never reached, and the guard cancels an
    // insert still in progress. A normal return keeps the row as the editor left it.
    m_editor->NovoRegistro(*MainTable);
    dropHalfMade.dismiss();
}

void TF_HistoricoICMS::B_AlteraClick(QObject* Sender) {
    TCF_HistoricoICMS::B_AlteraClick(Sender);
    m_editor->AlteraRegistro(*MainTable);
}

void TF_HistoricoICMS::B_ExcluiClick(QObject* Sender) {
    TCF_HistoricoICMS::B_ExcluiClick(Sender);
    m_editor->ExcluiRegistro(*MainTable, true, 0);
}

void TF_HistoricoICMS::MainTableAfterOpen(DataSet& DataSet) {
    TCF_HistoricoICMS::MainTableAfterOpen(DataSet);
    // The code displays with two decimals and at least one integer digit; for example, 5 shows as
    // 5.00 and 12.5 as 12.50.
    DataSet.fieldByName(kCodigo).setDisplayFormat(QStringLiteral("##0.00"));
    emptyCriteria();
}

void TF_HistoricoICMS::MainTableAfterInsert(DataSet& DataSet) {
    // The key is drawn from the sequence orvik_fis.sq_historico_icms; a failure here is the case
    // that B_NovoClick's guard cleans up.
    DataSet.fieldByName(kId).setValue(
        GetSequencial(QStringLiteral("orvik_fis.sq_historico_icms")));
    DataSet.fieldByName(kTipo).setValue(QStringLiteral("D"));
    DataSet.fieldByName(kEstorno).setValue(0);
    // The code defaults to the new key, so key 57 gives code 57, shown as 57.00.
    DataSet.fieldByName(kCodigo).setValue(DataSet.fieldByName(kId).value());
    // EFD e GIA 1 and DIEF 0 match the constants that the insert statement writes for those
    // columns, so the new row shows what will be stored.
    DataSet.fieldByName(kEfdGia).setValue(1);
    DataSet.fieldByName(kDief).setValue(0);
    DataSet.fieldByName(kExtraApuracao).setValue(0);
}

void TF_HistoricoICMS::MainTableBeforePost(DataSet& DataSet) {
    // Only a debit history is assessed outside the regular assessment.
    platform::data::Field& extra = DataSet.fieldByName(kExtraApuracao);
    // For example, a credit history (Tipo "C") saved with Extra-Apuração 1 is posted with 0, while
    // a debit history keeps its flag.
    if (DataSet.fieldByName(kTipo).asString() != QLatin1String("D") && extra.asInteger() == 1)
        extra.setValue(0);

    // The account checks apply only to a history marked for posting.
    if (DataSet.fieldByName(kContabilizar).asInteger() != 1)
        return;
    // A number without its key is one whose check failed (the key was cleared and the
    // number left for the user to correct): it must not be saved as if it were posted.
    const auto missing = [&DataSet](const char* number, const char* key) {
        // An entry counts as unset when its number is blank or its key is null; for example,
        // number 1101 with a null Sequencial Conta Débito counts as unset.
        return isBlank(DataSet, QString::fromUtf8(number)) ||
               DataSet.fieldByName(QString::fromUtf8(key)).isNull();
    };
    using platform::ui::MessageType;
    // The checks run in the order debit, credit, history. A refusal names the field and passes the
    // editor's matching edit as the focus target, or null when that edit cannot take focus.
    if (missing("Conta Débito", "Sequencial Conta Débito"))
        refusal::refuse(
            MessageType::Warning, QStringLiteral("Atenção! Conta Débito deve ser informada"),
            siLang_F_EntryGrid5, editorField(&TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_DEBITO));
    if (missing("Conta Crédito", "Sequencial Conta Crédito"))
        refusal::refuse(
            MessageType::Warning, QStringLiteral("Atenção! Conta Crédito deve ser informada"),
            siLang_F_EntryGrid5, editorField(&TF_HistoricoICMSDetalhe::DBEdt_CONTABIL_CREDITO));
    if (missing("Código Histórico", "Sequencial Histórico"))
        refusal::refuse(
            MessageType::Warning, QStringLiteral("Atenção! Histórico deve ser informado"),
            siLang_F_EntryGrid5, editorField(&TF_HistoricoICMSDetalhe::DBEdt_HISTORICO));
}

// field points to one of the editor's DBEdit members, such as
// &TF_HistoricoICMSDetalhe::DBEdt_HISTORICO, and is read from m_editor.
QWidget* TF_HistoricoICMS::editorField(EditorField field) const {
    QWidget* const edit = m_editor != nullptr ? m_editor->*field : nullptr;
    return edit != nullptr && edit->isVisible() && edit->isEnabled() ? edit : nullptr;
}

// Closing and reopening the criteria query is what empties the kept criteria.
void TF_HistoricoICMS::emptyCriteria() {
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->open();
}
