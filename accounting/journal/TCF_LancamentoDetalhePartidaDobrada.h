#pragma once

#include "framework/forms/TFilter5.h"

#include <QFont>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class TNumEdit;

namespace platform::ui {
class MenuItem;
class SpeedButton;
} // namespace platform::ui

// The layout of the double-entry dialog: the branch with its lookup and the name found, one
// group box of the same controls for the debit side and for the credit side (account, cost
// object, analytic origin and code, each lookup with its button and the name found, and the
// complement), the value, and the popup menu with OK and cancel. The analytic codes start
// locked, as no origin is chosen yet. It holds widgets only; the dialog wires them.
class TCF_LancamentoDetalhePartidaDobrada : public TFilter5 {
    Q_OBJECT
public:
    explicit TCF_LancamentoDetalhePartidaDobrada(QWidget* parent = nullptr);

    TNumEdit* NumFilial = nullptr;
    platform::ui::SpeedButton* b_filial = nullptr;
    QLabel* lbNomeFilial = nullptr;
    QGroupBox* GroupDebito = nullptr;
    TNumEdit* NumContaDebito = nullptr;
    platform::ui::SpeedButton* b_ContaDebito = nullptr;
    QLabel* lbNomeContaDebito = nullptr;
    TNumEdit* NumObjetoDebito = nullptr;
    platform::ui::SpeedButton* b_objetoDebito = nullptr;
    QLabel* lbDescricaoObjetoDebito = nullptr;
    QComboBox* cxComboOrigemDebito = nullptr;
    TNumEdit* NumCodigoAnaliticoDebito = nullptr;
    platform::ui::SpeedButton* b_AnaliticoDebito = nullptr;
    QLabel* lbDescricaoAnaliticoDebito = nullptr;
    QLineEdit* EditComplementoDebito = nullptr;
    QGroupBox* GroupCredito = nullptr;
    TNumEdit* NumContaCredito = nullptr;
    platform::ui::SpeedButton* b_ContaCredito = nullptr;
    QLabel* lbNomeContaCredito = nullptr;
    TNumEdit* NumObjetoCredito = nullptr;
    platform::ui::SpeedButton* b_objetoCredito = nullptr;
    QLabel* lbDescricaoObjetoCredito = nullptr;
    QComboBox* cxComboOrigemCredito = nullptr;
    TNumEdit* NumCodigoAnaliticoCredito = nullptr;
    platform::ui::SpeedButton* b_AnaliticoCredito = nullptr;
    QLabel* lbDescricaoAnaliticoCredito = nullptr;
    QLineEdit* EditComplementoCredito = nullptr;
    TNumEdit* NumValor = nullptr;
    QMenu* PopupMenu1 = nullptr;
    platform::ui::MenuItem* OK1 = nullptr;
    platform::ui::MenuItem* Cancela1 = nullptr;

protected:
    // The controls of one side, built alike in the debit and the credit group.
    struct SideControls {
        TNumEdit* account = nullptr;
        platform::ui::SpeedButton* accountButton = nullptr;
        QLabel* accountName = nullptr;
        TNumEdit* costObject = nullptr;
        platform::ui::SpeedButton* costObjectButton = nullptr;
        QLabel* costObjectName = nullptr;
        QComboBox* origin = nullptr;
        TNumEdit* code = nullptr;
        platform::ui::SpeedButton* codeButton = nullptr;
        QLabel* codeName = nullptr;
        QLineEdit* complement = nullptr;
    };
    // The same controls as the components of the debit and the credit group name them.
    SideControls m_debitControls;
    SideControls m_creditControls;

    // The regular text inside the bold group boxes: the weight is set outright, since a font
    // that leaves it unset inherits the group's bold.
    static QFont regularFont();

private:
    QGroupBox* buildSide(const char* caption, const char* suffix, SideControls& side);
};
