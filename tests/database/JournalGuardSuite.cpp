#include "tests/database/JournalGuardSuite.h"

#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

void JournalGuardSuite::SetUpTestSuite() {
    DatabaseSuite::SetUpTestSuite();
    ensureLogins(s_conn, {"auditor", "contador_joinville", "integracao_ws"});
    exec(s_conn, R"SQL(
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES
    (1, 'Matriz'), (2, 'Filial'), (10, 'Coligada'), (20, 'Outra');
INSERT INTO orvik_fis.filial VALUES (1, 1, 2, 2, 0), (3, 1, 10, 10, 1);
INSERT INTO orvik_fis.origem VALUES (0, 'Manual'), (20, 'Livros Fiscais - ICMS'),
    (99, 'Integração WS');
INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) VALUES
    (10, 1, 'Compra');
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, estrutura_valida) VALUES
    (100, 1, 1, 'Ativo', '1', 1), (101, 1, 1001, 'Caixa', '1.1', 1),
    (102, 1, 1002, 'Banco', '1.2', 1), (200, 20, 1, 'Ativo', '1', 1),
    (201, 20, 1001, 'Caixa', '1.1', 1), (202, 20, 1002, 'Banco', '1.2', 1);
INSERT INTO orvik.usuario_empresa (usuario, codigo_empresa) VALUES
    ('contador', 1), ('contador', 2), ('contador', 10), ('auditor', 1),
    ('contador_joinville', 2);
)SQL");
}

std::unique_ptr<ScopedConnection> JournalGuardSuite::login(const QString& user, bool enableRole) {
    auto conn = std::make_unique<ScopedConnection>(asUser(s_conninfo, user));
    if (enableRole)
        exec(*conn, "SET ROLE orvik_user");
    return conn;
}

QString JournalGuardSuite::entry(int empresa, const QString& documento) {
    const QString chart = empresa == 20 ? "20" : "1";
    const QString id = scalar(s_conn,
                              "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                              "codigo_empresa, data, documento, usuario_criacao) "
                              "VALUES (10, $1, '2026-03-02', $2, 'contador') "
                              "RETURNING id_lancamento_contabil",
                              {QString::number(empresa), documento});
    exec(s_conn, "INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, "
                 "codigo_conta_contabil, tipo, valor) "
                 "SELECT " +
                     id +
                     ", c.codigo_conta_contabil, t.tipo, 10 "
                     "FROM (VALUES (1001, 'D'), (1002, 'C')) t(conta, tipo) "
                     "JOIN orvik_fis.conta_contabil c ON c.conta = t.conta "
                     "AND c.codigo_empresa = " +
                     chart);
    return id;
}

QStringList JournalGuardSuite::journal() {
    return rows(s_conn, "SELECT l.id_lancamento_contabil, l.codigo_empresa, l.documento, "
                        "l.usuario_alteracao, i.id_item_lancamento, i.valor "
                        "FROM orvik_fis.lancamento_contabil l "
                        "LEFT JOIN orvik_fis.item_lancamento_contabil i "
                        "USING (id_lancamento_contabil) ORDER BY 1, 5");
}

QString JournalGuardSuite::shown(const QString& raw) {
    return scalar(s_conn, "SELECT pkg_erro.mensagem_erro($1)", {raw});
}
