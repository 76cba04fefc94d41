/*
 * Builds the data sets that one journal screen shares and runs the record rules of its items. The
 * constructor creates the item query with its cached write statements, follows the header's
 * current row, and adds the totals, balance and default-branch queries before wiring the handlers.
 * A new item gets its defaults on insert. Before a post, a fixed chain of checks runs, and each
 * check can refuse with a translated message and move the attached item editor's focus. A deletion
 * is written at once and the totals are read again. Every use of the optional item editor is
 * guarded against its absence.
 */
#include "accounting/journal/JournalEntrySession.h"

#include "accounting/journal/ItemEditorCalls.h"
#include "accounting/journal/ItemRules.h"
#include "accounting/journal/JournalRules.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/CellStyle.h"
#include "platform/ui/DBGrid.h"

using journal_rules::headCompanyOf;
using platform::data::DataSet;
using platform::data::Field;
using platform::data::Query;
using platform::ui::MessageType;

namespace {

// --- statements -------------------------------------------------------------------------
// Each keeps the shape of the system's statement: its marker and program-number comments, the
// quoted aliases the fields are named by, the optimizer hints (as comments; the indexes they
// name exist). A bind compared under CASE is cast, since binds travel untyped.
//
// The item list reads each row's version (VERSAO); the updates and deletes of items match the
// version as read besides the key, and the inserts and updates take the new one back into the
// record: a row that another user changed or deleted since it was read is refused ("Update
// failed") instead of overwritten, while the user's own writes always match
// (database/schema/08_row_versions.sql).

QStringList itemsSql() {
    // The quoted aliases become the field names that the rest of this file reads and binds
    // ("Conta", "Valor", "Tipo", "Empresa"), so renaming one means renaming every fieldByName and
    // bind that uses it. VERSAO stays unaliased because the write statements match it as
    // :OLD_VERSAO.
    return {
        QStringLiteral("SELECT /*PRG #4827*/ * FROM("),
        QStringLiteral("SELECT IL.ID_ITEM_LANCAMENTO,"),
        QStringLiteral("       IL.ID_LANCAMENTO_CONTABIL,"),
        QStringLiteral("       IL.TIPO \"Tipo\","),
        QStringLiteral("       FI.CODIGO_FILIAL \"Filial\","),
        QStringLiteral("       EM.RAZAO_SOCIAL \"Descrição Filial\","),
        QStringLiteral("       CC.CONTA \"Conta\","),
        QStringLiteral("       CC.DESCRICAO \"Descrição Conta\","),
        QStringLiteral("       CC.PERMITE_LANCAMENTO_ME \"Permite Lançamento ME\","),
        QStringLiteral("       OC.CODIGO_OBJETO_CUSTO \"Objeto Custo\","),
        QStringLiteral("       OC.DESCRICAO \"Descrição Objeto Custo\","),
        QStringLiteral("       IL.ORIGEM_ANALITICA \"Origem Analítica\","),
        QStringLiteral("       IL.CODIGO_ANALITICO \"Código Analítico\","),
        QStringLiteral("       IL.VALOR \"Valor\","),
        QStringLiteral("       IL.VALOR_MOEDA_ESTRANGEIRA \"Moeda Estrangeira\","),
        QStringLiteral("       IL.DATA_CAMBIO \"Data Câmbio\","),
        QStringLiteral("       IL.VALOR_CAMBIO \"Valor Câmbio\","),
        QStringLiteral("       LC.CODIGO_EMPRESA \"Empresa\","),
        QStringLiteral("       IL.complemento \"Complemento\","),
        QStringLiteral("       IL.VERSAO"),
        QStringLiteral("  FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL IL"),
        QStringLiteral("  JOIN ORVIK_FIS.CONTA_CONTABIL CC"),
        QStringLiteral("    ON IL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("  JOIN ORVIK_FIS.LANCAMENTO_CONTABIL LC"),
        QStringLiteral("    ON LC.ID_LANCAMENTO_CONTABIL = IL.ID_LANCAMENTO_CONTABIL"),
        QStringLiteral("  LEFT JOIN ORVIK_GER.OBJETO_CUSTO OC"),
        QStringLiteral("    ON IL.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  LEFT JOIN ORVIK_FIS.FILIAL FI ON IL.ID_FILIAL = FI.ID_FILIAL"),
        QStringLiteral(
            "  LEFT JOIN ORVIK_FIS.EMPRESA EM ON FI.CODIGO_EMPRESA_FILIAL = EM.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE (IL.ID_LANCAMENTO_CONTABIL = :ID_LANCAMENTO_CONTABIL)"),
        QStringLiteral(") T"),
    };
}

// The account key of the record's "Conta" under the head company of its "Empresa".
QString itemAccountKey() {
    // This is a parenthesised scalar subquery, so the same text can stand as a SET value and in
    // the WHERE of itemModifySql. headCompanyOf only builds SQL around the bind text here; nothing
    // is evaluated on the client.
    return QStringLiteral("(SELECT C.CODIGO_CONTA_CONTABIL FROM ORVIK_FIS.CONTA_CONTABIL C"
                          " WHERE C.CONTA = :\"Conta\" AND C.CODIGO_EMPRESA = %1)")
        .arg(headCompanyOf(QStringLiteral(":\"Empresa\"")));
}

// The branch row of the record's "Filial" under the entry's company as stored: one of its
// branch rows or its own row as an affiliated company; null (the head office) when none.
QStringList itemBranchKey() {
    // The last line has no trailing separator, so each caller appends the comma it needs. When no
    // branch row matches, the subquery yields null and the item is written as the head office;
    // checkBranch refuses such codes before the write.
    return {
        QStringLiteral("       (SELECT F.ID_FILIAL FROM ORVIK_FIS.FILIAL F"),
        QStringLiteral("         WHERE F.CODIGO_FILIAL = :\"Filial\""),
        QStringLiteral("           AND (F.CODIGO_EMPRESA = (SELECT L.CODIGO_EMPRESA"),
        QStringLiteral(
            "                                      FROM ORVIK_FIS.LANCAMENTO_CONTABIL L"),
        QStringLiteral("                                     WHERE L.ID_LANCAMENTO_CONTABIL = "
                       ":ID_LANCAMENTO_CONTABIL)"),
        QStringLiteral("                OR (F.CODIGO_EMPRESA_FILIAL = (SELECT L.CODIGO_EMPRESA"),
        QStringLiteral(
            "                                      FROM ORVIK_FIS.LANCAMENTO_CONTABIL L"),
        QStringLiteral("                                     WHERE L.ID_LANCAMENTO_CONTABIL = "
                       ":ID_LANCAMENTO_CONTABIL)"),
        QStringLiteral("                    AND F.coligada = 1)))"),
    };
}

// The insert selects from CONTA_CONTABIL joined to a one-row table holding the head company. If
// the account is missing under that company, the select returns no row and nothing is inserted,
// which is why checkAccount refuses that case first.
QStringList itemInsertSql() {
    QStringList s = {
        QStringLiteral("insert into /*PRG #4827*/ ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL"),
        QStringLiteral(
            "  (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO,"),
        QStringLiteral(
            "   ID_LANCAMENTO_CONTABIL, TIPO, VALOR, ORIGEM_ANALITICA, CODIGO_ANALITICO,"),
        QStringLiteral("   VALOR_MOEDA_ESTRANGEIRA, DATA_CAMBIO, VALOR_CAMBIO, COMPLEMENTO)"),
        QStringLiteral("select :ID_ITEM_LANCAMENTO, C.CODIGO_CONTA_CONTABIL,"),
    };
    // Splices in the branch subquery as the ID_FILIAL value of the select list.
    s << itemBranchKey();
    s.last() += QLatin1Char(',');
    s << QStringLiteral(
             "       :\"Objeto custo\", :ID_LANCAMENTO_CONTABIL, :\"Tipo\", :\"Valor\",")
      << QStringLiteral(
             "       :\"Origem Analítica\", :\"Código Analítico\", :\"Moeda Estrangeira\",")
      << QStringLiteral("       :\"Data Câmbio\", :\"Valor Câmbio\", :\"Complemento\"")
      << QStringLiteral("  from ORVIK_FIS.CONTA_CONTABIL C,")
      << QStringLiteral("       (SELECT %1 codigo_empresa) Fi")
             .arg(headCompanyOf(QStringLiteral(":\"Empresa\"")))
      << QStringLiteral(" WHERE C.CONTA = :\"Conta\"")
      << QStringLiteral(" AND   C.codigo_empresa = Fi.codigo_empresa")
      << QStringLiteral("returning VERSAO");
    return s;
}

// The update also requires the account subquery to find the account: with no account, or with a
// changed VERSAO, the update matches no row and is refused like a row changed by another user. The
// key is set from its own bind, so a changed ID_ITEM_LANCAMENTO is written while the row is found
// by its old value.
QStringList itemModifySql() {
    QStringList s = {
        QStringLiteral("update /*PRG #4827*/ ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL"),
        QStringLiteral("   set ID_ITEM_LANCAMENTO = :ID_ITEM_LANCAMENTO,"),
        QStringLiteral("       CODIGO_CONTA_CONTABIL = %1,").arg(itemAccountKey()),
        QStringLiteral("       ID_FILIAL ="),
    };
    s << itemBranchKey();
    s.last() += QLatin1Char(',');
    s << QStringLiteral("       CODIGO_OBJETO_CUSTO = :\"Objeto custo\",")
      << QStringLiteral("       TIPO = :\"Tipo\",") << QStringLiteral("       VALOR = :\"Valor\",")
      << QStringLiteral("       ORIGEM_ANALITICA = :\"Origem Analítica\",")
      << QStringLiteral("       CODIGO_ANALITICO = :\"Código Analítico\",")
      << QStringLiteral("       VALOR_MOEDA_ESTRANGEIRA = :\"Moeda Estrangeira\",")
      << QStringLiteral("       DATA_CAMBIO = :\"Data Câmbio\",")
      << QStringLiteral("       VALOR_CAMBIO = :\"Valor Câmbio\",")
      << QStringLiteral("       COMPLEMENTO = :\"Complemento\"")
      << QStringLiteral(" where ID_ITEM_LANCAMENTO = :OLD_ID_ITEM_LANCAMENTO")
      << QStringLiteral("   and %1 IS NOT NULL").arg(itemAccountKey())
      << QStringLiteral("   and VERSAO = :OLD_VERSAO") << QStringLiteral("returning VERSAO");
    return s;
}

// The row is deleted only if both its key and its version still equal what was read.
QStringList itemDeleteSql() {
    return {
        QStringLiteral("delete from /*PRG #4827*/ ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL"),
        QStringLiteral("where"),
        QStringLiteral("  ID_ITEM_LANCAMENTO = :OLD_ID_ITEM_LANCAMENTO "),
        QStringLiteral("  and VERSAO = :OLD_VERSAO"),
    };
}

// DIFERENCA is debits minus credits. The :id_filial bind is encoded: 1 keeps only items without a
// branch, 0 keeps every item (each row compares equal to itself), and any other n keeps branch
// n−1. For example, 6 selects items whose id_filial is 5. The period and company binds are not set
// in this file; reopenTotals reuses whatever is already there.
QStringList totalsSql() {
    return {
        QStringLiteral("SELECT SUM(VALOR_CREDITO) CREDITO,"),
        QStringLiteral("SUM(VALOR_DEBITO) DEBITO,"),
        QStringLiteral("(SUM(VALOR_DEBITO)-SUM(VALOR_CREDITO)) DIFERENCA"),
        QStringLiteral("FROM (SELECT /*+ index (L FIS0569_0026) index (I FIS0567_0025) */"),
        QStringLiteral(
            "             SUM(CASE I.TIPO WHEN 'C' THEN I.VALOR ELSE 0 END) VALOR_CREDITO,"),
        QStringLiteral(
            "             SUM(CASE I.TIPO WHEN 'D' THEN I.VALOR ELSE 0 END) VALOR_DEBITO"),
        QStringLiteral("        FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL I"),
        QStringLiteral("        JOIN ORVIK_FIS.LANCAMENTO_CONTABIL L"),
        QStringLiteral("          ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL"),
        QStringLiteral("       WHERE L.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("         AND L.CODIGO_EMPRESA = :empresa"),
        QStringLiteral(
            "         AND COALESCE(I.id_filial,0) = CASE CAST(:id_filial AS numeric) WHEN 1 THEN "
            "0 WHEN 0 THEN COALESCE(I.id_filial,0) ELSE (:id_filial - 1) END) T"),
    };
}

// Credits count positive and debits negative. An aggregate without GROUP BY returns one row even
// for an entry with no items, and its Valor is then null.
QStringList balanceSql() {
    return {
        QStringLiteral("SELECT SUM(CASE i.tipo WHEN 'C' THEN i.valor ELSE -i.valor END) Valor"),
        QStringLiteral("  FROM orvik_fis.item_lancamento_contabil i"),
        QStringLiteral(" WHERE i.id_lancamento_contabil = :id_lancamento_contabil"),
    };
}

// Returns one row whose codigo_empresa column defaultBranch reads as the new item's Filial; the
// value comes from a database package function.
QStringList defaultBranchSql() {
    return {
        QStringLiteral(
            "SELECT pkg_filial.empresa_filial(:codigo_empresa, :id_filial) codigo_empresa"),
    };
}

// The account's facts under the head company of the entry's company, where the write finds it.
QStringList accountFactsSql() {
    // possui_filhos is computed by a database package function. :empresa appears only inside the
    // head-company expression, so the account is looked up where the insert and update will look
    // for it.
    return {
        QStringLiteral(" Select /*PRG #4827*/ possui_centro_custo, origem_analitica, ativa,"),
        QStringLiteral(
            "        pkg_conta_contabil.possui_filhos(codigo_conta_contabil) possui_filhos"),
        QStringLiteral("   from orvik_fis.conta_contabil "),
        QStringLiteral("  where conta = :conta "),
        QStringLiteral("    and codigo_empresa = %1")
            .arg(headCompanyOf(QStringLiteral(":empresa"))),
    };
}

// Whether the item's branch code names a branch of the entry's company (see itemBranchKey).
QStringList branchExistsSql() {
    // Applies the same two conditions as itemBranchKey, but the company is passed as a bind rather
    // than read from the stored header row.
    return {
        QStringLiteral("SELECT /*PRG #4827*/ 1 FROM ORVIK_FIS.FILIAL F"),
        QStringLiteral(" WHERE F.CODIGO_FILIAL = :filial"),
        QStringLiteral("   AND (F.CODIGO_EMPRESA = :empresa"),
        QStringLiteral("        OR (F.CODIGO_EMPRESA_FILIAL = :empresa AND F.coligada = 1))"),
    };
}

// Returns a row only when the item's cost object is active, linked to the account through a
// CONTA_CONTABIL_OBJETO_CUSTO row, and equal to the bound code. An empty result means the object
// is not allowed.
QStringList allowedCostObjectSql() {
    return {
        QStringLiteral("SELECT O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\""),
        QStringLiteral("  FROM ORVIK_GER.OBJETO_CUSTO O"),
        QStringLiteral(" WHERE O.ATIVO = 1"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM orvik_fis.conta_contabil_objeto_custo co "
                       "WHERE co.codigo_objeto_custo = o.codigo_objeto_custo "),
        QStringLiteral("                  AND co.codigo_conta_contabil = :codigo_conta_contabil)"),
        QStringLiteral("   AND O.codigo_objeto_custo = :codigo_objeto_custo"),
    };
}

// Reads the company of the header as stored in the database, not as it is currently being edited.
QStringList storedCompanySql() {
    return {
        QStringLiteral(" Select codigo_empresa from orvik_fis.lancamento_contabil "),
        QStringLiteral("  where id_lancamento_contabil = :id_lancamento_contabil  "),
    };
}

} // namespace

// The header query and its data source are kept by reference, so both must outlive the session.
// The data sets are built before the handlers are wired, because the handlers attach to the
// queries that buildDataSets creates.
JournalEntrySession::JournalEntrySession(Query& header, platform::data::DataSource& headerSource,
                                         const platform::ui::FormTranslation* captions,
                                         ChoiceSource choice, QObject* parent)
    : QObject(parent)
    , m_header(header)
    , m_headerSource(headerSource)
    , m_captions(captions)
    , m_choice(std::move(choice)) {
    // The object name lets the browser's form find the session among its children.
    setObjectName(QStringLiteral("JournalEntrySession"));
    buildDataSets();
    wireHandlers();
}

// Members are destroyed after this body and before the QObject base deletes the child queries.
// m_updateSql1 therefore goes while Q_Lancamento still exists, so the query's pointer to it is
// cleared first.
JournalEntrySession::~JournalEntrySession() {
    // The update statements go with this object, before its children.
    Q_Lancamento->setUpdateObject(nullptr);
}

void JournalEntrySession::buildDataSets() {
    // Data sources are parented to the session so they are deleted with it, and they are named so
    // the form can find them by name.
    auto source = [this](const char* name, DataSet* d) {
        auto* s = new platform::data::DataSource(d, this);
        s->setObjectName(QString::fromUtf8(name));
        return s;
    };

    Q_Lancamento = formQuery(this, "Q_Lancamento", itemsSql());
    // With cached updates, item edits wait in a change log until they are applied;
    // Q_Lancamento_AfterDelete applies them at once.
    Q_Lancamento->setCachedUpdates(true);
    // Read again for every header the user moves to: planned once.
    Q_Lancamento->setPreparedOnServer(true);
    // The write statements are owned here through the unique_ptr; UpdateSQL1 is only a non-owning
    // view of them for the form.
    m_updateSql1 = std::make_unique<platform::data::UpdateSql>();
    UpdateSQL1 = m_updateSql1.get();
    UpdateSQL1->insertSql() = itemInsertSql();
    UpdateSQL1->modifySql() = itemModifySql();
    UpdateSQL1->deleteSql() = itemDeleteSql();
    Q_Lancamento->setUpdateObject(UpdateSQL1);
    // The item query follows the header's current row through the header's data source.
    Q_Lancamento->setMasterSource(&m_headerSource);
    DS_Lancamento = source("DS_Lancamento", Q_Lancamento);
    DS_Lancamento->setAutoEdit(false);

    // Only the totals are shown through a data source. The balance and default-branch queries are
    // read only in code.
    Q_Diferenca = formQuery(this, "Q_Diferenca", totalsSql());
    DS_Diferenca = source("DS_Diferenca", Q_Diferenca);
    Q_VerificaDiferenca = formQuery(this, "Q_VerificaDiferenca", balanceSql());
    Q_FilialDefault = formQuery(this, "Q_FilialDefault", defaultBranchSql());
}

void JournalEntrySession::wireHandlers() {
    // The handlers are virtual and called through these lambdas, so a derived session's overrides
    // are the ones that run.
    Q_Lancamento->afterOpen = [this](DataSet& d) { Q_LancamentoAfterOpen(d); };
    Q_Lancamento->afterInsert = [this](DataSet& d) { Q_LancamentoAfterInsert(d); };
    Q_Lancamento->beforePost = [this](DataSet& d) { Q_LancamentoBeforePost(d); };
    Q_Lancamento->afterDelete = [this](DataSet& d) { Q_LancamentoAfterDelete(d); };
    Q_Diferenca->afterOpen = [this](DataSet& d) { Q_DiferencaAfterOpen(d); };
}

void JournalEntrySession::setFormats(DataSet& d, std::initializer_list<const char*> names,
                                     const QString& format) {
    // Names the data set lacks are skipped, so one list can cover data sets that have only some of
    // the fields.
    for (const char* n : names)
        if (Field* f = d.findField(QString::fromUtf8(n)))
            f->setDisplayFormat(format);
}

// --- the header -----------------------------------------------------------------------------

QVariant JournalEntrySession::headerKey() const {
    return m_header.fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value();
}

QVariant JournalEntrySession::headerCompany() const {
    return m_header.fieldByName(QStringLiteral("Código Empresa")).value();
}

int JournalEntrySession::headerOrigin() const {
    // A closed header, or one with no current row (recNo below 0), counts as a manual entry and
    // its fields are not read.
    if (!m_header.active() || m_header.recNo() < 0)
        return journal_rules::kManualOrigin;
    // The numeric value is truncated to int before it is compared with the origin constants.
    return int(asNumber(m_header.fieldByName(QStringLiteral("Origem")).value()));
}

bool JournalEntrySession::mayAlter(int origin) const {
    return journal_rules::editActionFor(origin, permite_alterar) ==
           journal_rules::EditAction::Alter;
}

// --- operations of the editors --------------------------------------------------------------

qint64 JournalEntrySession::defaultBranch(const EntryChoice& chosen) {
    // The query is closed before its parameters change, so each call is a fresh read with the
    // chosen company and branch.
    Q_FilialDefault->close();
    Q_FilialDefault->setParam(QStringLiteral("codigo_empresa"), qint64(asNumber(chosen.company)));
    Q_FilialDefault->setParam(QStringLiteral("id_filial"), qint64(asNumber(chosen.branch)));
    Q_FilialDefault->open();
    return qint64(
        asNumber(Q_FilialDefault->fieldByName(QStringLiteral("codigo_empresa")).value()));
}

void JournalEntrySession::reopenItems() {
    // Closing and opening again rereads the items for the header's current row and drops any
    // unapplied cached edits the query holds.
    Q_Lancamento->close();
    Q_Lancamento->open();
}

void JournalEntrySession::reopenTotals() {
    // Totals that were never searched have no period yet; the header editor's closing
    // searches them.
    if (!Q_Diferenca->active())
        return;
    Q_Diferenca->close();
    Q_Diferenca->open();
}

// Example: credits 100.00 and debits 99.996 give a balance of 0.004, which rounds to 0.00, so the
// result is false. Credits 100.00 and debits 99.99 give 0.01, so the result is true.
bool JournalEntrySession::unbalanced(const QVariant& entryKey) {
    Q_VerificaDiferenca->close();
    Q_VerificaDiferenca->setParam(QStringLiteral("id_lancamento_contabil"), entryKey);
    Q_VerificaDiferenca->open();
    // The ledger keeps cents: a balance that rounds to 0,00 is a balanced entry.
    return !Q_VerificaDiferenca->isEmpty() &&
           !item_rules::isZeroInCents(
               asNumber(Q_VerificaDiferenca->fieldByName(QStringLiteral("Valor")).value()));
}

void JournalEntrySession::colourItemCell(const platform::ui::DBGrid& grid, int row, int column,
                                         platform::ui::CellStyle& style) const {
    // The selected cell is checked first, so it is always drawn in white while its grid has the
    // focus, whatever the item's type.
    const QModelIndex selected = grid.currentIndex();
    if (grid.hasFocus() && selected.row() == row && selected.column() == column) {
        style.foreground = Qt::white;
        return;
    }
    // A data set without a "Tipo" field keeps the grid's own colours.
    const Field* tipo = Q_Lancamento->findField(QStringLiteral("Tipo"));
    if (tipo == nullptr)
        return;
    // The type is read at the painted row, not at the current record, so each row is coloured by
    // its own value.
    const QString t = Q_Lancamento->valueAt(row, tipo->index()).toString();
    if (t == QLatin1String("D"))
        style.foreground = Qt::red;
    else if (t == QLatin1String("C"))
        style.foreground = Qt::blue;
}

// --- item records -------------------------------------------------------------------------

void JournalEntrySession::Q_LancamentoAfterOpen(DataSet& DataSet) {
    setFormats(DataSet, {"Valor", "Moeda Estrangeira", "Valor Câmbio"}, QStringLiteral(",0.00"));
}

void JournalEntrySession::Q_DiferencaAfterOpen(DataSet& DataSet) {
    setFormats(DataSet, {"CREDITO", "DEBITO", "DIFERENCA"}, QStringLiteral("##,###,##0.00"));
}

// The header key links the item to the current entry, and the item key comes from the database
// sequence. Foreign amount and rate start at 0, so checkExchangeRate passes until a foreign amount
// is typed. Filial is read fresh from Q_FilialDefault on every insert, using the browser's current
// choice.
void JournalEntrySession::Q_LancamentoAfterInsert(DataSet& DataSet) {
    auto set = [&DataSet](const char* name, const QVariant& v) {
        DataSet.fieldByName(QString::fromUtf8(name)).setValue(v);
    };
    set("ID_LANCAMENTO_CONTABIL", headerKey());
    set("ID_ITEM_LANCAMENTO",
        GetSequencial(QStringLiteral("ORVIK_FIS.SQ_ITEM_LANCAMENTO_CONTABIL")));
    set("Tipo", QStringLiteral("D"));
    set("Origem Analítica", QStringLiteral("."));
    set("Moeda Estrangeira", 0);
    set("Valor Câmbio", 0);
    set("Filial", defaultBranch(choice()));
    // Runs only when an item editor is attached, so that it shows the name of the branch just set.
    if (m_itemEditor != nullptr)
        m_itemEditor->DBEdit2Exit();
}

// The order matters. completeNationalValue runs before checkValue, so a blank Valor filled from
// the foreign amount passes the value check. takeStoredCompany runs last: the checks use the
// company being edited, while the write statements bind the stored one.
void JournalEntrySession::Q_LancamentoBeforePost(DataSet& DataSet) {
    const QVariant empresa = headerCompany();
    checkAccount(DataSet, empresa);
    checkExchangeRate(DataSet);
    completeNationalValue(DataSet);
    checkValue(DataSet);
    checkBranch(DataSet, empresa);
    checkApportionment(DataSet);
    takeStoredCompany(DataSet);
}

// The account's facts are read under the head company of the entry's company, where the write
// finds the account: one the write would not find is refused here, by its number, instead of
// failing the write as a record changed by someone else.
void JournalEntrySession::checkAccount(DataSet& item, const QVariant& empresa) {
    Field& conta = item.fieldByName(QStringLiteral("Conta"));
    // The facts are read before the null test; a null account finds no row, but the null refusal
    // comes first and gives the more specific message.
    Statement facts(accountFactsSql());
    facts->setParam(QStringLiteral("conta"), conta.value());
    facts->setParam(QStringLiteral("empresa"), empresa);
    facts->open();
    // Any refusal about the account itself moves the focus to the editor's account control, when
    // an editor is attached.
    auto refuseAccount = [this](MessageType type, const QString& text) {
        refusal::refuse(type, text, m_captions, nullptr, [this] {
            if (m_itemEditor != nullptr)
                m_itemEditor->focusAccount();
        });
    };
    if (conta.isNull())
        refuseAccount(MessageType::Warning, QStringLiteral("Conta é um campo necessário!"));
    if (facts->isEmpty())
        refuseAccount(
            MessageType::Error,
            QStringLiteral("Conta %1 inexistente nesta empresa !").arg(conta.displayText()));
    auto fact = [&facts](const char* name) {
        return facts->fieldByName(QString::fromUtf8(name)).value();
    };
    // An account flagged with a cost center requires a cost object on the item.
    if (asNumber(fact("possui_centro_custo")) == 1 &&
        item.fieldByName(QStringLiteral("Objeto Custo")).isNull())
        refusal::refuse(MessageType::Warning,
                        QStringLiteral("Objeto Custo é um campo necessário!"), m_captions);
    // An empty or "." analytic origin on the account means no analytic code is required.
    const QString origem = fact("origem_analitica").toString();
    if (!origem.isEmpty() && origem != QLatin1String(".") &&
        item.fieldByName(QStringLiteral("Código Analítico")).isNull())
        refusal::refuse(MessageType::Warning,
                        QStringLiteral("Código Analítico é um campo necessário!"), m_captions);
    // Only an ativa value of 1 passes.
    if (asNumber(fact("ativa")) != 1)
        refusal::refuse(MessageType::Error, QStringLiteral("A conta informada não está ativa !"),
                        m_captions);
    // Only the accounts at the bottom of the chart take postings.
    if (asNumber(fact("possui_filhos")) != 0)
        refusal::refuse(MessageType::Error,
                        QStringLiteral("A conta informada não aceita lançamentos !"), m_captions);
}

void JournalEntrySession::checkExchangeRate(DataSet& item) {
    // Refuses only when a foreign amount is given and the rate is 0. For example, Moeda
    // Estrangeira 50 with Valor Câmbio 0 is refused and the focus moves to the exchange date.
    if (asNumber(item.fieldByName(QStringLiteral("Valor Câmbio")).value()) != 0 ||
        asNumber(item.fieldByName(QStringLiteral("Moeda Estrangeira")).value()) == 0)
        return;
    refusal::refuse(
        MessageType::Error,
        QStringLiteral("Se informar a moeda estrangeira, é necessário informar data e valor "
                       "de câmbio!"),
        m_captions, nullptr, [this] {
            if (m_itemEditor != nullptr)
                m_itemEditor->focusExchangeDate();
        });
}

// The amount in national currency is written in cents, as the rate's exit fills it.
void JournalEntrySession::completeNationalValue(DataSet& item) {
    Field& valor = item.fieldByName(QStringLiteral("Valor"));
    const double moeda = asNumber(item.fieldByName(QStringLiteral("Moeda Estrangeira")).value());
    // Only a null Valor is filled, so a value the user typed is kept even if it differs from the
    // product. Example: 100.25 × 5.1234 = 513.62085, which is written as 513.62.
    if (valor.isNull() && moeda != 0)
        valor.setValue(item_rules::roundToCents(
            moeda * asNumber(item.fieldByName(QStringLiteral("Valor Câmbio")).value())));
}

void JournalEntrySession::checkValue(DataSet& item) {
    // Zero and negative amounts are refused; the debit or credit side is carried by Tipo, not by
    // the sign.
    if (asNumber(item.fieldByName(QStringLiteral("Valor")).value()) <= 0)
        refusal::refuse(MessageType::Error, QStringLiteral("O valor deve ser maior que ZERO !"),
                        m_captions);
}

// A branch code the entry's company does not have would be written as the head office.
void JournalEntrySession::checkBranch(DataSet& item, const QVariant& empresa) {
    const double filial = asNumber(item.fieldByName(QStringLiteral("Filial")).value());
    // A branch of 0 stands for the head office and needs no lookup.
    if (filial == 0)
        return;
    Statement existe(branchExistsSql());
    existe->setParam(QStringLiteral("filial"), filial);
    existe->setParam(QStringLiteral("empresa"), empresa);
    existe->open();
    if (existe->isEmpty())
        refusal::refuse(MessageType::Error, QStringLiteral("Filial inexistente nesta empresa !"),
                        m_captions);
}

// Under the unified chart an account with apportionment rows takes only their cost objects,
// and an account without cost objects keeps none.
void JournalEntrySession::checkApportionment(DataSet& item) {
    // The check runs only under the unified chart with an item editor attached. The account facts
    // come from the editor's own account query for its codigo_empenho, not from this record's
    // "Conta".
    if (plano_contas_unificado != 1 || m_itemEditor == nullptr)
        return;
    Field& objeto = item.fieldByName(QStringLiteral("Objeto Custo"));
    const ItemEditorCalls::AccountFacts facts =
        m_itemEditor->verifica_conta_contabil(m_itemEditor->codigo_empenho());
    // Restricts the cost object only when the account has at least one apportionment row.
    if (facts.found && asNumber(facts.possui_objeto_custo) >= 1) {
        Statement permitido(allowedCostObjectSql());
        permitido->setParam(QStringLiteral("codigo_conta_contabil"), facts.codigo_conta_contabil);
        permitido->setParam(QStringLiteral("codigo_objeto_custo"), asNumber(objeto.value()));
        permitido->open();
        if (permitido->isEmpty())
            refusal::refuse(MessageType::Error,
                            QStringLiteral("Objeto de Custo não permitido para esta Conta "
                                           "Contábil! Verificar Tabela de Rateio! "),
                            m_captions);
    }
    // This runs even after the allowed-object check passes. An unknown account, or one without a
    // cost center, loses any cost object the item holds; for example, found false with "Objeto
    // Custo" 12 clears the field.
    if ((!facts.found || asNumber(facts.possui_centro_custo) == 0) && !objeto.isNull())
        objeto.clear();
}

// The write statements resolve account and branch from the company of the header as stored.
void JournalEntrySession::takeStoredCompany(DataSet& item) {
    Statement gravado(storedCompanySql());
    gravado->setParam(QStringLiteral("id_lancamento_contabil"), headerKey());
    gravado->open();
    // A header with no stored row leaves "Empresa" as it is.
    if (!gravado->isEmpty())
        item.fieldByName(QStringLiteral("Empresa"))
            .setValue(gravado->fieldByName(QStringLiteral("codigo_empresa")).value());
}

void JournalEntrySession::Q_LancamentoAfterDelete(DataSet& DataSet) {
    // The check comes before applyUpdates, so a refused deletion of an integration item is not
    // written here.
    if (headerOrigin() == journal_rules::kIntegrationOrigin)
        refusal::refuse(MessageType::Error,
                        QStringLiteral("Origem do tipo \"Integração WS\" não pode ser excluída !"),
                        m_captions);
    // The deletion is written now, inside the editor's transaction, so that the totals read
    // below leave the item out; the change log is then clear for the editor's own write.
    DataSet.applyUpdates();
    DataSet.commitUpdates();
    reopenTotals();
}
