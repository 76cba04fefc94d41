#include "accounting/processing/TF_ValidacaoEstruturaPlanoContas.h"

#include "accounting/processing/TF_ProcessarContabilizacao.h"
#include "framework/forms/TF_Erro.h"
#include "framework/shell/Statement.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Look.h"

#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using platform::data::Query;
using platform::ui::Application;

TF_ValidacaoEstruturaPlanoContas* F_ValidacaoEstruturaPlanoContas = nullptr;

namespace {

QString failurePrefix() {
    return QString::fromUtf8("Erro ao executar procedimento de atualização: ");
}

} // namespace

TF_ValidacaoEstruturaPlanoContas::TF_ValidacaoEstruturaPlanoContas(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ValidacaoEstruturaPlanoContas"));
    setWindowTitle(QString::fromUtf8("Validação da Estrutura do Plano de Contas"));
    setScreenCentered(true);
    setClientSize(674, 207);

    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("Panel_Progresso"));
    auto* centre = new QVBoxLayout(middle);
    ProgressBar1 = new QProgressBar(middle);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedSize(481, 22);
    ProgressBar1->setTextVisible(false);
    centre->addStretch();
    centre->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    centre->addStretch();
    clientLayout()->addWidget(middle, 1);

    Lbl_ValidacaoPlanoContas =
        new QLabel(QString::fromUtf8("Estrutura do Plano de Contas em Validação"), this);
    Lbl_ValidacaoPlanoContas->setObjectName(QStringLiteral("Lbl_ValidacaoPlanoContas"));
    Lbl_ValidacaoPlanoContas->setAlignment(Qt::AlignCenter);
    Lbl_ValidacaoPlanoContas->setFixedHeight(16);
    platform::ui::applyDescriptionLook(Lbl_ValidacaoPlanoContas);
    clientLayout()->addWidget(Lbl_ValidacaoPlanoContas);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(60);
    clientLayout()->addWidget(Panel1);

    Q_PlanoContaEstruturaInvalida = formQuery(this, "Q_PlanoContaEstruturaInvalida");
    // The root expression reads Oracle's empty substring as null (NULLIF), so that a
    // classification without a dot is its own root; orvik.instr searches backwards as Oracle's.
    const QString raiz = QStringLiteral(
        "coalesce(nullif(substr(%1,1,(orvik.instr(%1,'.',-(REGEXP_COUNT(t.classificacao, "
        "'\\.'))))), ''),%1)");
    Q_PlanoContaEstruturaInvalida->setSql(QStringList{
        QStringLiteral("select tmp.codigo_empresa"),
        QStringLiteral(",   tmp.classificacao_raiz"),
        QStringLiteral(",   tmp.qtde  qtde_por_linha"),
        QStringLiteral(",   sum(tmp.qtde)over()qtde_total"),
        QStringLiteral("from(select t.codigo_conta_contabil"),
        QStringLiteral(", t.codigo_empresa"),
        QStringLiteral(", classificacao"),
        QStringLiteral(", %1classificacao_raiz").arg(raiz.arg(QStringLiteral("t.classificacao"))),
        QStringLiteral(", count(classificacao)over(partition by %1)qtde")
            .arg(raiz.arg(QStringLiteral("classificacao"))),
        QStringLiteral("from orvik_fis.conta_contabil t"),
        QStringLiteral("where t.estrutura_valida = 0"),
        QStringLiteral("and t.ativa            = 1"),
        QStringLiteral("and t.codigo_empresa   = :codigo_empresa"),
        QStringLiteral(")tmp"),
        QStringLiteral("group by tmp.codigo_empresa"),
        QStringLiteral(",   tmp.classificacao_raiz"),
        QStringLiteral(",   tmp.qtde"),
        QStringLiteral("order by tmp.classificacao_raiz desc"),
    });
    Q_PlanoContaEstruturaInvalida->beforeOpen = [this](platform::data::DataSet& dataSet) {
        Q_PlanoContaEstruturaInvalidaBeforeOpen(dataSet);
    };
}

TF_ValidacaoEstruturaPlanoContas::~TF_ValidacaoEstruturaPlanoContas() {
    if (F_ValidacaoEstruturaPlanoContas == this)
        F_ValidacaoEstruturaPlanoContas = nullptr;
}

void TF_ValidacaoEstruturaPlanoContas::reportFailure(const std::exception& failure) {
    // The error dialog's words for the failure: the server's own text holds the routine's
    // statement and reads in the server's language.
    Application::dialogsOf().showMessage(failurePrefix() + TF_Erro::shownText(failure));
}

