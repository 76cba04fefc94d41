// The structure validation window over the demo chart: the roots in the list's order and its
// progress, a failing root among others, an empty list, and a window that waits for its run.
#include "tests/accounting/processing/DemoData.h"
#include "tests/accounting/processing/ProcessingSuite.h"

#include "accounting/processing/PostingRules.h"
#include "accounting/processing/TF_ValidacaoEstruturaPlanoContas.h"
#include "platform/data/Query.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <libpq-fe.h>

using platform::ui::MessageType;

namespace {

const QString kConcluido =
    QString::fromUtf8("Validação da Estrutura do Plano de Contas Concluído.");

class StructureValidation : public ProcessingSuite {
protected:
    // Shows the window modally over the posting run, as the run does, and records the bar's
    // positions and the roots the list held; the window is released afterwards.
    void validate(const std::function<void(TF_ValidacaoEstruturaPlanoContas*)>& during = {}) {
        openScreen(1);
        auto* window = s_application->createForm(F_ValidacaoEstruturaPlanoContas);
        QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                         [this](int v) { m_positions << v; });
        if (during)
            during(window);
        window->showModal();
        m_visibleAfter = window->isVisible();
        m_maximum = window->ProgressBar1->maximum();
        m_label = window->Lbl_ValidacaoPlanoContas->text();
        platform::data::Query& list = *window->Q_PlanoContaEstruturaInvalida;
        for (list.first(); !list.eof(); list.next())
            m_roots << posting_rules::RootCount{
                list.fieldByName("classificacao_raiz").asString(),
                int(list.fieldByName("qtde_por_linha").asInteger())};
        F_ValidacaoEstruturaPlanoContas = nullptr;
        window->release();
    }
    // The classifications of company 1's active accounts still to validate.
    static QStringList pending() {
        const QString all =
            value("SELECT string_agg(classificacao, ',') FROM "
                  "orvik_fis.conta_contabil WHERE codigo_empresa = 1 AND ativa = 1 "
                  "AND estrutura_valida = 0");
        return all == "<null>" ? QStringList() : all.split(',');
    }
    QList<int> m_positions;
    QList<posting_rules::RootCount> m_roots;
    int m_maximum = -1;
    bool m_visibleAfter = true;
    QString m_label;
};

TEST_F(StructureValidation, ValidatesTheRootsInDescendingOrderMovingTheBarByTheirAccounts) {
    // A short last segment under its own root, besides the demo's group 4.4.01.
    run("INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao, ativa, possui_centro_custo, estrutura_valida) "
        "SELECT 990000 + n, 1, 990000 + n, 'Nível ' || n, c, 1, 0, 0 FROM (VALUES (1, '9'), "
        "(2, '9.1'), (3, '9.1.1'), (4, '9.1.1.1'), (5, '9.1.1.1.1')) v(n, c)");
    const QList<posting_rules::RootCount> expected = posting_rules::structureRoots(pending());
    ASSERT_GE(expected.size(), 4);
    validate();
    run("DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil > 990000");

    EXPECT_EQ(m_roots, expected);
    QStringList order;
    for (const auto& r : expected)
        order << r.root;
    EXPECT_EQ(posting_test::validationLog(s_conn), order);
    int sum = 0;
    QList<int> steps{0};
    for (const auto& r : expected)
        steps << (sum += r.accounts);
    EXPECT_EQ(m_positions, steps);
    EXPECT_EQ(m_maximum, sum);
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.conta_contabil WHERE codigo_empresa = 1 "
                        "AND ativa = 1 AND estrutura_valida = 0"),
              "0");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Information);
    EXPECT_EQ(boxes()[0].text, kConcluido);
    EXPECT_FALSE(m_visibleAfter);
    EXPECT_EQ(m_label, QString::fromUtf8(
                           "Iniciando o Processo de Validação da Estrutura do Plano de Contas"));
}

// The failing root is reported and the roots after it are still validated and committed;
// inside a host's transaction the failure goes back to a savepoint, so the next root's commit
// works.
TEST_F(StructureValidation, AFailingRootIsReportedAndTheNextOnesAreStillValidated) {
    run("INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao, ativa, possui_centro_custo, estrutura_valida) "
        "SELECT 990000 + n, 1, 990000 + n, 'Nível ' || n, c, 1, 0, 0 FROM (VALUES (1, '9'), "
        "(2, '9.1'), (3, '9.1.1')) v(n, c)");
    run("INSERT INTO public.validacao_falha VALUES ('9.1.')");
    run("BEGIN");
    run("INSERT INTO orvik_fis.origem (id_origem, descricao) VALUES (77, 'Pendente do host')");
    validate();
    const bool failedState = PQtransactionStatus(s_conn) == PQTRANS_INERROR;
    // Each root's commit is the host's too: its pending row went with the first one.
    const QString hostRow =
        committed("SELECT count(*) FROM orvik_fis.origem WHERE id_origem = 77");
    run("ROLLBACK");
    run("DELETE FROM orvik_fis.origem WHERE id_origem = 77");
    run("DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil > 990000");

    EXPECT_FALSE(failedState);
    const QStringList texts = boxTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(
        texts[0].startsWith(QString::fromUtf8("Erro ao executar procedimento de atualização: ")))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("raiz 9.1. bloqueada")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], kConcluido);
    EXPECT_EQ(posting_test::validationLog(s_conn), (QStringList{"9.", "9", "4.4.01.", "4.4."}));
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.conta_contabil WHERE codigo_empresa = 1 "
                        "AND ativa = 1 AND estrutura_valida = 0"),
              "0");
    EXPECT_EQ(hostRow, "1");
}

TEST_F(StructureValidation, AnEmptyListStillReportsTheEnd) {
    run("UPDATE orvik_fis.conta_contabil SET estrutura_valida = 1 WHERE estrutura_valida = 0");
    validate();
    EXPECT_TRUE(m_roots.isEmpty());
    EXPECT_EQ(m_maximum, 0);
    EXPECT_TRUE(posting_test::validationLog(s_conn).isEmpty());
    EXPECT_EQ(boxTexts(), QStringList{kConcluido});
    EXPECT_FALSE(m_visibleAfter);
}

TEST_F(StructureValidation, EscAndSairWaitUntilTheRunEnds) {
    bool stillUp = false;
    validate([&](TF_ValidacaoEstruturaPlanoContas* window) {
        // During the first pause.
        QTimer::singleShot(TF_ValidacaoEstruturaPlanoContas::kPauseMs / 3, window, [&, window] {
            window->B_Sair->click();
            focusAndPressKey(window, Qt::Key_Escape);
            stillUp = window->isVisible();
        });
    });
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(boxTexts(), QStringList{kConcluido});
    EXPECT_FALSE(m_visibleAfter);
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.conta_contabil WHERE codigo_empresa = 1 "
                        "AND ativa = 1 AND estrutura_valida = 0"),
              "0");
}

} // namespace
