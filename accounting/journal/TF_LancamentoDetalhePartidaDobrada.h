#pragma once

#include "accounting/journal/TCF_LancamentoDetalhePartidaDobrada.h"

#include <QString>
#include <QVariant>
#include <functional>

class JournalEntrySession;
class QKeyEvent;

namespace platform::data {
class Query;
}

// The double-entry dialog: a debit and a credit item of one value on the journal entry being
// edited, in one step. The user gives a branch, the value and, for each side, an account, a cost
// object, an analytic origin with its code and a complement; OK checks them against the chart of
// accounts and writes both items with one server call, in one transaction.
//
// It works on the current header of the entry session it is given (its company and key) and on
// the database of the session's header query; its refusals speak with the session's captions. The
// header editor creates it for one use, presets the branch, shows it modally and releases it;
// F_LancamentoDetalhePartidaDobrada names it meanwhile.
//
// Accounts are looked up, checked and read for their cost-object facts under the company the
// write finds them in: the parent of the company's affiliated row, else the company itself. Only
// accounts that take postings (active, without children) pass. OK ends the dialog only after
// the items were written and committed; a refused check or a failed write leaves it open with
// everything typed.
class TF_LancamentoDetalhePartidaDobrada : public TCF_LancamentoDetalhePartidaDobrada {
    Q_OBJECT
public:
    TF_LancamentoDetalhePartidaDobrada(QWidget* parent, JournalEntrySession& session);
    ~TF_LancamentoDetalhePartidaDobrada() override;

    // 1 turns on the unified chart of accounts (the cost objects of an account are restricted to
    // its apportionment rows); read from the configuration at each showing, no row reads 0.
    int plano_contas_unificado = 0;

    // --- components ---------------------------------------------------------------------
    // The cost-object facts of the account last read (either side), left open.
    platform::data::Query* Q_ContaContabil = nullptr;
    // The server call that writes the items.
    platform::data::Query* Q_InsereItem = nullptr;

    // --- handlers -----------------------------------------------------------------------
    virtual void FormShow(QObject* Sender);
    virtual void NumFilialExit(QObject* Sender);
    virtual void NumContaDebitoExit(QObject* Sender);
    virtual void NumContaCreditoExit(QObject* Sender);
    // Reads the cost-object facts of account `conta` into Q_ContaContabil and applies them to the
    // side `tipo` ("D" debit, any other text credit): the one allowed cost object forced, the
    // field open, or emptied and locked for an account that takes none.
    virtual void verifica_conta_contabil(double conta, const QString& tipo);
    virtual void NumObjetoDebitoExit(QObject* Sender);
    virtual void NumObjetoCreditoExit(QObject* Sender);
    virtual void cxComboOrigemDebitoPropertiesChange(QObject* Sender);
    virtual void cxComboOrigemCreditoPropertiesChange(QObject* Sender);
    // Opens (Status true) or locks the analytic code of the side `Tipo`.
    virtual void MudaStatus(bool Status, const QString& Tipo);
    virtual void NumCodigoAnaliticoDebitoExit(QObject* Sender);
    virtual void NumCodigoAnaliticoCreditoExit(QObject* Sender);
    virtual void b_filialClick(QObject* Sender);
    virtual void b_ContaDebitoClick(QObject* Sender);
    virtual void b_ContaCreditoClick(QObject* Sender);
    virtual void b_objetoDebitoClick(QObject* Sender);
    virtual void b_objetoCreditoClick(QObject* Sender);
    virtual void b_AnaliticoDebitoClick(QObject* Sender);
    virtual void b_AnaliticoCreditoClick(QObject* Sender);
    // F3 clicks the edit's lookup button while the button is enabled.
    virtual void NumFilialKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void NumContaDebitoKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void NumContaCreditoKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void NumObjetoDebitoKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void NumObjetoCreditoKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void NumCodigoAnaliticoDebitoKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void NumCodigoAnaliticoCreditoKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    // The checks, the write and then the base's OK.
    void SpeedButton2Click(QObject* Sender) override;
    virtual void OK1Click(QObject* Sender);
    virtual void Cancela1Click(QObject* Sender);

protected:
    void formShow() override { FormShow(this); }
    void formDestroy() override;

private:
    // One side's controls with the words its messages name it by.
    struct Side : SideControls {
        QString type;
        const char* name = nullptr;      // "Débito" / "Crédito" in the messages
        const char* lowerName = nullptr; // "débito" / "crédito"
    };

    void buildQueries();
    void wireHandlers();
    void wireSide(Side& side,
                  void (TF_LancamentoDetalhePartidaDobrada::*accountExitHandler)(QObject*),
                  void (TF_LancamentoDetalhePartidaDobrada::*costObjectExitHandler)(QObject*),
                  void (TF_LancamentoDetalhePartidaDobrada::*originChangeHandler)(QObject*),
                  void (TF_LancamentoDetalhePartidaDobrada::*codeExitHandler)(QObject*));
    // The side that a type names: "D" the debit side, any other text the credit side.
    Side& side(const QString& type);

    // The company the accounts are found under (see the class comment).
    double accountsCompany() const;

    void accountExit(Side& side);
    void costObjectExit(Side& side);
    void originChange(Side& side);
    void codeExit(Side& side);
    void costObjectLookup(Side& side, bool onlyTheUsers);
    void analyticLookup(Side& side);
    // Focuses `edit`, opens the search and, with a value chosen, stores it and runs `exit`.
    void lookup(TNumEdit* edit, const QString& sql, int defaultField,
                const std::function<void()>& exit);

    void checkSide(Side& side);
    void checkApportionment(Side& side);
    void write();

    JournalEntrySession& m_session;
    Side m_debit;
    Side m_credit;
    // Set by the showing: the parent company of an affiliated header company.
    QVariant m_accountsCompany;
};

// The double-entry dialog the header editor created last; cleared when it is released.
extern TF_LancamentoDetalhePartidaDobrada* F_LancamentoDetalhePartidaDobrada;
