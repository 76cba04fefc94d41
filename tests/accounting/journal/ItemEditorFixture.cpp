/*
 * Seeds the rows the item editor needs on top of the journal master data, as two raw SQL batches
 * run through testsupport::exec. loadItemEditorData runs once per database; loadItemEditorEmployee
 * adds the session user's employee and its cost-object links.
 */
#include "tests/accounting/journal/ItemEditorFixture.h"

#include "tests/support/TestDatabase.h"

#include <QString>

namespace {

// The final UPDATE inserts no configuration row and relies on the one loadJournalMasterData
// inserts. The rate is dated today at midnight by the server's clock at the moment the batch runs.
const char* kItemData = R"SQL(
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, origem_analitica, ativa, possui_centro_custo, permite_lancamento_me) VALUES
    (9006, 1, 1005, 'Clientes a receber', '1.1.02.001', 'C', 1, 0, 0),
    (9007, 1, 1006, 'Fornecedor exterior', '1.1.02.002', '.', 1, 0, 1),
    (9008, 1, 1007, 'Custos comerciais', '1.1.02.003', '.', 1, 1, 0),
    (9009, 1, 1008, 'Energia', '1.1.02.004', '.', 1, 1, 0);
INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
    (103, 'Projeto encerrado', 0);
INSERT INTO orvik_fis.conta_contabil_objeto_custo VALUES (9008, 102), (9008, 103);
INSERT INTO orvik_ger.empenho (codigo_empenho, descricao) VALUES (1003, 'Despesas'),
    (1007, 'Custos');
INSERT INTO orvik_fin.cliente VALUES (501, 'Mercado Central');
INSERT INTO orvik_mat.fornecedor VALUES (601, 'Metalúrgica Sul');
INSERT INTO orvik_fin.conta_corrente VALUES (7001, 'Conta Movimento');
INSERT INTO orvik_fin.indice VALUES (2, 'USD', 'Dólar americano');
INSERT INTO orvik_fin.cotacao_indice VALUES (2, date_trunc('day', LOCALTIMESTAMP), 5.1234);
UPDATE orvik.config_orvik SET moeda_estrangeira1 = 2, tela_item_lancamento_contabil = 'S';
)SQL";

} // namespace

void loadItemEditorData(PGconn* conn) {
    testsupport::exec(conn, QString::fromUtf8(kItemData));
}

void loadItemEditorEmployee(PGconn* conn) {
    // The username is session_user, so the row belongs to whichever role the connection logs in
    // as; cost objects 101 and 102 come from the journal master data.
    testsupport::exec(
        conn, QStringLiteral("INSERT INTO orvik_rh.funcionario (codigo_funcionario, nome, "
                             "username, codigo_objeto_custo) VALUES (7, 'Contador', "
                             "session_user, 101);"
                             "INSERT INTO orvik_ger.objeto_custo_funcionario VALUES (101, 7), "
                             "(102, 7);"));
}
