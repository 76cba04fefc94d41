#pragma once

#include "framework/forms/TF_DetailGrid5.h"

class QGroupBox;

namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class DBText;
class SpeedButton;
} // namespace platform::ui

// The template of the ICMS history editor: the record editor base with the history's data
// controls, all bound to the browser's data source that the constructor receives. The three
// accounting fields with their search buttons and descriptions sit in GroupBox1.
//
// Tab order: code, legal basis, description, the toolbar, the three check boxes, then the
// group's debit, credit and history fields. The type group takes no tab stop.
class TCF_HistoricoICMSDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TCF_HistoricoICMSDetalhe(QWidget* parent, platform::data::DataSource* source);

    platform::ui::DBEdit* DBEdit1 = nullptr;
    platform::ui::DBEdit* DBEdit3 = nullptr;
    platform::ui::DBEdit* DBEdit2 = nullptr;
    platform::ui::DBRadioGroup* TervokDBRadioGroup1 = nullptr;
    platform::ui::DBCheckBox* DBCheckBox1 = nullptr;
    platform::ui::DBCheckBox* DBCkB_ExtraApuracao = nullptr;
    platform::ui::DBCheckBox* DBCkB_Contabilizar = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    platform::ui::DBEdit* DBEdt_CONTABIL_DEBITO = nullptr;
    platform::ui::SpeedButton* Spb_Debito = nullptr;
    platform::ui::DBText* DBText3 = nullptr;
    platform::ui::DBEdit* DBEdt_CONTABIL_CREDITO = nullptr;
    platform::ui::SpeedButton* Spb_Credito = nullptr;
    platform::ui::DBText* DBText4 = nullptr;
    platform::ui::DBEdit* DBEdt_HISTORICO = nullptr;
    platform::ui::SpeedButton* Spb_Historico = nullptr;
    platform::ui::DBText* DBText5 = nullptr;
};
