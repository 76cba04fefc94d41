#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class ChartAndBranch : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        // Company 1 heads plain branch 3 (number 5) and affiliate 4 (number 9); company 2 has
        // a branch 6 with the same number 5; company 7 stands alone.
        exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                     "(1, 'Um'), (2, 'Dois'), (3, 'Três'), (4, 'Quatro'), (6, 'Seis'), "
                     "(7, 'Sete')");
        exec(s_conn, "INSERT INTO orvik_fis.filial VALUES (1, 1, 3, 5, 0), (2, 1, 4, 9, 1), "
                     "(3, 2, 6, 5, 0)");
        exec(s_conn,
             "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
             "conta, descricao, classificacao) VALUES "
             "(11, 1, 1, 'Ativo', '1'), (12, 1, 2, 'Circulante', '1.1'), "
             "(13, 1, 3, 'Caixa', '1.1.01'), (14, 1, 4, 'Caixa geral', '1.1.01.001'), "
             "(15, 1, 5, 'Décimo grupo', '1.10'), (16, 1, 6, 'Passivo', '2'), "
             "(21, 2, 1, 'Passivo', '2'), (22, 2, 2, 'Circulante', '2.1'), "
             "(23, 2, 3, 'Outra caixa', '1.10.01')");
    }

    static QString filhos(const char* key) {
        return scalar(s_conn, "SELECT pkg_conta_contabil.possui_filhos($1)", {key});
    }
};

TEST_F(ChartAndBranch, AccountHasChildrenOnlyBelowItsOwnClassificationAndCompany) {
    EXPECT_EQ(filhos("11"), "1");
    EXPECT_EQ(filhos("12"), "1"); // "1.10" is a sibling, not a child
    EXPECT_EQ(filhos("13"), "1");
    EXPECT_EQ(filhos("14"), "0");
    EXPECT_EQ(filhos("15"), "0"); // "1.10.01" belongs to company 2
    EXPECT_EQ(filhos("16"), "0"); // "2.1" belongs to company 2
    EXPECT_EQ(filhos("21"), "1");
    EXPECT_EQ(filhos("999"), "0");

    // The lookups' use: the accounts of a company that take postings.
    EXPECT_EQ(scalar(s_conn, "SELECT string_agg(classificacao, ' ' ORDER BY classificacao) "
                             "FROM orvik_fis.conta_contabil WHERE codigo_empresa = 1 "
                             "AND pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0"),
              "1.1.01.001 1.10 2");
}

// On a generated chart of about 11,000 accounts (with classifications that hold LIKE's special
// characters and their neighbours in byte order) the answers are those of the prefix rule, and
// the children are found through the classification index.
TEST_F(ChartAndBranch, ChildrenSearchAgreesWithThePrefixRuleAndUsesTheIndex) {
    exec(s_conn, "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
                 "(50, 'Grande'), (51, 'Vizinha')");
    exec(
        s_conn,
        "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao) "
        "SELECT 100000 + row_number() OVER (), e, row_number() OVER (PARTITION BY e), 'c', c "
        "FROM (SELECT 50 e, a::text c FROM generate_series(1, 9) a "
        "UNION ALL SELECT 50, a || '.' || b FROM generate_series(1, 9) a, generate_series(1, 9) b "
        "UNION ALL SELECT 50, a || '.' || b || '.' || lpad(c::text, 2, '0') "
        "  FROM generate_series(1, 9) a, generate_series(1, 9) b, generate_series(1, 20) c "
        "UNION ALL SELECT 50, a || '.' || b || '.' || lpad(c::text, 2, '0') || '.' || "
        "  lpad(d::text, 3, '0') FROM generate_series(1, 9) a, generate_series(1, 9) b, "
        "  generate_series(1, 6) c, generate_series(1, 20) d "
        "UNION ALL SELECT 51, x FROM unnest(ARRAY['9', '9.%', '9.%.1', '9_', '9_.1', '9x.1', "
        "  '9\\', '9\\.1', '9-', '9/', '9/.1', '9.', '9..1', 'á', 'á.é', '1.1']) x) t");
    exec(s_conn, "ANALYZE orvik_fis.conta_contabil");
    EXPECT_EQ(scalar(s_conn, "SELECT count(*) FROM orvik_fis.conta_contabil"), "11455");

    // Accounts whose answer differs from the prefix rule: an account has children when its
    // classification followed by a dot begins another one's, that is when it is the text before
    // one of the dots of another classification of its company.
    EXPECT_EQ(rows(s_conn, "WITH pais AS (SELECT DISTINCT f.codigo_empresa, "
                           "left(f.classificacao, i - 1) prefixo "
                           "FROM orvik_fis.conta_contabil f, "
                           "generate_series(1, length(f.classificacao)) i "
                           "WHERE substr(f.classificacao, i, 1) = '.') "
                           "SELECT p.classificacao FROM orvik_fis.conta_contabil p "
                           "LEFT JOIN pais ON pais.codigo_empresa = p.codigo_empresa "
                           "AND pais.prefixo = p.classificacao "
                           "WHERE pkg_conta_contabil.possui_filhos(p.codigo_conta_contabil) <> "
                           "CASE WHEN pais.prefixo IS NULL THEN 0 ELSE 1 END"),
              QStringList{});
    EXPECT_EQ(scalar(s_conn, "SELECT string_agg(classificacao, ' ' ORDER BY classificacao) "
                             "FROM orvik_fis.conta_contabil WHERE codigo_empresa = 51 "
                             "AND pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 1"),
              "9 9. 9.% 9/ 9\\ 9_ á");

    // The plan of the routine's own statement, as the server runs it.
    EXPECT_EQ(filhos("100001"), "1");
    const QString plan =
        plansOf(s_conn, "SELECT pkg_conta_contabil.possui_filhos(100001)").join('\n');
    EXPECT_TRUE(plan.contains(QRegularExpression(
        "Index (Only )?Scan using conta_contabil_classificacao_ix on conta_contabil f")))
        << plan.toStdString();
    EXPECT_FALSE(plan.contains("Seq Scan")) << plan.toStdString();
}

