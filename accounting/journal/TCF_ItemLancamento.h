#pragma once

#include "framework/forms/TF_DetailGrid5.h"

class QFrame;
class QGroupBox;
class QLabel;

namespace platform::ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DBText;
class SpeedButton;
} // namespace platform::ui

// The layout of the journal item editor: the item's type, branch, account, cost object,
// analytic origin and code and complement in the top panel, and either the value in national
// currency alone or the group of national value, foreign amount, exchange date and rate below
// it. It holds widgets only; the editor binds them to its browser's items and wires them.
class TCF_ItemLancamento : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_ItemLancamento(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    platform::ui::DBRadioGroup* rgTipo = nullptr;
    platform::ui::DBEdit* DBEdit2 = nullptr;
    platform::ui::SpeedButton* SpeedButton1 = nullptr;
    platform::ui::DBText* DBText2 = nullptr;
    platform::ui::DBEdit* DBEdit3 = nullptr;
    platform::ui::SpeedButton* SpeedButton2 = nullptr;
    platform::ui::DBText* DBText3 = nullptr;
    platform::ui::DBEdit* DBEdit1 = nullptr;
    platform::ui::SpeedButton* SpeedButton8 = nullptr;
    platform::ui::DBText* DBText1 = nullptr;
    platform::ui::DBLookupComboBox* cxDBLookupComboBox1 = nullptr;
    platform::ui::DBEdit* DBEdit4 = nullptr;
    platform::ui::SpeedButton* SpeedButton3 = nullptr;
    QLabel* Label11 = nullptr;
    platform::ui::DBEdit* DBEdit8 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    platform::ui::DBEdit* DBEdit5 = nullptr;
    platform::ui::DBEdit* DBEdit6 = nullptr;
    platform::ui::DBDateEdit* TervokDBDateTimeEdit1 = nullptr;
    platform::ui::DBEdit* DBEdit7 = nullptr;
    QFrame* PanelValorNacional = nullptr;
    platform::ui::DBEdit* DBEdit9 = nullptr;
};
