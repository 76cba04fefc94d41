#pragma once

#include "framework/forms/TF_Single_Form5.h"

#include <QString>

class QLabel;
class QProgressBar;

namespace platform::data {
class DataSet;
class Query;
} // namespace platform::data

// Validates the chart-of-accounts structure of the posting run's chosen company, root by root,
// through pkg_conta_contabil.atualizaestruturavalida, shows its progress, says when it is done
// and closes itself. It starts when it first becomes active and cannot be closed while it runs;
// the problems found stay in the work table for the posting run to count.
//
// Each root is validated and committed by itself: a failing root is reported and the next one
// follows, and the roots validated before stay validated. A lost connection ends the run at
// the root that met it, with one report and no word of completion. Every report reads as the
// error dialog would tell the failure.
class TF_ValidacaoEstruturaPlanoContas : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ValidacaoEstruturaPlanoContas(QWidget* parent = nullptr);
    ~TF_ValidacaoEstruturaPlanoContas() override;

    // --- components ---------------------------------------------------------------------
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Lbl_ValidacaoPlanoContas = nullptr;
    QWidget* Panel1 = nullptr;
    platform::data::Query* Q_PlanoContaEstruturaInvalida = nullptr;

    // --- handlers -----------------------------------------------------------------------
    void FormShow(QObject* Sender) override;
    virtual void FormActivate(QObject* Sender);
    virtual void Q_PlanoContaEstruturaInvalidaBeforeOpen(platform::data::DataSet& DataSet);
    void B_SairClick(QObject* Sender) override;

    // --- operations ---------------------------------------------------------------------
    // Validates every root of the open Q_PlanoContaEstruturaInvalida.
    void ValidaEstrutura();
    // Validates one root and commits; a failure is reported and swallowed, except a lost
    // connection, which propagates unreported.
    void ExecutaAtualizacaoEstrutura(const QString& classificacao_raiz, double codigo_empresa);
    void AtualizaProgresso(int position);

    // The pause before the roots are read and after the last one, in milliseconds.
    static constexpr int kPauseMs = 600;

protected:
    void formActivate() override { FormActivate(this); }
    bool canClose() override;

private:
    // Reports a failure in the plain box every step of the validation uses.
    static void reportFailure(const std::exception& failure);
    void setLabel(const QString& text);

    bool m_started = false;
    bool m_running = false;
};

// The validation window while the posting run shows it.
extern TF_ValidacaoEstruturaPlanoContas* F_ValidacaoEstruturaPlanoContas;
