#pragma once

#include "framework/forms/TF_EntryGrid5.h"

#include <array>

class QLabel;
class QSplitter;

namespace platform::ui {
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
class DBRadioGroup;
class DBText;
class GridTableView;
struct GridStyles;
} // namespace platform::ui

// The layout of the journal-entry browser: the selection panel (company, branch, period and the
// filter of manual or unbalanced entries), the header grid, the item grid of the focused header
// and the period's totals, under the browse toolbar. It holds widgets only; the browser binds
// them to its data sets and wires their handlers.
class TCF_Lancamento : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TCF_Lancamento(QWidget* parent = nullptr);

    // The grid look named "Windows Standard" that the header view takes at creation.
    static platform::ui::GridStyles Default2();
    // Sets the columns of an item grid, the browser's or the header editor's, which differ
    // only in their widths: titles centred in the grid's own font, the type in bold and the
    // account's description a point smaller than the grid's other cells.
    static void setItemColumns(platform::ui::DBGrid& grid, const std::array<int, 8>& widths);

    QWidget* Panel_Template = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    QLabel* Label5 = nullptr;
    platform::ui::DBLookupComboBox* DBLookupComboBox2 = nullptr;
    QLabel* Label21 = nullptr;
    platform::ui::DBDateEdit* TervokDateTimeEdit1 = nullptr;
    platform::ui::DBDateEdit* cxDateEdit1 = nullptr;
    platform::ui::DBRadioGroup* TervokRadioGroup1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* cxGrid1 = nullptr;
    platform::ui::GridTableView* cxGrid1DBTVLancamento = nullptr;
    platform::ui::DBGrid* DBGrid2 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    platform::ui::DBText* DBText1 = nullptr;
    QLabel* Label3 = nullptr;
    platform::ui::DBText* DBText2 = nullptr;
    QLabel* Label4 = nullptr;
    platform::ui::DBText* DBText3 = nullptr;

private:
    void buildSelectionPanel();
    void buildHeaderGrid();
    void buildItemGrid();
    void buildTotalsPanel();
};