void TF_ValidacaoEstruturaPlanoContas::setLabel(const QString& text) {
    Lbl_ValidacaoPlanoContas->setText(text);
    Lbl_ValidacaoPlanoContas->repaint();
}

void TF_ValidacaoEstruturaPlanoContas::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Rows of an earlier run must not stop the posting run: only this validation's count.
    Statement esvazia({QStringLiteral("Delete From orvik_fis.inconsistencia_contabilizacao")});
    try {
        platform::data::runUnderSavepoint(esvazia->database(), [&] { esvazia->execSql(); });
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void TF_ValidacaoEstruturaPlanoContas::Q_PlanoContaEstruturaInvalidaBeforeOpen(
    platform::data::DataSet& DataSet) {
    Q_UNUSED(DataSet);
    Q_PlanoContaEstruturaInvalida->setParam(
        QStringLiteral("codigo_empresa"),
        F_ProcessarContabilizacao->Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA"))
            .asFloat());
}

void TF_ValidacaoEstruturaPlanoContas::FormActivate(QObject* Sender) {
    Q_UNUSED(Sender);
    // The message boxes of the run activate the window again when they close.
    if (m_started)
        return;
    m_started = true;
    {
        QScopedValueRollback running(m_running, true);
        setLabel(QString());
        setLabel(QString::fromUtf8(
            "Iniciando o Processo de Validação da Estrutura do Plano de Contas"));
        Application::pause(kPauseMs);
        Q_PlanoContaEstruturaInvalida->close();
        // A failure here goes to the error road; the window stays until the user closes it.
        Q_PlanoContaEstruturaInvalida->open();
        try {
            ValidaEstrutura();
            Application::pause(kPauseMs);
            Application::dialogsOf().messageBox(
                platform::ui::MessageType::Information,
                QString::fromUtf8("Validação da Estrutura do Plano de Contas Concluído."),
                platform::ui::Button::Ok);
        } catch (const std::exception& e) {
            reportFailure(e);
            setLabel(QString::fromUtf8("Erro ao executar procedimento de atualização:"));
        }
    }
    close();
}

void TF_ValidacaoEstruturaPlanoContas::ValidaEstrutura() {
    Query& roots = *Q_PlanoContaEstruturaInvalida;
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(
        roots.isEmpty() ? 0 : int(roots.fieldByName(QStringLiteral("qtde_total")).asInteger()));
    int sum = 0;
    for (roots.first(); !roots.eof(); roots.next()) {
        const int accounts = int(roots.fieldByName(QStringLiteral("qtde_por_linha")).asInteger());
        const double empresa = roots.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
        const QString raiz = roots.fieldByName(QStringLiteral("CLASSIFICACAO_RAIZ")).asString();
        ExecutaAtualizacaoEstrutura(raiz, empresa);
        sum += accounts;
        AtualizaProgresso(sum);
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    Application::processMessages();
}

void TF_ValidacaoEstruturaPlanoContas::ExecutaAtualizacaoEstrutura(
    const QString& classificacao_raiz, double codigo_empresa) {
    Lbl_ValidacaoPlanoContas->repaint();
    Statement bloco({
        QStringLiteral("SELECT pkg_conta_contabil.AtualizaEstruturaValida(:p_codigo_empresa"),
        QStringLiteral(",:p_classificacao_raiz)"),
    });
    bloco->setParam(QStringLiteral("p_codigo_empresa"), codigo_empresa);
    bloco->setParam(QStringLiteral("p_classificacao_raiz"), classificacao_raiz);
    platform::data::Database& db = bloco->database();
    try {
        // Each root commits by itself, as its block always did; a failing root goes back to a
        // savepoint first, so that a host's transaction stays usable for the next root.
        platform::data::runUnderSavepoint(db, [&] { bloco->execSql(); });
        if (db.inTransaction())
            db.commit();
    } catch (const std::exception& e) {
        // Without a connection no further root can be validated: the run stops here and
        // reports the failure once.
        if (db.connectionLost())
            throw;
        reportFailure(e);
    }
}

void TF_ValidacaoEstruturaPlanoContas::AtualizaProgresso(int position) {
    ProgressBar1->setValue(position);
    Application::processMessages();
}

void TF_ValidacaoEstruturaPlanoContas::B_SairClick(QObject* Sender) {
    TF_Single_Form5::B_SairClick(Sender);
    close();
}

bool TF_ValidacaoEstruturaPlanoContas::canClose() {
    // The run ends by closing the window; until then Esc and "&Sair" wait.
    return !m_running;
}
