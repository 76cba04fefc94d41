#pragma once

#include "framework/forms/TF_Single_Form5.h"
#include "platform/report/Report.h"

#include <QString>
#include <functional>

class QFrame;

namespace platform::data {
class DataSource;
class Query;
} // namespace platform::data
namespace platform::report {
class Printout;
}
namespace platform::ui {
class GridTableView;
}

// The list of the posting inconsistencies in the work table, with a printed report headed by a
// company line and a period line. Its callers create it for one showing, reopen
// Q_Inconsistencia to read the current rows, show it modally and empty the table afterwards.
// The rows read stay in the grid and the report after the transaction that wrote them has ended,
// so the posting run's trial shows its list once its work is rolled back.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Receives the laid-out report when B_Imprime prints it.
    using PrintTarget = std::function<void(const platform::report::Printout&)>;

    // Opens Q_Inconsistencia; a failing statement propagates to the creator.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Company and period lines of the report; FormCreate fills them, callers may replace them
    // before printing.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // --- components ---------------------------------------------------------------------
    platform::ui::SpeedButton* B_Imprime = nullptr;
    platform::data::Query* Q_Inconsistencia = nullptr;
    platform::data::DataSource* DS_Inconsistencia = nullptr;
    QFrame* cxGrid1 = nullptr;
    platform::ui::GridTableView* cxGrid1DBTableView1 = nullptr;
    platform::report::Report Relatorio;

    // --- handlers -----------------------------------------------------------------------
    void FormCreate(QObject* Sender) override;
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void RelatorioBeforePrint(QObject* Sender);

    // Where B_Imprime sends the report: by default the print dialog, then the chosen printer.
    // Tests send it to a PDF file instead.
    void setPrintTarget(PrintTarget target) { m_printTarget = std::move(target); }
    // The print dialog and the printer it selects.
    static void printWithDialog(const platform::report::Printout& printout, QWidget* parent);

private:
    void buildReport();

    PrintTarget m_printTarget;
};

// The list being shown for one failure or posting run; set by its creator, cleared when released.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
