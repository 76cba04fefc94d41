#pragma once

#include "framework/forms/TF_Global_Form5.h"

class QKeyEvent;
class QMenu;

namespace platform::ui {
class MenuItem;
class SpeedButton;
} // namespace platform::ui

// Base of the single-window screens: the "&Sair" button, Esc to close (modal or not) and Enter
// as a move to the next field. In a plain data grid Enter selects the next column instead (from
// the last back to the first) and reaches the grid as well; in a memo it starts a new line.
//
// The handlers are virtual; a screen that overrides one calls this one first.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    // --- components ---------------------------------------------------------------------
    platform::ui::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    platform::ui::MenuItem* Sair1 = nullptr;

    // --- handlers -----------------------------------------------------------------------
    // Lets the windows already open repaint and take their pending input before this one
    // builds its data.
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    // Runs before the focused control sees the key; setting Handled swallows it.
    virtual void FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);

protected:
    void formCreate() override { FormCreate(this); }
    void formShow() override { FormShow(this); }
    void formDestroy() override { FormDestroy(this); }
    void formKeyPress(QKeyEvent* event, bool& handled) override {
        FormKeyPress(this, event, handled);
    }
};