TEST_F(ChartAndBranch, ProposedBranchNumberByCompanyAndBranchKey) {
    struct Case {
        const char* empresa;
        const char* chave;
        const char* filial;
    };
    const Case cases[] = {
        {"1", "0", "0"},  // all branches: the head office
        {"1", "1", "0"},  // head office
        {"1", "2", "5"},  // its plain branch (id 1)
        {"1", "3", "9"},  // its affiliate's row (id 2)
        {"1", "4", "0"},  // a branch of another company
        {"1", "99", "0"}, // no such branch
        {"4", "0", "9"},  // an affiliate posts as its own branch row
        {"4", "1", "9"},  {"4", "3", "9"},
        {"4", "2", "9"}, // a branch of its head company is not its own
        {"7", "0", "0"},  {"7", "1", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(s_conn, "SELECT pkg_filial.empresa_filial($1, $2) codigo_empresa",
                         {c.empresa, c.chave}),
                  c.filial)
            << "empresa " << c.empresa << " chave " << c.chave;
    EXPECT_EQ(scalar(s_conn, "SELECT pkg_filial.empresa_filial(NULL, NULL)"), "0");
}

TEST_F(ChartAndBranch, BackwardInstrGivesTheRootsOfTheStructureValidation) {
    struct Case {
        const char* classificacao;
        const char* raiz;
    };
    const Case roots[] = {
        {"1.1.01.001", "1.1.01."}, {"1.1", "1."},      {"1", "1"},
        {"1.1.1.1.1", "1.1.1."},   {"1.1.01", "1.1."}, {"2.10.100", "2.10."},
    };
    // The root expression of the validation list, with the empty substring read as null.
    const QString sql = "SELECT coalesce(nullif(substr($1, 1, orvik.instr($1, '.', "
                        "-(regexp_count($1, '\\.')))), ''), $1)";
    for (const Case& c : roots)
        EXPECT_EQ(scalar(s_conn, sql, {c.classificacao}), c.raiz) << c.classificacao;

    struct Call {
        const char* sql;
        const char* result;
    };
    const Call calls[] = {
        {"SELECT orvik.instr('abcabc', 'bc')", "2"},
        {"SELECT orvik.instr('abcabc', 'bc', 3)", "5"},
        {"SELECT orvik.instr('abcabc', 'bc', 1, 2)", "5"},
        {"SELECT orvik.instr('abcabc', 'bc', -1)", "5"},
        {"SELECT orvik.instr('abcabc', 'bc', -2, 2)", "2"},
        {"SELECT orvik.instr('abcabc', 'x', -1)", "0"},
        {"SELECT orvik.instr('abc', 'c', 0)", "0"},
    };
    for (const Call& c : calls)
        EXPECT_EQ(scalar(s_conn, c.sql), c.result) << c.sql;
    EXPECT_EQ(scalar(s_conn, "SELECT orvik.instr(NULL, '.', -1)"), "<null>");
}

} // namespace
