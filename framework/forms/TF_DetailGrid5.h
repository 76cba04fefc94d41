#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class QKeyEvent;
class QMenu;
class QVBoxLayout;

namespace platform::data {
class Query;
}
namespace platform::ui {
class DBGrid;
class FormTranslation;
class MenuItem;
class SpeedButton;
class ToolbarPanel;
} // namespace platform::ui

// One control changed by the view-only mode and the state it had before.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass; // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
};

// The record editor of the system's screens: a modal form that edits one record of a query
// that belongs to its caller (a browser's MainTable, a header editor's items). It inserts into
// that query, edits its current record, posts and writes the change in a transaction, or
// deletes the current record.
//
// A screen derived from it puts its data controls into clientLayout(), bound to the caller's
// data source, and may override FormShow (calling the base first) and set OnCommit. The
// caller's query carries the record logic: defaults after insert, validation before post, the
// update object that writes.
//
// Closing ("&Sair", Esc, the window's close) never traps the user in a record: a text a field
// refused is dropped without a word and no exit rule runs; when the record has changes the user
// is asked whether to save it. No discards them, Cancel keeps the editor, and Yes saves as
// "&Grava" does (the focused field's exit rule, then the record's checks): a refusal there keeps
// the editor open.
//
// Rights are read at every new and alter: without the update right an alter shows the record
// view-only (every speed button but B_Sair, every menu item but Sair1 disabled, every data
// grid read-only); new and delete are refused without their rights.
class TF_DetailGrid5 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    ~TF_DetailGrid5() override;

    static constexpr int kMaxSavedObjects = 512;

    // --- operations of the callers ------------------------------------------------------
    void NovoRegistro(platform::data::Query& MTable);
    void AlteraRegistro(platform::data::Query& MTable);
    void ConsultaRegistro(platform::data::Query& MTable);
    // Deletes the current record of MTable, asking first when Pergunta is set; otherwise
    // only when Retorno is the Yes result (6).
    void ExcluiRegistro(platform::data::Query& MTable, bool Pergunta, int Retorno);
    // Posts the record and writes it with OnCommit(false) in one transaction.
    void Grava();
    void Novo();
    void Altera();
    void Cancela();
    // Runs the exit validation of the focused data edit once, as leaving it would.
    void ExecutaOnExit();

    platform::data::Query* MainTable = nullptr;
    QPointer<QWidget> FirstTabField;
    // Runs inside the transaction after the changes were written and before the commit:
    // true after a delete, false after a save. Raising undoes the save or the delete.
    std::function<void(bool)> OnCommit;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // --- components ---------------------------------------------------------------------
    platform::ui::ToolbarPanel* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* Bevel_Panel = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Template_Separator1 = nullptr;
    platform::ui::SpeedButton* B_Novo = nullptr;
    platform::ui::SpeedButton* B_Grava = nullptr;
    QWidget* Template_Separator2 = nullptr;
    platform::ui::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    platform::ui::MenuItem* Novo1 = nullptr;
    platform::ui::MenuItem* Grava1 = nullptr;
    QAction* N1 = nullptr;
    platform::ui::MenuItem* Sair1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    platform::ui::MenuItem* Adiciona1 = nullptr;
    platform::ui::MenuItem* Modifica1 = nullptr;
    platform::ui::MenuItem* Exclui1 = nullptr;
    platform::ui::FormTranslation* siLang_F_DetailGrid5 = nullptr;

    // --- handlers -----------------------------------------------------------------------
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormActivate(QObject* Sender);
    virtual void FormClose(QObject* Sender, CloseAction& Action);
    virtual void FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void B_NovoClick(QObject* Sender);
    virtual void B_GravaClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Novo1Click(QObject* Sender);
    virtual void Grava1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    // Title click of a subclass grid: sorts the grid's query by the column's field.
    virtual void CliqueTitulo(platform::ui::DBGrid* Grid, int Column);

    // Entries of the view-only record in use (entry 0 stands for the parked show handler).
    int savedObjectsCount() const { return SavedObjectsCount; }
    bool showHandlerParked() const { return m_showParked; }

protected:
    void formCreate() override { FormCreate(this); }
    void formShow() override;
    void formActivate() override { FormActivate(this); }
    void formClose(CloseAction& action) override { FormClose(this, action); }
    void formKeyPress(QKeyEvent* event, bool& handled) override {
        FormKeyPress(this, event, handled);
    }

    // The area under the toolbar, where the screen puts its data controls.
    QVBoxLayout* clientLayout() const { return m_client; }

private:
    void buildComponents();
    void buildTranslation();
    void readRights();
    // Gives the controls of the view-only record their earlier states back and empties it.
    void restoreSavedObjects();
    void runModal();
    void refuse(const QString& text);
    // Deletes (true) or posts (false) the current record of MainTable and writes it with
    // OnCommit(deleting) in one transaction; on failure rolls back, then drops the cached
    // delete or goes back to editing, and raises again.
    void writeChange(bool deleting);

    std::array<TSavedObject, kMaxSavedObjects + 1> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    // Entry 0 of the record: the show handler is parked while true.
    bool m_showParked = false;
    QVBoxLayout* m_client = nullptr;
};
