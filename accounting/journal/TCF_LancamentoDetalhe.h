#pragma once

#include "framework/forms/TF_DetailGrid5.h"

class QGroupBox;

namespace platform::ui {
class DBEdit;
class DBGrid;
class DBText;
class MenuItem;
class SpeedButton;
} // namespace platform::ui

// The layout of the journal entry header editor: the header's fields with the history lookup,
// the period totals, who created and last altered the entry, the item commands on the right
// and the item grid with its popup menu. It holds widgets only; the editor binds and wires them.
class TCF_LancamentoDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_LancamentoDetalhe(QWidget* parent = nullptr);

    platform::ui::DBText* DBText1 = nullptr;
    platform::ui::DBEdit* DBEdit20 = nullptr;
    platform::ui::SpeedButton* SpeedButton8 = nullptr;
    platform::ui::DBText* DBText7 = nullptr;
    platform::ui::DBEdit* DBEdit2 = nullptr;
    platform::ui::DBEdit* DBEdit3 = nullptr;
    platform::ui::DBEdit* DBEdit1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    platform::ui::DBText* DBText3 = nullptr;
    platform::ui::DBText* DBText4 = nullptr;
    platform::ui::DBText* DBText5 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    platform::ui::DBText* DBText8 = nullptr;
    platform::ui::DBText* DBText2 = nullptr;
    platform::ui::DBText* DBText9 = nullptr;
    platform::ui::DBText* DBText6 = nullptr;
    platform::ui::SpeedButton* SpeedButton1 = nullptr;
    platform::ui::SpeedButton* SpeedButton2 = nullptr;
    platform::ui::SpeedButton* SpeedButton3 = nullptr;
    platform::ui::SpeedButton* b_PartidaDobrada = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    QAction* N2 = nullptr;
    platform::ui::MenuItem* PartidaDobrada2 = nullptr;
    QAction* N4 = nullptr;
    platform::ui::MenuItem* PartidaDobrada1 = nullptr;
};
