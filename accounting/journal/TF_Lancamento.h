#pragma once

#include "accounting/journal/TCF_Lancamento.h"

#include <QDate>
#include <QVariant>

class ItemEditorCalls;
class JournalEntrySession;
class TF_LancamentoDetalhe;

namespace platform::ui {
struct CellStyle;
}

// The journal-entry browser. The user picks a company, a branch and a period, chooses all,
// manual or unbalanced entries and searches; the screen lists the entry headers, the items of
// the focused header and the period's debit and credit totals, and opens the header editor to
// create, alter, consult or delete an entry.
//
// It owns every data set of the journal entries: the headers (MainTable, whose handlers give a
// new header its defaults and check a header before it is written) and, through its entry
// session (JournalEntrySession, its child), the items, the totals and the balance with the item
// rules. The editors are handed the session, never the browser: they bind to its data sources
// and edit its records in place. Its members of the session's data sets (Q_Lancamento,
// DS_Lancamento, UpdateSQL1, Q_Diferenca, DS_Diferenca, Q_VerificaDiferenca, Q_FilialDefault)
// point to the session's own.
//
// Company list: the companies the session user may see (orvik.empresas_permitidas) that are not
// a plain branch of another. Branch list keys: 0 all branches, 1 the head office, otherwise the
// branch's ID_FILIAL + 1.
class TF_Lancamento : public TCF_Lancamento {
    Q_OBJECT
    // Made first: the members that name the session's data are set from it.
    JournalEntrySession* m_session;

public:
    explicit TF_Lancamento(QWidget* parent = nullptr);
    ~TF_Lancamento() override;

    // What the browser shares with its editors.
    JournalEntrySession& session() const { return *m_session; }

    // ALTERAR_LANCAMENTO_CONTABIL of the session user's employee row, read at each showing;
    // not 0: entries of generated origins may be altered. The session's own value.
    int& permite_alterar;

    // --- data sets ----------------------------------------------------------------------
    platform::data::Query* Q_Lancamento = nullptr;
    platform::data::DataSource* DS_Lancamento = nullptr;
    platform::data::UpdateSql* UpdateSQL1 = nullptr;
    platform::data::Query* Q_Diferenca = nullptr;
    platform::data::DataSource* DS_Diferenca = nullptr;
    platform::data::Query* Q_VerificaDiferenca = nullptr;
    platform::data::Query* Q_Empresa = nullptr;
    platform::data::DataSource* DS_Empresa = nullptr;
    platform::data::Query* Q_Filial = nullptr;
    platform::data::DataSource* DS_Filial = nullptr;
    platform::data::Query* Q_FilialDefault = nullptr;

    // The header editor, created with the browser and released with it.
    TF_LancamentoDetalhe* F_LancamentoDetalhe = nullptr;

    // --- chosen values ------------------------------------------------------------------
    // "Codigo Empresa" of the current company row; null when the list has none.
    QVariant chosenCompany() const;
    // ID_FILIAL (the branch key) of the current branch row; null when the list has none.
    QVariant chosenBranch() const;
    QDate periodStart() const;
    QDate periodEnd() const;
    // Item index of the filter: 0 all, 1 manual, 2 unbalanced.
    int chosenFilter() const;

    // The item editor of the session (JournalEntrySession::setItemEditor).
    void setItemEditor(ItemEditorCalls* editor);
    ItemEditorCalls* itemEditor() const;

    // --- handlers -----------------------------------------------------------------------
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    virtual void DBLookupComboBox1CloseUp(QObject* Sender);
    virtual void DBLookupComboBox1Exit(QObject* Sender);
    // The branch rule: the branch list of the chosen company, locked on the company's own row
    // while the company is an affiliated company.
    virtual void ativa_filiais();
    void B_LocalizaClick(QObject* Sender) override;
    virtual void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void MainTableAfterOpen(platform::data::DataSet& DataSet) override;
    void MainTableAfterPost(platform::data::DataSet& DataSet) override;
    void MainTableAfterDelete(platform::data::DataSet& DataSet) override;
    virtual void cxGrid1DBTVLancamentoFocusedRecordChanged(QObject* Sender);
    virtual void cxGrid1DBTVLancamentoCellDblClick(QObject* Sender);
    virtual void DBGrid2DblClick(QObject* Sender);
    virtual void DBGrid2DrawColumnCell(int row, int column, platform::ui::CellStyle& style);
    virtual void MainTableAfterInsert(platform::data::DataSet& DataSet);
    virtual void MainTableBeforePost(platform::data::DataSet& DataSet);

private:
    JournalEntrySession* makeSession();
    void buildDataSets();
    void bindControls();
    void wireHandlers();
    bool EmpresaColigada(double empresa);
    // Alter caption and delete command by the origin of the focused header.
    void applyOriginRule();
    int currentOrigin() const;

    // The company the branch list was last read for.
    QVariant m_branchesCompany;
};

// The browser that the last call of the screen function created.
extern TF_Lancamento* F_Lancamento;
