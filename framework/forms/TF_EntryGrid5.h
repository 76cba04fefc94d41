#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QKeyEvent;
class QMenu;
class QVBoxLayout;

namespace platform::data {
class DataSet;
class DataSource;
class MemoryDataSet;
class Query;
class UpdateSql;
} // namespace platform::data
namespace platform::ui {
class BandedGridTableView;
class DBGrid;
class FormTranslation;
class GridColumn;
class GridTableView;
class MenuItem;
class SpeedButton;
class ToolbarPanel;
} // namespace platform::ui

class TF_FiltroGlobal2;

// The browse form of the system's screens: the rows of MainTable under a toolbar of new,
// alter, delete, locate, filter, print and exit, with the same commands in the popup menu.
//
// A screen derived from it sets the statements of MainTable and UPD_MainTable (the statement
// wrapped as "SELECT * FROM (" ... ") T" so that sort and filter can append to it), puts its
// grid bound to DS_MainTable into clientLayout(), wires B_Novo to its own handler and
// overrides B_AlteraClick and B_ExcluiClick to call its record editor. The handlers are
// virtual; an override calls the base first.
//
// The insert, update and delete rights of the session user are read at every showing; the
// buttons follow them and whether MainTable has rows (Ativa_Desativa_Botoes).
class TF_EntryGrid5 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    // Reads the session user's rights: each flag is true when its right is denied (the
    // database says 1; 0 and null grant it). The statement object is released in every case.
    static void readRights(QObject* owner, bool& NO_Insert, bool& NO_Update, bool& NO_Delete);

    // Enables the commands from the rights and from whether MainTable has rows.
    void Ativa_Desativa_Botoes();

    // --- components ---------------------------------------------------------------------
    QWidget* Template_Panel1 = nullptr;
    platform::ui::ToolbarPanel* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* Bevel_Panel = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Template_Separator1 = nullptr;
    platform::ui::SpeedButton* B_Novo = nullptr;
    platform::ui::SpeedButton* B_Altera = nullptr;
    platform::ui::SpeedButton* B_Exclui = nullptr;
    QWidget* Template_Separator2 = nullptr;
    platform::ui::SpeedButton* B_Localiza = nullptr;
    platform::ui::SpeedButton* B_Pesquisa_Principal = nullptr;
    platform::ui::SpeedButton* B_Filtro = nullptr;
    platform::ui::SpeedButton* B_Print = nullptr;
    QWidget* Template_Separator3 = nullptr;
    platform::ui::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    platform::ui::MenuItem* Novo1 = nullptr;
    platform::ui::MenuItem* Altera1 = nullptr;
    platform::ui::MenuItem* Exclui1 = nullptr;
    QAction* N1 = nullptr;
    platform::ui::MenuItem* Filtro1 = nullptr;
    platform::ui::MenuItem* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    platform::ui::MenuItem* Sair1 = nullptr;
    platform::data::Query* MainTable = nullptr;
    platform::data::DataSource* DS_MainTable = nullptr;
    platform::data::UpdateSql* UPD_MainTable = nullptr;
    // The criteria of the last accepted filter, in memory only while the form is shown.
    platform::data::MemoryDataSet* Q_Criterio_Filtro2 = nullptr;
    // Writes nothing: the kept criteria never reach the database.
    platform::data::UpdateSql* Upd_Criterio = nullptr;
    platform::ui::FormTranslation* siLang_F_EntryGrid5 = nullptr;

    // What the print button lists: the first of the three that is set.
    platform::ui::DBGrid* Grid = nullptr;
    platform::ui::GridTableView* cxGridTV = nullptr;
    platform::ui::BandedGridTableView* cxGridBandTV = nullptr;

    // --- handlers -----------------------------------------------------------------------
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormClose(QObject* Sender, CloseAction& Action);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    virtual void B_LocalizaClick(QObject* Sender);
    virtual void B_FiltroClick(QObject* Sender);
    virtual void B_PrintClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Novo1Click(QObject* Sender);
    virtual void Altera1Click(QObject* Sender);
    virtual void Exclui1Click(QObject* Sender);
    virtual void Filtro1Click(QObject* Sender);
    virtual void Imprime1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void MainTableAfterOpen(platform::data::DataSet& DataSet);
    virtual void MainTableAfterPost(platform::data::DataSet& DataSet);
    virtual void MainTableAfterDelete(platform::data::DataSet& DataSet);
    // Title click of a plain grid: sorts the grid's query by the column's field, ascending.
    virtual void CliqueTitulo(platform::ui::DBGrid* Grid, int Column);
    // Header click of a table view: sorts its query by the clicked column's field, the
    // direction alternating with the column's sort mark.
    virtual void CliqueTituloCxGrid(platform::ui::GridTableView* pGrid,
                                    platform::ui::GridColumn* Column);

protected:
    void formCreate() override { FormCreate(this); }
    void formShow() override { FormShow(this); }
    void formClose(CloseAction& action) override { FormClose(this, action); }
    void formDestroy() override { FormDestroy(this); }
    void formKeyPress(QKeyEvent* event, bool& handled) override {
        FormKeyPress(this, event, handled);
    }

    // The area under the toolbar, where the screen puts its grid.
    QVBoxLayout* clientLayout() const { return m_client; }

private:
    void buildComponents();
    void buildTranslation();
    // Rewrites the order part of the query and reopens it, under the hourglass.
    void sortByTitle(platform::data::Query& query, const QString& fieldName,
                     const QString& direction);

    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QVBoxLayout* m_client = nullptr;
    std::unique_ptr<platform::data::UpdateSql> m_updMainTable;
    std::unique_ptr<platform::data::UpdateSql> m_updCriterio;
};
