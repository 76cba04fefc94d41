#pragma once

#include "framework/search/FieldSearchDialog.h"
#include "framework/search/pgStyle.h"

#include <QString>
#include <QVariant>

class QKeyEvent;

namespace platform::data {
class DataSet;
}
namespace platform::ui {
class DBGrid;
}

// The search dialog through which the screens pick one value (an account, a branch, a history)
// out of a statement's rows. One instance per library, reused by every call.
//
// The caller's statement is wrapped as
//   SELECT * FROM (
//   <statement>
//   ) T
//   /* Clausula WHERE */
//   /* Clausula ORDER BY */
// and the search and the title sort rewrite the parts behind the markers. Field numbers count
// from 1 over the statement's columns; a column named ROWID (any case) is counted, but neither
// shown nor offered as a search field. In PostgreSQL there is no ROWID: a statement that wants
// the row's identity selects e.g. ctid::text AS ROWID.
//
// Carried over from one call to the next: the search text, the case mode, whether the search
// button is enabled, and the window's size and position.
class TF_PesquisaGlobal5 : public FieldSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the rows of SQL modally and returns column ResultField of the row the user accepts;
    // a null QVariant when the user cancels, and for an accepted row whose column is null.
    // DefaultField and DefaultOperator preselect a search field and operator (from 1);
    // OrderField names a column to sort by from the start (blank for none). A statement the
    // server refuses fails here, before the dialog shows.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    // The predicate that the search writes behind the column expression, for an operator caption
    // ("Iniciado", "Contendo", "=", ...) and a search text. The text stands inside one string
    // literal with its quotes doubled; % and _ keep their pattern meaning in the LIKE forms.
    QString Predicado(const QString& operador, const QString& valor) const;

    // --- components (besides those of FieldSearchDialog) --------------------------------
    platform::ui::SpeedButton* B_Localiza = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::MenuItem* Localizar1 = nullptr;

    // --- handlers (besides those of SearchDialog) ---------------------------------------
    // The search: rewrites the condition part from the field, operator, case mode and text and
    // reopens the rows. No row: the grid stays empty. One row: accepted at once. More: the
    // cursor goes back to the first row and the action that started the search stops silently.
    virtual void B_LocalizaClick();
    virtual void Word_SearchChange();
    virtual void Word_SearchKeyDown(QKeyEvent* event);
    virtual void DBGrid1DblClick();
    // Sorts ascending by the field of the clicked column, keeping the search's condition.
    virtual void DBGrid1TitleClick(const QString& fieldName);
    virtual void QueryAfterOpen(platform::data::DataSet& dataSet);
    void Pesquisar1Click() override;
    virtual void Localizar1Click();

protected:
    void formShow() override;

private:
    void buildComponents();
    // The ROWID column is counted by the preselection of the field list, but not listed.
    void unlistRowid();
    bool m_wordSearch = false;
};

// The library's search dialog, from LibInit to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
