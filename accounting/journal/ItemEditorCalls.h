#pragma once

#include <QVariant>

// What the item records of the journal browser ask of the item editor that is open while an item
// is inserted or posted. The item editor implements it and hands itself to its browser
// (TF_Lancamento::setItemEditor) for the length of its action; with none attached the calls
// that need it are left out.
class ItemEditorCalls {
public:
    // The cost-object facts of the item's account as the editor's account query reads them.
    struct AccountFacts {
        bool found = false;
        QVariant possui_centro_custo;
        // Number of apportionment rows of the account.
        QVariant possui_objeto_custo;
        QVariant codigo_conta_contabil;
    };

    virtual ~ItemEditorCalls() = default;

    // Shows the name of the item's branch (after a new item received its default branch).
    virtual void DBEdit2Exit() = 0;
    // The account's code in the commitments table, as last read by the editor; 0 when none.
    virtual double codigo_empenho() const = 0;
    // Reads the account's cost-object facts for codigoEmpenho and returns them.
    virtual AccountFacts verifica_conta_contabil(double codigoEmpenho) = 0;
    // Puts the focus on the exchange-date control.
    virtual void focusExchangeDate() = 0;
    // Puts the focus on the account control.
    virtual void focusAccount() = 0;

protected:
    ItemEditorCalls() = default;
    ItemEditorCalls(const ItemEditorCalls&) = default;
    ItemEditorCalls& operator=(const ItemEditorCalls&) = default;
};
