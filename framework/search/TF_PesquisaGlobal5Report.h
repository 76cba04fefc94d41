#pragma once

#include "framework/search/FieldSearchDialog.h"
#include "framework/search/pgStyle.h"
#include "platform/ui/CellStyle.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QKeyEvent;

namespace platform::data {
class UpdateSql;
}
namespace platform::ui {
class GridColumn;
class GridTableView;
} // namespace platform::ui

// A request to the multi-select search dialog. Open resets it to these defaults after every
// call, accepted, cancelled or failed.
struct TParametrosPesquisa {
    // The statement to search in. In multi-select mode its first column is SEL (1 ticked,
    // 0 not); then come the columns to show (nine at most are shown); an active-flag column
    // (1 active) comes last.
    QString Sql;
    // The column whose texts are returned, from 1; in multi-select mode counted after SEL.
    QVariant ResultField = 1;
    // The search field preselected, from 1, in the field list.
    QVariant DefaultField = 2;
    // The operator preselected, from 1 ("Contendo" is 3).
    QVariant DefaultOperator = 3;
    // The active-flag column's name in capitals; empty for none. A statement whose text holds
    // "ATIVO" anywhere gets "ATIVO".
    QString nomeCampoAtivo;
    // Carried for the callers; the dialog always shows its search panel.
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// The search dialog that picks several rows at once: the search of TF_PesquisaGlobal5 (field,
// operator, case mode, text; a single match accepted by itself), an active/inactive filter on
// an active-flag column, and in multi-select mode a check-box column whose ticks live only in
// the query's update cache and are never written. One instance in the accounting library; no
// screen opens it.
//
// Carried over from one call to the next: the search text, the case mode, the window's size.
class TF_PesquisaGlobal5Report : public FieldSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // Shows parametrosPesquisa.Sql modally. Accepted: the texts of the result column, of the
    // current row (single mode), or of every ticked row in the query's order (multi-select;
    // the one row of a one-row result, ticked or not); an empty value gives an empty text.
    // Cancelled: nothing. A failure (the statement refused, a result column that does not
    // exist, multi-select without a SEL column) propagates to the caller's error road.
    std::optional<QStringList> Open();

    // The predicate of the search for an operator caption and a search text (SearchRules).
    QString Predicado(const QString& operador, const QString& valor) const;

    // Writes the wrapped statement afresh (no condition) and opens it.
    void AbreConsulta();

    // --- components (besides those of FieldSearchDialog) --------------------------------
    platform::ui::SpeedButton* B_Localiza = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    platform::ui::SpeedButton* b_SelecionarTodos = nullptr;
    platform::ui::SpeedButton* b_DesmarcarTodos = nullptr;
    platform::ui::SpeedButton* b_InverterSelecao = nullptr;
    QFrame* cxGrid1 = nullptr;
    platform::ui::GridTableView* cxGrid1DBTableView1 = nullptr;
    platform::ui::GridColumn* grdColunSelecionado = nullptr;
    // cxGrid1DBTableView1Column2 to cxGrid1DBTableView1Column10.
    QList<platform::ui::GridColumn*> displayColumns;
    platform::ui::GridColumn* grdAtivo = nullptr;
    // Holds no statements: the ticks are never written to the database.
    platform::data::UpdateSql* UPD_Query = nullptr;
    platform::ui::MenuItem* Localizar1 = nullptr;

    // --- handlers (besides those of SearchDialog) ---------------------------------------
    // The search: the situation check, the bare statement reopened, then the condition of the
    // panel and the situation filter, and the match count (one row accepts, several stop
    // silently on the first).
    virtual void B_LocalizaClick();
    virtual void chkAtivosClick();
    virtual void chkInativosClick();
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    virtual void cxGrid1DBTableView1DblClick();
    virtual void cxGrid1DBTableView1CustomDrawCell(int row, int column,
                                                   platform::ui::CellStyle& style);
    virtual void Word_SearchChange();
    virtual void Word_SearchKeyDown(QKeyEvent* event);
    void Pesquisar1Click() override;
    virtual void Localizar1Click();

protected:
    void formCreate() override;
    void formShow() override;
    bool canClose() override;

private:
    void buildComponents();
    void resetParameters();
    void bindColumns();
    QStringList acceptedTexts();
    // Sets SEL of every row to what `tick` makes of its current value; back to the row that was
    // current.
    void setTicks(const std::function<int(int)>& tick);

    void bestFitColumns();

    std::unique_ptr<platform::data::UpdateSql> m_updQuery;
    bool m_multiSelect = false;
    // The result's own names of the active-flag and SEL columns; empty when there is none.
    QString m_activeField;
    QString m_selField;
};

// The accounting library's multi-select search dialog, from LibInit to LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
