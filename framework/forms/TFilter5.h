#pragma once

// Unit C_Filter5: the base of the modal dialogs with an OK and a cancel button.

#include "platform/ui/Form.h"

class QKeyEvent;
class QVBoxLayout;

namespace platform::ui {
class SpeedButton;
class ToolbarPanel;
} // namespace platform::ui

// A modal dialog with "&OK" and "&Cancela" on its toolbar. Enter moves to the next control (in
// a data grid to the next column, and the grid sees the key too). OK first takes the focus from
// the focused control, so that it hands its value over and runs its exit handling, then ends
// the modal showing with the result OK (1); cancel ends it with the result cancel (2).
//
// OK stops, with the dialog left open and the result 0, when the focused control refuses to be
// left: a numeric edit out of its range, a data control whose field refuses the value, or an
// exit handler that fails (the silent abort of a validation included). Cancel always closes and
// writes nothing itself: it does not leave the focused control, so no exit check runs and
// nothing held is handed over.
//
// A subclass puts its controls into clientLayout() and usually replaces SpeedButton2Click: it
// runs its checks first, returns on a broken rule (after telling the user, or through the
// silent abort), and calls this SpeedButton2Click last.
class TFilter5 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);
    ~TFilter5() override;

    // --- components ---------------------------------------------------------------------
    platform::ui::ToolbarPanel* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* Bevel_Panel = nullptr;
    QWidget* ToolBar1 = nullptr;
    platform::ui::SpeedButton* SpeedButton2 = nullptr; // "&OK"
    platform::ui::SpeedButton* SpeedButton1 = nullptr; // "&Cancela"

    // --- handlers -----------------------------------------------------------------------
    virtual void SpeedButton2Click(QObject* Sender);
    virtual void SpeedButton1Click(QObject* Sender);
    // Enter only: to the next control in tab order, or the next column of a data grid.
    virtual void FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled);

protected:
    void formKeyPress(QKeyEvent* event, bool& handled) override {
        FormKeyPress(this, event, handled);
    }

    // The area under the toolbar, where the dialog puts its controls.
    QVBoxLayout* clientLayout() const { return m_client; }

private:
    // Takes the focus from the focused control, which writes its value and runs its exit
    // handler; false when a number out of its range keeps the focus. A refusal of the field or
    // of the exit handler propagates and so stops the caller.
    bool leaveFocusedControl();

    QVBoxLayout* m_client = nullptr;
};
