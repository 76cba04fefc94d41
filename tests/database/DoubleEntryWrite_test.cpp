#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The arguments of one double-entry write, in the function's order.
struct Write {
    int empresa = 1;
    int filial = 2;
    int contaDebito = 1001;
    int contaCredito = 1002;
    int objetoDebito = 0;
    int objetoCredito = 0;
    int origemDebito = 0;
    int origemCredito = 0;
    int analiticoDebito = 0;
    int analiticoCredito = 0;
    const char* valor = "250.00";
    const char* complementoDebito = "Pago";
    const char* complementoCredito = "Recebido";
};

// Company 1 heads the plain branch 2 (number 2, ID_FILIAL 1) and the affiliate 10 (number 10,
// ID_FILIAL 3); company 20 stands alone with its own chart; company 30 is an affiliate of 1 with
// the number 5 (ID_FILIAL 4) and has a plain branch 31 of the same number 5 (ID_FILIAL 5), so
// its branch 5 names two companies. Accounts of company 1: 1 (a parent), 1001 and 1002 (posting
// accounts), 1004 (inactive); companies 20 and 30 have an account 1001 of their own, company 20
// also 2001, and the affiliate 10 holds 5001 itself.
class DoubleEntryWrite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        exec(s_conn, R"SQL(
INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES
    (1, 'Matriz'), (2, 'Filial'), (10, 'Coligada'), (20, 'Sozinha'), (30, 'Dupla'),
    (31, 'Filial da dupla');
INSERT INTO orvik_fis.filial VALUES (1, 1, 2, 2, 0), (3, 1, 10, 10, 1), (4, 1, 30, 5, 1),
    (5, 30, 31, 5, 0);
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, ativa) VALUES
    (100, 1, 1, 'Ativo', '1', 1), (101, 1, 1001, 'Caixa', '1.1', 1),
    (102, 1, 1002, 'Banco', '1.2', 1), (104, 1, 1004, 'Encerrada', '1.4', 0),
    (201, 20, 1001, 'Caixa da sozinha', '1.1', 1), (202, 20, 2001, 'Só da sozinha', '1.2', 1),
    (301, 30, 1001, 'Caixa da dupla', '1.1', 1), (1001, 10, 5001, 'Da coligada', '1.1', 1);
INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (101, 'Diretoria');
INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao) VALUES (1, 1, 'H');
)SQL");
    }

    void SetUp() override {
        exec(s_conn, "DELETE FROM orvik_fis.lancamento_contabil");
        m_header = scalar(s_conn, "INSERT INTO orvik_fis.lancamento_contabil (id_historico, "
                                  "codigo_empresa, data, sequencial_dia, usuario_criacao) "
                                  "VALUES (1, 1, '2024-03-14', 1, 'contador') "
                                  "RETURNING id_lancamento_contabil");
    }

    // Runs the write as the screens' role does; the server's error text, empty on success.
    QString write(const Write& w) const {
        ScopedConnection user(asUser(s_conninfo, "contador"));
        exec(user, "SET ROLE orvik_user");
        return errorOf(user,
                       QStringLiteral("SELECT pkg_lancamento_contabil.insere_partida_dobrada("
                                      "%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                                      "'%13', '%14')")
                           .arg(w.filial)
                           .arg(w.contaDebito)
                           .arg(w.contaCredito)
                           .arg(w.objetoDebito)
                           .arg(w.objetoCredito)
                           .arg(w.origemDebito)
                           .arg(w.origemCredito)
                           .arg(w.analiticoDebito)
                           .arg(w.analiticoCredito)
                           .arg(QString::fromLatin1(w.valor), m_header)
                           .arg(w.empresa)
                           .arg(QString::fromUtf8(w.complementoDebito),
                                QString::fromUtf8(w.complementoCredito)));
    }

    QStringList items() const {
        return rows(s_conn, "SELECT tipo, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
                            "valor, origem_analitica, codigo_analitico, complemento "
                            "FROM orvik_fis.item_lancamento_contabil "
                            "WHERE id_lancamento_contabil = " +
                                m_header + " ORDER BY id_item_lancamento");
    }

    QString m_header;
};

