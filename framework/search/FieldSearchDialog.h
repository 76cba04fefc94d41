#pragma once

#include "framework/search/SearchDialog.h"
#include "framework/search/SearchState.h"

class QComboBox;
class QHBoxLayout;
class QRadioButton;

// The base of the search dialogs that search by a field, an operator, a text and a case mode
// (TF_PesquisaGlobal5, TF_PesquisaGlobal2, TF_PesquisaGlobal5Report): those controls under the
// names the dialogs give them, and the search and sort state that reads them.
class FieldSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    ~FieldSearchDialog() override;

    // --- components ---------------------------------------------------------------------
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

protected:
    explicit FieldSearchDialog(QWidget* parent);

    // The field list ComboBox1 and the operator list ComboBox2 (drop-down lists without
    // typing) and the search text Word_Search.
    void buildSearchFields(QWidget* parent, const QStringList& operatorCaptions);
    // "&Maiúsculas" (checked), "Mi&núsculas", "&Idêntico": RadioMaiuscula, RadioMinuscula and
    // RadioIdentico. Built after the fields; the search reads both from then on.
    void buildCaseModes(QWidget* parent);
    // The field list, operator list and search text side by side on the grid's first row, the
    // text taking the room left.
    void placeFields(QGridLayout* grid);
    // The three case modes side by side, then a stretch.
    QHBoxLayout* caseModeRow();

    // The search controls and the kinds of the open statement's columns; the case modes
    // compare columns that hold no text through their text form.
    SearchState m_search;
};
