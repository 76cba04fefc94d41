#pragma once

#include "accounting/journal/ItemEditorCalls.h"
#include "accounting/journal/TCF_ItemLancamento.h"

#include <QVariant>

class JournalEntrySession;
class QKeyEvent;

namespace platform::data {
class DataSource;
class Field;
class Query;
} // namespace platform::data

// The editor of one debit or credit item of a journal entry, created by the header editor for
// one action on its entry session's items (new, alter, consult or delete) and released after it.
// It holds no item data: its controls edit the session's current item in place.
//
// While it exists it is the session's item editor (JournalEntrySession::setItemEditor): the item
// records ask it for the default branch's name, the account's cost-object facts and the focus
// of the exchange date. The global F_ItemLancamento names it until it is released.
//
// The cost-object facts of an account (verifica_conta_contabil) are read under the head company
// of the entry's company, where the item is written and checked, and whether or not the account
// has a commitment row: a field this editor locks is then never one the item check demands.
class TF_ItemLancamento : public TCF_ItemLancamento, public ItemEditorCalls {
    Q_OBJECT
public:
    TF_ItemLancamento(QWidget* parent, JournalEntrySession& session);
    ~TF_ItemLancamento() override;

    JournalEntrySession& session() const { return m_session; }

    // 1 turns on the unified chart of accounts, whose accounts restrict the cost objects through
    // their apportionment rows; read from the configuration at each showing (no row reads 0).
    int plano_contas_unificado = 0;

    platform::data::Query* Q_Origem = nullptr;
    platform::data::DataSource* DS_Origem = nullptr;
    platform::data::Query* Q_Origem_Ponteiro = nullptr;
    platform::data::Query* Q_ContaContabil = nullptr;

    // --- calls of the item records --------------------------------------------------------
    void DBEdit2Exit() override;
    double codigo_empenho() const override { return m_codigoEmpenho; }
    AccountFacts verifica_conta_contabil(double codigoEmpenho) override;
    void focusExchangeDate() override;
    void focusAccount() override;

    // --- handlers -----------------------------------------------------------------------
    void FormShow(QObject* Sender) override;
    // 1 shows the foreign-currency group, any other value the national value alone.
    virtual void ExibeCampoValor(int vPermiteLancamentoME);
    // Refreshes the session's period totals; installed as OnCommit at each showing, so the
    // totals include the item just written.
    virtual void AtualizaDiferenca(bool deleting);
    virtual void DBEdit1Exit();
    virtual void DBEdit3Exit();
    virtual void DBEdit4Exit();
    virtual void DBEdit6Exit();
    virtual void DBEdit7Exit();
    virtual void DBEdit1KeyDown(QKeyEvent* Key, bool& Handled);
    virtual void DBEdit2KeyDown(QKeyEvent* Key, bool& Handled);
    virtual void DBEdit3KeyDown(QKeyEvent* Key, bool& Handled);
    virtual void DBEdit4KeyDown(QKeyEvent* Key, bool& Handled);
    virtual void SpeedButton1Click();
    virtual void SpeedButton2Click();
    virtual void SpeedButton3Click();
    virtual void SpeedButton8Click();
    virtual void cxDBLookupComboBox1PropertiesChange();

    // The name of the item's analytic code under its origin; empty for no origin or no name.
    QString analyticCodeName() const;

private:
    void bindControls();
    void wireHandlers();
    void buildQueries();
    // True while the item is being inserted or edited: only then do the handlers change it.
    bool editing() const;
    platform::data::Field& item(const char* name) const;
    QVariant entryCompany() const;
    // Opens the lock on the analytic code (true) or closes it.
    void MudaStatusAnalitico(bool open);
    int originIndex() const;
    // The word search over `sql`; a chosen key goes to the item's field, while the item is still
    // being edited, and the field's exit handler runs.
    void lookUp(const QString& sql, int defaultField, const char* field,
                void (TF_ItemLancamento::*exit)());

    JournalEntrySession& m_session;
    double m_codigoEmpenho = 0;
};

// The item editor that the header editor created last; cleared when it is released.
extern TF_ItemLancamento* F_ItemLancamento;
