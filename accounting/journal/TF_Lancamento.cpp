#include "accounting/journal/TF_Lancamento.h"

#include "accounting/journal/ItemEditorCalls.h"
#include "accounting/journal/ItemRules.h"
#include "accounting/journal/JournalRules.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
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

using journal_rules::headCompanyOf;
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
// The lists read each row's version (VERSAO); the updates and deletes of headers and items match
// the version as read besides the key, and the inserts and updates take the new one back into
// the record: a row that another user changed or deleted since it was read is refused ("Update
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

QStringList itemsSql() {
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
    return QStringLiteral("(SELECT C.CODIGO_CONTA_CONTABIL FROM ORVIK_FIS.CONTA_CONTABIL C"
                          " WHERE C.CONTA = :\"Conta\" AND C.CODIGO_EMPRESA = %1)")
        .arg(headCompanyOf(QStringLiteral(":\"Empresa\"")));
}

// The branch row of the record's "Filial" under the entry's company as stored: one of its
// branch rows or its own row as an affiliated company; null (the head office) when none.
QStringList itemBranchKey() {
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

QStringList itemDeleteSql() {
    return {
        QStringLiteral("delete from /*PRG #4827*/ ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL"),
        QStringLiteral("where"),
        QStringLiteral("  ID_ITEM_LANCAMENTO = :OLD_ID_ITEM_LANCAMENTO "),
        QStringLiteral("  and VERSAO = :OLD_VERSAO"),
    };
}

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

QStringList balanceSql() {
    return {
        QStringLiteral("SELECT SUM(CASE i.tipo WHEN 'C' THEN i.valor ELSE -i.valor END) Valor"),
        QStringLiteral("  FROM orvik_fis.item_lancamento_contabil i"),
        QStringLiteral(" WHERE i.id_lancamento_contabil = :id_lancamento_contabil"),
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

QStringList defaultBranchSql() {
    return {
        QStringLiteral(
            "SELECT pkg_filial.empresa_filial(:codigo_empresa, :id_filial) codigo_empresa"),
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

// The account's facts under the head company of the entry's company, where the write finds it.
QStringList accountFactsSql() {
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
    return {
        QStringLiteral("SELECT /*PRG #4827*/ 1 FROM ORVIK_FIS.FILIAL F"),
        QStringLiteral(" WHERE F.CODIGO_FILIAL = :filial"),
        QStringLiteral("   AND (F.CODIGO_EMPRESA = :empresa"),
        QStringLiteral("        OR (F.CODIGO_EMPRESA_FILIAL = :empresa AND F.coligada = 1))"),
    };
}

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

QStringList storedCompanySql() {
    return {
        QStringLiteral(" Select codigo_empresa from orvik_fis.lancamento_contabil "),
        QStringLiteral("  where id_lancamento_contabil = :id_lancamento_contabil  "),
    };
}

void setFormats(DataSet& d, std::initializer_list<const char*> names, const QString& format) {
    for (const char* n : names)
        if (Field* f = d.findField(QString::fromUtf8(n)))
            f->setDisplayFormat(format);
}

} // namespace

TF_Lancamento::TF_Lancamento(QWidget* parent)
    : TCF_Lancamento(parent) {
    buildDataSets();
    bindControls();
    wireHandlers();
}

TF_Lancamento::~TF_Lancamento() {
    Q_Lancamento->setUpdateObject(nullptr);
    if (F_Lancamento == this)
        F_Lancamento = nullptr;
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

    Q_Lancamento = formQuery(this, "Q_Lancamento", itemsSql());
    Q_Lancamento->setCachedUpdates(true);
    // Read again for every header the user moves to: planned once.
    Q_Lancamento->setPreparedOnServer(true);
    m_updateSql1 = std::make_unique<platform::data::UpdateSql>();
    UpdateSQL1 = m_updateSql1.get();
    UpdateSQL1->insertSql() = itemInsertSql();
    UpdateSQL1->modifySql() = itemModifySql();
    UpdateSQL1->deleteSql() = itemDeleteSql();
    Q_Lancamento->setUpdateObject(UpdateSQL1);
    Q_Lancamento->setMasterSource(DS_MainTable);
    DS_Lancamento = source("DS_Lancamento", Q_Lancamento);
    DS_Lancamento->setAutoEdit(false);

    Q_Diferenca = formQuery(this, "Q_Diferenca", totalsSql());
    DS_Diferenca = source("DS_Diferenca", Q_Diferenca);
    Q_VerificaDiferenca = formQuery(this, "Q_VerificaDiferenca", balanceSql());
    Q_Empresa = formQuery(this, "Q_Empresa", companiesSql());
    DS_Empresa = source("DS_Empresa", Q_Empresa);
    Q_Filial = formQuery(this, "Q_Filial", branchesSql());
    DS_Filial = source("DS_Filial", Q_Filial);
    Q_FilialDefault = formQuery(this, "Q_FilialDefault", defaultBranchSql());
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
    Q_Lancamento->afterOpen = [this](DataSet& d) { Q_LancamentoAfterOpen(d); };
    Q_Lancamento->afterInsert = [this](DataSet& d) { Q_LancamentoAfterInsert(d); };
    Q_Lancamento->beforePost = [this](DataSet& d) { Q_LancamentoBeforePost(d); };
    Q_Lancamento->afterDelete = [this](DataSet& d) { Q_LancamentoAfterDelete(d); };
    Q_Diferenca->afterOpen = [this](DataSet& d) { Q_DiferencaAfterOpen(d); };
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
    F_LancamentoDetalhe = platform::ui::Form::make<TF_LancamentoDetalhe>(this, *this);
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
    plano_contas_unificado = GetConfig(QStringLiteral("plano_contas_unificado")).toInt();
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
    reopenTotals();
}

void TF_Lancamento::reopenTotals() {
    // Totals that were never searched have no period yet; the header editor's closing
    // searches them.
    if (!Q_Diferenca->active())
        return;
    Q_Diferenca->close();
    Q_Diferenca->open();
}

int TF_Lancamento::currentOrigin() const {
    if (!MainTable->active() || MainTable->recNo() < 0)
        return journal_rules::kManualOrigin;
    return int(asNumber(MainTable->fieldByName(QStringLiteral("Origem")).value()));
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
    setFormats(DataSet, {"Valor"}, QStringLiteral(",0.00"));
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
    colourItemCell(*DBGrid2, row, column, style);
}

void TF_Lancamento::colourItemCell(const platform::ui::DBGrid& grid, int row, int column,
                                   platform::ui::CellStyle& style) const {
    const QModelIndex selected = grid.currentIndex();
    if (grid.hasFocus() && selected.row() == row && selected.column() == column) {
        style.foreground = Qt::white;
        return;
    }
    const Field* tipo = Q_Lancamento->findField(QStringLiteral("Tipo"));
    if (tipo == nullptr)
        return;
    const QString t = Q_Lancamento->valueAt(row, tipo->index()).toString();
    if (t == QLatin1String("D"))
        style.foreground = Qt::red;
    else if (t == QLatin1String("C"))
        style.foreground = Qt::blue;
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
    Q_VerificaDiferenca->close();
    Q_VerificaDiferenca->setParam(
        QStringLiteral("id_lancamento_contabil"),
        DataSet.fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value());
    Q_VerificaDiferenca->open();
    // The ledger keeps cents: a balance that rounds to 0,00 is a balanced entry.
    if (!Q_VerificaDiferenca->isEmpty() &&
        !item_rules::isZeroInCents(
            asNumber(Q_VerificaDiferenca->fieldByName(QStringLiteral("Valor")).value())))
        refusal::refuse(MessageType::Error,
                        QStringLiteral("Não é permitido partida simples para este histórico !"),
                        siLang_F_EntryGrid5);
}

// --- item records -------------------------------------------------------------------------

void TF_Lancamento::Q_LancamentoAfterOpen(DataSet& DataSet) {
    setFormats(DataSet, {"Valor", "Moeda Estrangeira", "Valor Câmbio"}, QStringLiteral(",0.00"));
}

void TF_Lancamento::Q_DiferencaAfterOpen(DataSet& DataSet) {
    setFormats(DataSet, {"CREDITO", "DEBITO", "DIFERENCA"}, QStringLiteral("##,###,##0.00"));
}

void TF_Lancamento::Q_LancamentoAfterInsert(DataSet& DataSet) {
    auto set = [&DataSet](const char* name, const QVariant& v) {
        DataSet.fieldByName(QString::fromUtf8(name)).setValue(v);
    };
    set("ID_LANCAMENTO_CONTABIL",
        MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value());
    set("ID_ITEM_LANCAMENTO",
        GetSequencial(QStringLiteral("ORVIK_FIS.SQ_ITEM_LANCAMENTO_CONTABIL")));
    set("Tipo", QStringLiteral("D"));
    set("Origem Analítica", QStringLiteral("."));
    set("Moeda Estrangeira", 0);
    set("Valor Câmbio", 0);
    set("Filial", defaultBranch());
    if (m_itemEditor != nullptr)
        m_itemEditor->DBEdit2Exit();
}

qint64 TF_Lancamento::defaultBranch() {
    Q_FilialDefault->close();
    Q_FilialDefault->setParam(QStringLiteral("codigo_empresa"), qint64(asNumber(chosenCompany())));
    Q_FilialDefault->setParam(QStringLiteral("id_filial"), qint64(asNumber(chosenBranch())));
    Q_FilialDefault->open();
    return qint64(
        asNumber(Q_FilialDefault->fieldByName(QStringLiteral("codigo_empresa")).value()));
}

void TF_Lancamento::Q_LancamentoBeforePost(DataSet& DataSet) {
    auto field = [&DataSet](const char* name) -> Field& {
        return DataSet.fieldByName(QString::fromUtf8(name));
    };
    const QVariant empresa = MainTable->fieldByName(QStringLiteral("Código Empresa")).value();

    Statement conta(accountFactsSql());
    conta->setParam(QStringLiteral("conta"), field("Conta").value());
    conta->setParam(QStringLiteral("empresa"), empresa);
    conta->open();
    // The write finds the account under the same company: one it would not find is refused
    // here, by its number, instead of failing the write as a record changed by someone else.
    auto refuseAccount = [this](MessageType type, const QString& text) {
        refusal::refuse(type, text, siLang_F_EntryGrid5, nullptr, [this] {
            if (m_itemEditor != nullptr)
                m_itemEditor->focusAccount();
        });
    };
    if (field("Conta").isNull())
        refuseAccount(MessageType::Warning, QStringLiteral("Conta é um campo necessário!"));
    if (conta->isEmpty())
        refuseAccount(MessageType::Error, QStringLiteral("Conta %1 inexistente nesta empresa !")
                                              .arg(field("Conta").displayText()));
    if (!conta->isEmpty()) {
        auto fact = [&conta](const char* name) {
            return conta->fieldByName(QString::fromUtf8(name)).value();
        };
        if (asNumber(fact("possui_centro_custo")) == 1 && field("Objeto Custo").isNull())
            refusal::refuse(MessageType::Warning,
                            QStringLiteral("Objeto Custo é um campo necessário!"),
                            siLang_F_EntryGrid5);
        const QString origem = fact("origem_analitica").toString();
        if (!origem.isEmpty() && origem != QLatin1String(".") &&
            field("Código Analítico").isNull())
            refusal::refuse(MessageType::Warning,
                            QStringLiteral("Código Analítico é um campo necessário!"),
                            siLang_F_EntryGrid5);
        if (asNumber(fact("ativa")) != 1)
            refusal::refuse(MessageType::Error,
                            QStringLiteral("A conta informada não está ativa !"),
                            siLang_F_EntryGrid5);
        // Only the accounts at the bottom of the chart take postings.
        if (asNumber(fact("possui_filhos")) != 0)
            refusal::refuse(MessageType::Error,
                            QStringLiteral("A conta informada não aceita lançamentos !"),
                            siLang_F_EntryGrid5);
    }

    const double moeda = asNumber(field("Moeda Estrangeira").value());
    if (asNumber(field("Valor Câmbio").value()) == 0 && moeda != 0) {
        refusal::refuse(
            MessageType::Error,
            QStringLiteral("Se informar a moeda estrangeira, é necessário informar data e valor "
                           "de câmbio!"),
            siLang_F_EntryGrid5, nullptr, [this] {
                if (m_itemEditor != nullptr)
                    m_itemEditor->focusExchangeDate();
            });
    }
    // The amount in national currency is written in cents, as the rate's exit fills it.
    if (field("Valor").isNull() && moeda != 0)
        field("Valor").setValue(
            item_rules::roundToCents(moeda * asNumber(field("Valor Câmbio").value())));

    if (asNumber(field("Valor").value()) <= 0)
        refusal::refuse(MessageType::Error, QStringLiteral("O valor deve ser maior que ZERO !"),
                        siLang_F_EntryGrid5);

    // A branch code the entry's company does not have would be written as the head office.
    const double filial = asNumber(field("Filial").value());
    if (filial != 0) {
        Statement existe(branchExistsSql());
        existe->setParam(QStringLiteral("filial"), filial);
        existe->setParam(QStringLiteral("empresa"), empresa);
        existe->open();
        if (existe->isEmpty())
            refusal::refuse(MessageType::Error,
                            QStringLiteral("Filial inexistente nesta empresa !"),
                            siLang_F_EntryGrid5);
    }

    if (plano_contas_unificado == 1 && m_itemEditor != nullptr) {
        const ItemEditorCalls::AccountFacts facts =
            m_itemEditor->verifica_conta_contabil(m_itemEditor->codigo_empenho());
        if (facts.found && asNumber(facts.possui_objeto_custo) >= 1) {
            Statement permitido(allowedCostObjectSql());
            permitido->setParam(QStringLiteral("codigo_conta_contabil"),
                                facts.codigo_conta_contabil);
            permitido->setParam(QStringLiteral("codigo_objeto_custo"),
                                asNumber(field("Objeto Custo").value()));
            permitido->open();
            if (permitido->isEmpty())
                refusal::refuse(
                    MessageType::Error,
                    QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                   "Verificar Tabela de Rateio! "),
                    siLang_F_EntryGrid5);
        }
        if ((!facts.found || asNumber(facts.possui_centro_custo) == 0) &&
            !field("Objeto Custo").isNull())
            field("Objeto Custo").clear();
    }

    Statement gravado(storedCompanySql());
    gravado->setParam(QStringLiteral("id_lancamento_contabil"),
                      MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value());
    gravado->open();
    if (!gravado->isEmpty())
        field("Empresa").setValue(gravado->fieldByName(QStringLiteral("codigo_empresa")).value());
}

void TF_Lancamento::Q_LancamentoAfterDelete(DataSet& DataSet) {
    if (currentOrigin() == journal_rules::kIntegrationOrigin)
        refusal::refuse(MessageType::Error,
                        QStringLiteral("Origem do tipo \"Integração WS\" não pode ser excluída !"),
                        siLang_F_EntryGrid5);
    // The deletion is written now, inside the editor's transaction, so that the totals read
    // below leave the item out; the change log is then clear for the editor's own write.
    DataSet.applyUpdates();
    DataSet.commitUpdates();
    reopenTotals();
}
