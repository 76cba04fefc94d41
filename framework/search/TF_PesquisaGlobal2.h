#pragma once

#include "framework/search/FieldSearchDialog.h"
#include "framework/search/pgStyle.h"

#include <QString>
#include <QVariant>

class QKeyEvent;

namespace platform::ui {
class DBGrid;
}

// The search dialog without a sort field: the statement layout, search and title sort of the
// search dialog TF_PesquisaGlobal5, but no sort at opening, no special ROWID column (one is
// shown, listed and counted like any other) and no single match accepted by itself: a search
// only narrows the rows, and the user accepts one with OK, Enter in the grid or a double click.
// One instance per library; no screen opens it.
//
// Carried over from one call to the next: the search text, the case mode and the window's size.
class TF_PesquisaGlobal2 : public FieldSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // Shows the rows of SQL modally and returns column ResultField (from 1) of the row the user
    // accepts; a null QVariant when the user cancels, and for an accepted row whose column is
    // null. DefaultField preselects a field and DefaultOperator an operator (from 1, in this
    // dialog's order, "Contendo" first). A statement the server refuses fails here.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);

    // The predicate of the search for an operator caption and a search text (SearchRules).
    QString Predicado(const QString& operador, const QString& valor) const;

    // --- components (besides those of FieldSearchDialog) --------------------------------
    platform::ui::SpeedButton* B_Pesquisa = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::MenuItem* Localizar1 = nullptr;

    // --- handlers (besides those of SearchDialog) ---------------------------------------
    // The search: rewrites the condition part from the field, operator, case mode and text and
    // reopens the rows, cursor on the first; nothing is counted.
    virtual void B_PesquisaClick();
    virtual void Word_SearchKeyDown(QKeyEvent* event);
    virtual void DBGrid1DblClick();
    virtual void DBGrid1KeyDown(QKeyEvent* event);
    // Sorts ascending by the field of the clicked column, keeping the search's condition.
    virtual void DBGrid1TitleClick(const QString& fieldName);
    void Pesquisar1Click() override;
    virtual void Localizar1Click();

protected:
    void formShow() override;

private:
    void buildComponents();
};

// The library's search dialog without a sort field, from LibInit to LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
