#pragma once

#include "fiscal/icms_history/TCF_HistoricoICMS.h"

class TF_HistoricoICMSDetalhe;
namespace platform::ui {
class DBEdit;
}

// The ICMS history browser: every row of orvik_fis.historico_icms with its debit and credit
// accounts and its accounting history joined in, listed by code and legal basis. Its record
// editor TF_HistoricoICMSDetalhe edits the current row of MainTable in place; the defaults of a
// new row and the rules checked before a row is saved live here, on the query, so they hold for
// every save the editor makes.
//
// The filter's kept criteria last only until MainTable is reopened, moves to another row, or a
// row is saved, cancelled or deleted: then they are emptied, since they described the list as
// it was.
class TF_HistoricoICMS : public TCF_HistoricoICMS {
    Q_OBJECT
public:
    explicit TF_HistoricoICMS(QWidget* parent = nullptr);
    ~TF_HistoricoICMS() override;

    // The record editor, from FormCreate to FormDestroy.
    TF_HistoricoICMSDetalhe* editor() const { return m_editor; }

    // --- handlers -----------------------------------------------------------------------
    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    virtual void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void MainTableAfterOpen(platform::data::DataSet& DataSet) override;
    virtual void MainTableAfterInsert(platform::data::DataSet& DataSet);
    virtual void MainTableBeforePost(platform::data::DataSet& DataSet);

private:
    void buildStatements();
    void emptyCriteria();
    // The editor's field where a refused save puts the focus; null while the field cannot take
    // it (no editor, or the field hidden or disabled).
    using EditorField = platform::ui::DBEdit* TF_HistoricoICMSDetalhe::*;
    QWidget* editorField(EditorField field) const;

    TF_HistoricoICMSDetalhe* m_editor = nullptr;
};

// The screen's instance reference, set by Ex_F_HistoricoICMS while the screen lives.
extern TF_HistoricoICMS* F_HistoricoICMS;