TEST_F(DoubleEntryWrite, BothSidesWriteOneItemEachWithKeysFromTheSequence) {
    const qint64 before =
        scalar(s_conn, "SELECT nextval('orvik_fis.sq_item_lancamento_contabil')").toLongLong();
    Write w;
    w.objetoDebito = 101;
    w.origemDebito = 1;
    w.analiticoDebito = 7001;
    w.origemCredito = 4;
    ASSERT_EQ(write(w), QString());
    EXPECT_EQ(items(), (QStringList{"D|101|1|101|250.00|DAB|7001|Pago",
                                    "C|102|1|<null>|250.00|AC|<null>|Recebido"}));
    EXPECT_EQ(rows(s_conn, "SELECT id_item_lancamento - " + QString::number(before) +
                               " FROM orvik_fis.item_lancamento_contabil ORDER BY 1"),
              (QStringList{"1", "2"}));
}

// Where the accounts are found and which branch the items carry.
TEST_F(DoubleEntryWrite, AccountsAndBranchFollowTheCompanyOfTheHeader) {
    struct Case {
        int empresa;
        int filial;
        QStringList expected;
    } cases[] = {
        // An affiliate posts to its parent's accounts, on its affiliated row.
        {10, 10, {"D|101|3", "C|102|3"}},
        // A company that is nobody's branch, on branch 0: its own accounts, no branch.
        {20, 0, {"D|201|<null>"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Write w;
        w.empresa = c.empresa;
        w.filial = c.filial;
        w.contaCredito = c.empresa == 20 ? 0 : 1002;
        EXPECT_EQ(write(w), QString()) << c.empresa;
        EXPECT_EQ(rows(s_conn, "SELECT tipo, codigo_conta_contabil, id_filial FROM "
                               "orvik_fis.item_lancamento_contabil ORDER BY id_item_lancamento"),
                  c.expected)
            << c.empresa;
    }
}

TEST_F(DoubleEntryWrite, OneSideOrNoneWritesOnlyTheSidesWithAnAccount) {
    Write credit;
    credit.contaDebito = 0;
    ASSERT_EQ(write(credit), QString());
    EXPECT_EQ(items(), QStringList{"C|102|1|<null>|250.00|.|<null>|Recebido"});

    SetUp();
    Write none;
    none.contaDebito = 0;
    none.contaCredito = 0;
    ASSERT_EQ(write(none), QString());
    EXPECT_EQ(items(), QStringList());
}

// A side that would write no row or two raises with the dialog's text, and the call writes
// nothing, not even the other side.
TEST_F(DoubleEntryWrite, SideThatWouldWriteNoneOrTwoRowsRaisesAndWritesNothing) {
    const QString debito = QStringLiteral("Conta débito inexistente nesta empresa !");
    const QString credito = QStringLiteral("Conta crédito inexistente nesta empresa !");
    struct Case {
        const char* what;
        int empresa, filial, contaDebito, contaCredito;
        QString text;
    } cases[] = {
        {"unknown debit account", 1, 2, 4242, 1002, debito},
        {"account only under another company", 1, 2, 1001, 2001, credito},
        {"parent account", 1, 2, 1001, 1, credito},
        {"inactive account", 1, 2, 1001, 1004, credito},
        {"account held by the affiliate itself", 10, 10, 5001, 1002, debito},
        {"branch not of the company", 1, 99, 1001, 0, debito},
        {"branch 0 of a company that has a parent", 10, 0, 0, 1002, credito},
        {"branch number naming two companies", 30, 5, 1001, 0, debito},
    };
    for (const Case& c : cases) {
        SetUp();
        Write w;
        w.empresa = c.empresa;
        w.filial = c.filial;
        w.contaDebito = c.contaDebito;
        w.contaCredito = c.contaCredito;
        const QString error = write(w);
        EXPECT_TRUE(error.contains(c.text)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(items(), QStringList()) << c.what;
    }
}

} // namespace
