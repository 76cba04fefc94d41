#pragma once

#include "framework/forms/TF_EntryGrid5.h"

namespace platform::ui {
class DBGrid;
}

// The template of the ICMS history browser: the browse base with one read-only grid on
// DS_MainTable filling the window under the toolbar.
class TCF_HistoricoICMS : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TCF_HistoricoICMS(QWidget* parent = nullptr);

    platform::ui::DBGrid* DBGrid1 = nullptr;
};
