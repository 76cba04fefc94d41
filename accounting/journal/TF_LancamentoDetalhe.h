#pragma once

#include "framework/forms/TF_DetailGrid5.h"

class QGroupBox;
class TF_Lancamento;

namespace platform::ui {
class DBEdit;
class DBGrid;
class DBText;
} // namespace platform::ui

// The editor of one journal entry header, opened by its browser with the browser's MainTable
// for new, alter, consult and delete. It keeps no data of its own: its controls are bound to
// the data sources of the browser it was given, so two journal screens never share a record.
//
// This form holds the header's fields, the period totals and the item list; the item commands
// and the checks made when it closes are added with the item editors.
class TF_LancamentoDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_LancamentoDetalhe(QWidget* parent, TF_Lancamento& browser);

    TF_Lancamento& browser() const { return m_browser; }

    void FormCreate(QObject* Sender) override;

    platform::ui::DBText* DBText1 = nullptr;
    platform::ui::DBEdit* DBEdit20 = nullptr;
    platform::ui::DBText* DBText7 = nullptr;
    platform::ui::DBEdit* DBEdit2 = nullptr;
    platform::ui::DBEdit* DBEdit3 = nullptr;
    platform::ui::DBEdit* DBEdit1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    platform::ui::DBText* DBText3 = nullptr;
    platform::ui::DBText* DBText4 = nullptr;
    platform::ui::DBText* DBText5 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;

private:
    TF_Lancamento& m_browser;
};
