#pragma once

#include "framework/search/SearchDialog.h"

#include <QVariant>
#include <QVariantList>

class QLabel;
class QRadioButton;

namespace platform::ui {
class DBGrid;
}

// The parameter search dialog: the caller puts its own statement into Query, with a text bind
// :WordSearch (e.g. upper(descricao) LIKE :WordSearch); the dialog never rewrites the statement
// to search, it binds a pattern made of the typed text and reopens. A title click sorts
// through OrdenaPorColuna. One instance per library; no screen opens it.
//
// Calling: fill Query's statement, set ResultField and WordSearch, call Open; after an
// accepted call GetResults(i) gives column i of the accepted row.
class TF_PesquisaGlobal : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Column (from 1) whose value Open returns.
    int ResultField = 1;
    // True shows the search panel and binds :WordSearch; False shows the grid alone and leaves
    // the bind as the caller set it.
    bool WordSearch = false;
    // The values of every column of the last accepted row, in column order.
    QVariantList Results;

    // Shows the caller's statement modally; column ResultField of the row the user accepts, or
    // a null QVariant when the user cancels (Results then keeps the last accepted row). A
    // ResultField that names no column fails with FrameworkError.
    QVariant Open();
    // Column index (from 1) of the last accepted row; FrameworkError outside 1 to its columns.
    QVariant GetResults(int index) const;

    // --- components (besides those of SearchDialog) -------------------------------------
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    platform::ui::SpeedButton* B_Pesquisa = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::MenuItem* Pesquisar2 = nullptr;

    // --- handlers (besides those of SearchDialog) ---------------------------------------
    // Binds the pattern of the checked mode made of the typed text and reopens the rows.
    virtual void B_PesquisaClick();
    virtual void DBGrid1DblClick();
    virtual void DBGrid1TitleClick(int column);
    void Pesquisar1Click() override;
    virtual void Pesquisar2Click();

protected:
    void formShow() override;

private:
    void buildComponents();
    QString pattern(const QString& text) const;
    void reopen();
};

// The library's parameter search dialog, from LibInit to LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
