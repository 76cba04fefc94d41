#pragma once

#include "framework/forms/TF_DetailGrid5.h"

namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DBEdit;
}

// The record editor of the sample browser: name, value and reference of one row.
class SampleEditor : public TF_DetailGrid5 {
public:
    SampleEditor(QWidget* parent, platform::data::DataSource* source);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;

    platform::ui::DBEdit* E_Codigo = nullptr;
    platform::ui::DBEdit* E_Nome = nullptr;
    platform::ui::DBEdit* E_Valor = nullptr;
    platform::ui::DBEdit* E_Ref = nullptr;
    // Showings that ran this screen's own show handler.
    int showsRun = 0;
};
