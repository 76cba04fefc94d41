#pragma once

#include "framework/forms/TF_Single_Form5.h"

#include <QDate>
#include <QVariant>

class QLabel;

namespace platform::data {
class DataSource;
class Query;
} // namespace platform::data
namespace platform::ui {
class DBDateEdit;
class DBLookupComboBox;
enum class MessageType;
} // namespace platform::ui

// The posting run. The user chooses a company, a branch, a period and an origin; the database
// (pkg_contabilizacao.gera_contabilizacao) generates the accounting entries for that choice.
// The screen posts nothing itself: it checks the period, has the chart of accounts' structure
// validated when active accounts are not (TF_ValidacaoEstruturaPlanoContas), refuses a period
// that a fiscal-year closing in force touches, asks, has the database generate and commit, and
// offers the inconsistencies recorded. Its trial run does the same generation, reads the
// inconsistencies it recorded and rolls it back before it shows them.
//
// Work that may fail inside the host's transaction runs under a savepoint, so that a failure
// costs the host nothing and the trial run takes back only its own work.
//
// Branch keys (DBLookupComboBox2): 0 all branches, 1 the head office, otherwise ID_FILIAL + 1.
//
// Its refusals are error boxes under the dialog service's own captions: neither the screen nor
// its base carries a translation table.
class TF_ProcessarContabilizacao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacao(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacao() override;

    // Rows of the work table that stopped the last "&Processar" at its structure or closing
    // check; 0 when there are none to show. The trial run shows those rows instead of running.
    double V_EstruturaPlanoContaValida = 0;

    // --- components ---------------------------------------------------------------------
    platform::ui::SpeedButton* b_processar = nullptr;
    platform::ui::SpeedButton* b_inconsitencia = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    platform::ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    platform::ui::DBLookupComboBox* DBLookupComboBox2 = nullptr;
    platform::ui::DBDateEdit* TervokDateTimeEdit1 = nullptr;
    platform::ui::DBDateEdit* TervokDateTimeEdit2 = nullptr;
    platform::ui::DBLookupComboBox* DBLookupComboBox3 = nullptr;
    platform::data::Query* Q_Empresa = nullptr;
    platform::data::DataSource* DSEmpresa = nullptr;
    platform::data::Query* Q_Filial = nullptr;
    platform::data::DataSource* DSFilial = nullptr;
    platform::data::Query* Q_Origem = nullptr;
    platform::data::DataSource* DSOrigem = nullptr;

    // --- handlers -----------------------------------------------------------------------
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Runs when the company list closes up and when the focus leaves the company combo.
    virtual void DBLookupComboBox1CloseUp(QObject* Sender);
    virtual void b_processarClick(QObject* Sender);
    virtual void b_inconsitenciaClick(QObject* Sender);

    // --- operations ---------------------------------------------------------------------
    // True when the company has active accounts whose structure is not validated.
    bool ExisteEstruturaInvalida(double codigo_empresa);
    // True when a fiscal-year closing in force touches the chosen period of the chosen company;
    // leaves the work-table row that explains the stop.
    bool ExisteEncerramentoExercicio();
    // True when the company is an affiliated company (a branch row of its own, COLIGADA 1).
    bool EmpresaColigada(double codigo_empresa);

    // --- the current choice ---------------------------------------------------------------
    // CODIGO_EMPRESA of the current row of Q_Empresa (null when the list has no row).
    QVariant chosenCompany() const;
    // The branch combo's key (null when nothing is chosen).
    QVariant chosenBranch() const;
    // ORIGEM of the current row of Q_Origem, 0 when none.
    double chosenOrigin() const;
    QDate periodStart() const;
    QDate periodEnd() const;

private:
    void buildDataSets();
    void buildControls();
    // The company must be shown in its combo before either action runs.
    void requireCompany();
    // Counts the work table's rows into V_EstruturaPlanoContaValida.
    void countInconsistencies();
    // Offers the work table's rows when there are any (the inconsistency list, on Yes).
    void offerInconsistencies();
    // Empties the work table.
    void emptyInconsistencies();
    // The generation of the current choice, without committing.
    void generatePostings();
    // The inconsistency list's report lines for the current choice.
    void prepareList();

    // Company the branch list was last loaded for; null when it must be loaded anew.
    QVariant m_branchesCompany;
    bool m_branchesLoaded = false;
};

// The posting run that the last call of the screen function created.
extern TF_ProcessarContabilizacao* F_ProcessarContabilizacao;
