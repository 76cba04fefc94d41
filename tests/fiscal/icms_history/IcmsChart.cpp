#include "tests/fiscal/icms_history/IcmsChart.h"

QString icmsChartSql() {
    // Accounts (key, company, number, description, classification, active):
    //   9001 901 1101 leaf of the session company     9004 901 1100 parent of 9001
    //   9002 900 2101 leaf of the head company        9005 901 1102 inactive leaf
    //   9003 902 3101 leaf of an unrelated company    9006 901 2101 own leaf, same number
    //   9007 900 2201 leaf of the head company only
    return QStringLiteral(
        "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES"
        " (900, 'Matriz'), (902, 'Outra');"
        "INSERT INTO orvik_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial,"
        " codigo_filial, coligada) VALUES (1, 900, 901, 1, 0);"
        "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta,"
        " descricao, classificacao, ativa) VALUES"
        " (9001, 901, 1101, 'Caixa geral', '1.1.01', 1),"
        " (9002, 900, 2101, 'Fornecedores da matriz', '2.1.01', 1),"
        " (9003, 902, 3101, 'Conta de outra empresa', '3.1.01', 1),"
        " (9004, 901, 1100, 'Disponível', '1.1', 1),"
        " (9005, 901, 1102, 'Conta inativa', '1.1.02', 0),"
        " (9006, 901, 2101, 'Fornecedores da filial', '2.1.01', 1),"
        " (9007, 900, 2201, 'ICMS a recolher', '2.2.01', 1);"
        "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) VALUES"
        " (10, 1, 'Pagamento a fornecedor'), (20, 2, 'Apuração do ICMS')");
}
