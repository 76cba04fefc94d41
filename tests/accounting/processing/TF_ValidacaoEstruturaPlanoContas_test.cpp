// The structure validation window over the demo chart: the roots in the list's order and its
// progress, a failing root among others, a lost connection, an empty list, and a window that
// waits for its run.
#include "tests/accounting/processing/DemoData.h"
#include "tests/accounting/processing/ProcessingSuite.h"

#include "accounting/processing/PostingRules.h"
#include "accounting/processing/TF_ValidacaoEstruturaPlanoContas.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <libpq-fe.h>

using platform::ui::MessageType;

namespace {

const QString kConcluido =
    QString::fromUtf8("Validação da Estrutura do Plano de Contas Concluído.");
const QString kFalha = QString::fromUtf8("Erro ao executar procedimento de atualização: ");

// Watches for the validation window; when its bar first moves (its first root committed), ends
// the session of that backend from the second connection and waits until it is gone. Keeps the
// window's label as it reads when the window goes.
class EndSessionAfterFirstRoot : public QObject {
public:
    EndSessionAfterFirstRoot(PGconn* other, int backend, QString& label)
        : m_other(other)
        , m_backend(backend)
        , m_label(label) {
        QApplication::instance()->installEventFilter(this);
    }
    ~EndSessionAfterFirstRoot() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<TF_ValidacaoEstruturaPlanoContas*>(watched);
        if (window == nullptr)
            return false;
        if (event->type() == QEvent::Show && !m_watching) {
            m_watching = true;
            QObject::connect(
                window->ProgressBar1, &QProgressBar::valueChanged, this, [this](int position) {
                    if (position == 0 || m_ended)
                        return;
                    m_ended = true;
                    testsupport::exec(
                        m_other,
                        QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(m_backend));
                });
        } else if (event->type() == QEvent::Hide) {
            m_label = window->Lbl_ValidacaoPlanoContas->text();
        }
        return false;
    }

private:
    PGconn* m_other;
    int m_backend;
    QString& m_label;
    bool m_watching = false;
    bool m_ended = false;
};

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
    // Active accounts of company 1 still to validate, numbered from 990001, with these
    // classifications.
    static void addAccounts(const QStringList& classifications) {
        QStringList rows;
        for (qsizetype n = 0; n < classifications.size(); ++n)
            rows << QStringLiteral("(%1, '%2')").arg(n + 1).arg(classifications.at(n));
        run("INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
            "descricao, classificacao, ativa, possui_centro_custo, estrutura_valida) "
            "SELECT 990000 + n, 1, 990000 + n, 'Nível ' || n, c, 1, 0, 0 FROM (VALUES " +
            rows.join(", ") + ") v(n, c)");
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
    addAccounts({"9", "9.1", "9.1.1", "9.1.1.1", "9.1.1.1.1"});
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

// The failing root is reported in the error dialog's words, never the server's text with the
// routine's statement, and the roots after it are still validated and committed; inside a host's
// transaction the failure goes back to a savepoint, so the next root's commit works.
TEST_F(StructureValidation, AFailingRootIsReportedAndTheNextOnesAreStillValidated) {
    const struct {
        const char* name;
        const char* cancela;
        QString shown;
    } cases[] = {
        {"the routine's own error", "false", QStringLiteral("raiz 9.1. bloqueada")},
        {"a cancelled statement", "true", QStringLiteral("A operação foi cancelada.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posting_test::resetDemoState(s_conn);
        s_application->dialogs().clearRecords();
        addAccounts({"9", "9.1", "9.1.1"});
        run(QStringLiteral("INSERT INTO public.validacao_falha VALUES ('9.1.', %1)")
                .arg(c.cancela));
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
        EXPECT_EQ(boxTexts().join('|').toStdString(),
                  (QStringList{kFalha + c.shown, kConcluido}).join('|').toStdString());
        EXPECT_EQ(posting_test::validationLog(s_conn),
                  (QStringList{"9.", "9", "4.4.01.", "4.4."}));
        EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.conta_contabil WHERE "
                            "codigo_empresa = 1 AND ativa = 1 AND estrutura_valida = 0"),
                  "0");
        EXPECT_EQ(hostRow, "1");
    }
}

// The connection goes away after the first root: the run stops at the next one with one box
// that says so, validates nothing more, claims no completion, and the posting run stops
// without a further word.
TEST_F(StructureValidation, ALostConnectionStopsTheRunWithOneBox) {
    addAccounts({"9", "9.1", "9.1.1"});
    platform::data::Database& db = *DataModule_Library->Database1;
    PGconn* doomed = testsupport::connect(s_conninfo);
    db.detach();
    db.attach(doomed);
    const auto restore = qScopeGuard([&] {
        db.detach();
        PQfinish(doomed);
        db.attach(s_conn);
        run("DELETE FROM orvik_fis.conta_contabil WHERE codigo_conta_contabil > 990000");
    });

    // Once the window's first root is done, the session is ended from another one, as an
    // administrator or a server restart ends it.
    QString label;
    EndSessionAfterFirstRoot ender(s_other, PQbackendPID(doomed), label);
    TF_ProcessarContabilizacao* form = openScreen(1);
    setPeriod(form, QDate::currentDate(), QDate::currentDate());
    form->b_processar->click();
    const bool lost = PQstatus(doomed) == CONNECTION_BAD;

    EXPECT_TRUE(lost);
    EXPECT_EQ(boxTexts().join('|').toStdString(),
              (kFalha + QStringLiteral("A conexão com o banco de dados foi perdida. Feche o "
                                       "sistema e entre novamente."))
                  .toStdString());
    EXPECT_EQ(label, QStringLiteral("Erro ao executar procedimento de atualização:"));
    EXPECT_EQ(posting_test::validationLog(s_other), QStringList{"9.1."});
    EXPECT_EQ(F_ValidacaoEstruturaPlanoContas, nullptr);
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
