#pragma once

#include "platform/ui/Form.h"

class QVBoxLayout;

namespace platform::ui {
class ToolbarPanel;
}

// The toolbar template of the single-window screens: a white toolbar strip across the top and
// nothing else. Screens put their own buttons into ToolBar1 and their controls into
// clientLayout(), under the toolbar.
class TF_Global_Form5 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    // --- components ---------------------------------------------------------------------
    platform::ui::ToolbarPanel* Panel_ToolBar = nullptr;
    QWidget* Bevel_Panel = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;

protected:
    // The area under the toolbar; empty in the template.
    QVBoxLayout* clientLayout() const { return m_client; }

private:
    QVBoxLayout* m_client = nullptr;
};
