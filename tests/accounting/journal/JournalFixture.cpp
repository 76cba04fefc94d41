/*
 * Loads the journal test data and maps fixture entry names to their generated keys, so tests can
 * name entries instead of keys. loadJournalMasterData inserts companies, branches, histories,
 * accounts, cost objects and the single configuration row once. loadJournalEntries deletes the
 * entries, clears the map and inserts five headers with their items. entryKey and entryName look
 * up the map in either direction and are meaningful only after loadJournalEntries.
 */
#include "tests/accounting/journal/JournalFixture.h"

#include "tests/support/TestDatabase.h"

#include <QHash>

namespace {

// Shared by all tests and rebuilt by each loadJournalEntries call; keys from an earlier load never
// linger.
QHash<QString, double> g_entries;

// This is the configuration row that the item editor fixture later updates. Branch ids 1 to 3
// belong to company 1 and point to companies 2, 3 and 10; only branch 3 has coligada set.
const char* kMasterData = R"SQL(
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES
    (1, 'Orvik Alimentos'), (2, 'Orvik Joinville'), (3, 'Orvik Blumenau'),
    (10, 'Catarinense Bebidas');
INSERT INTO orvik_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial, codigo_filial,
                              coligada) VALUES
    (1, 1, 2, 2, 0), (2, 1, 3, 3, 0), (3, 1, 10, 10, 1);
INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao,
                                 permite_partida_simples) VALUES
    (10, 1, 'Pagamento a fornecedor', 0), (80, 8, 'Apropriação de despesas', NULL),
    (130, 13, 'Tarifa bancária', 1), (180, 18, 'Integração WS', 0);
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, origem_analitica, ativa, possui_centro_custo) VALUES
    (9001, 1, 1, 'ATIVO', '1', '.', 1, 0),
    (9002, 1, 1001, 'Caixa', '1.1.01.001', '.', 1, 0),
    (9003, 1, 1002, 'Banco do Brasil', '1.1.01.002', 'B', 1, 0),
    (9004, 1, 1003, 'Despesas gerais', '1.1.01.003', NULL, 1, 1),
    (9005, 1, 1004, 'Conta encerrada', '1.1.01.004', '.', 0, 0);
INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES
    (101, 'Diretoria'), (102, 'Comercial');
INSERT INTO orvik_fis.conta_contabil_objeto_custo VALUES (9004, 102);
INSERT INTO orvik.config_orvik (id_config, plano_contas_unificado) VALUES (1, 0);
)SQL";

} // namespace

void loadJournalMasterData(PGconn* conn) {
    testsupport::exec(conn, QString::fromUtf8(kMasterData));
}

void loadJournalEntries(PGconn* conn) {
    // Starts from no headers, so repeated calls always end with the same five entries under new
    // keys.
    testsupport::exec(conn, QStringLiteral("DELETE FROM orvik_fis.lancamento_contabil"));
    g_entries.clear();
    const QString day = fixtureDay().toString(Qt::ISODate);
    // Inserted last to first, so that neither the keys nor the insertion order give the list's
    // order; the daily sequence numbers are set afterwards.
    const struct {
        const char* name;
        double company;
        int historico;
        int origin;
        int sequence;
    } headers[] = {
        {"E10", 10, 1, 0, 1}, {"E4", 1, 1, 0, 14}, {"E3", 1, 18, 99, 13},
        {"E2", 1, 8, 0, 12},  {"E1", 1, 1, 0, 11},
    };
    for (const auto& h : headers) {
        // RETURNING gives the generated key. The header's valor is stored as 0.
        const QString id = testsupport::scalar(
            conn,
            QStringLiteral("INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                           "codigo_empresa, data, documento, origem, valor, usuario_criacao) "
                           "SELECT id_historico, %1, '%2', '%3', %4, 0, 'contador' FROM "
                           "orvik_fis.historico WHERE codigo_historico = %5 "
                           "RETURNING id_lancamento_contabil")
                .arg(h.company)
                .arg(day, QString::fromUtf8(h.name))
                .arg(h.origin)
                .arg(h.historico));
        // Company 1's entries get 11 to 14 in name order, E1 to E4, although they are inserted E4
        // first; E10 in company 10 gets 1.
        testsupport::exec(
            conn, QStringLiteral("UPDATE orvik_fis.lancamento_contabil SET sequencial_dia = %1 "
                                 "WHERE id_lancamento_contabil = %2")
                      .arg(h.sequence)
                      .arg(id));
        g_entries.insert(QString::fromUtf8(h.name), id.toDouble());
    }
    const struct {
        const char* entry;
        const char* tipo;
        double valor;
        const char* filial;
    } items[] = {
        {"E1", "D", 100, "1"},   {"E1", "C", 100, "1"},   {"E2", "D", 50, "NULL"},
        {"E3", "D", 30, "NULL"}, {"E3", "C", 30, "NULL"},
    };
    // Items come after all headers because their keys are read from g_entries.
    for (const auto& i : items)
        testsupport::exec(
            conn,
            QStringLiteral("INSERT INTO orvik_fis.item_lancamento_contabil "
                           "(id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, "
                           "valor, origem_analitica) VALUES (%1, 9002, %2, '%3', %4, '.')")
                .arg(g_entries.value(QString::fromUtf8(i.entry)))
                .arg(QString::fromUtf8(i.filial), QString::fromUtf8(i.tipo))
                .arg(i.valor));
}

// An unknown name gives 0, QHash's default value.
double entryKey(const QString& name) {
    return g_entries.value(name);
}

// A linear search of the map; an unknown key gives an empty string.
QString entryName(double key) {
    return g_entries.key(key);
}
