#include "accounting/journal/TCF_LancamentoDetalhePartidaDobrada.h"

#include "accounting/journal/ItemRules.h"
#include "framework/forms/TNumEdit.h"
#include "framework/shell/FormParts.h"
#include "platform/ui/ElidingLabel.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using form_parts::lookupButton;
using form_parts::named;

namespace {

// The name found for a value, "-" until there is one; a long name is cut at its end.
QLabel* describedLabel(QWidget* parent, const char* name) {
    auto* label = named(new platform::ui::ElidingLabel(QStringLiteral("-"), parent), name);
    platform::ui::applyDescriptionLook(label);
    return label;
}

TNumEdit* numEdit(QWidget* parent, const char* name, int decimals) {
    auto* e = named(new TNumEdit(parent), name);
    e->setDecimals(decimals);
    e->setShowSeparator(decimals > 0);
    return e;
}

} // namespace

TCF_LancamentoDetalhePartidaDobrada::TCF_LancamentoDetalhePartidaDobrada(QWidget* parent)
    : TFilter5(parent) {
    setObjectName(QStringLiteral("F_LancamentoDetalhePartidaDobrada"));
    setWindowTitle(QStringLiteral("Lançamento Itens - Partida Dobrada"));
    setClientSize(714, 496);
    setScreenCentered(true);

    auto* branch = new QHBoxLayout();
    branch->addWidget(new QLabel(QStringLiteral("Filial"), this));
    NumFilial = numEdit(this, "NumFilial", 0);
    b_filial = lookupButton(this, "b_filial", "Pesquisar Filial");
    lbNomeFilial = describedLabel(this, "lbNomeFilial");
    branch->addWidget(NumFilial);
    branch->addWidget(b_filial);
    branch->addWidget(lbNomeFilial, 1);
    clientLayout()->addLayout(branch);

    GroupDebito = buildSide("Débito", "Debito", m_debitControls);
    GroupCredito = buildSide("Crédito", "Credito", m_creditControls);
    const SideControls& debit = m_debitControls;
    const SideControls& credit = m_creditControls;
    NumContaDebito = debit.account;
    b_ContaDebito = debit.accountButton;
    lbNomeContaDebito = debit.accountName;
    NumObjetoDebito = debit.costObject;
    b_objetoDebito = debit.costObjectButton;
    lbDescricaoObjetoDebito = debit.costObjectName;
    cxComboOrigemDebito = debit.origin;
    NumCodigoAnaliticoDebito = debit.code;
    b_AnaliticoDebito = debit.codeButton;
    lbDescricaoAnaliticoDebito = debit.codeName;
    EditComplementoDebito = debit.complement;
    NumContaCredito = credit.account;
    b_ContaCredito = credit.accountButton;
    lbNomeContaCredito = credit.accountName;
    NumObjetoCredito = credit.costObject;
    b_objetoCredito = credit.costObjectButton;
    lbDescricaoObjetoCredito = credit.costObjectName;
    cxComboOrigemCredito = credit.origin;
    NumCodigoAnaliticoCredito = credit.code;
    b_AnaliticoCredito = credit.codeButton;
    lbDescricaoAnaliticoCredito = credit.codeName;
    EditComplementoCredito = credit.complement;
    clientLayout()->addWidget(GroupDebito);
    clientLayout()->addWidget(GroupCredito);

    auto* value = new QHBoxLayout();
    value->addWidget(new QLabel(QStringLiteral("Valor"), this));
    NumValor = numEdit(this, "NumValor", 2);
    value->addWidget(NumValor);
    value->addStretch(1);
    clientLayout()->addLayout(value);
    clientLayout()->addStretch(1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    OK1 = new platform::ui::MenuItem(QStringLiteral("OK1"), QStringLiteral("&OK"),
                                     QKeySequence(Qt::CTRL | Qt::Key_S), PopupMenu1);
    Cancela1 = new platform::ui::MenuItem(QStringLiteral("Cancela1"), QStringLiteral("&Cancela"),
                                          QKeySequence(Qt::Key_Escape), PopupMenu1);
    PopupMenu1->addAction(OK1);
    PopupMenu1->addAction(Cancela1);
    setPopupMenu(PopupMenu1);

    QWidget* order[] = {NumFilial,     debit.account,    debit.costObject,  debit.origin,
                        debit.code,    debit.complement, credit.account,    credit.costObject,
                        credit.origin, credit.code,      credit.complement, NumValor};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QGroupBox* TCF_LancamentoDetalhePartidaDobrada::buildSide(const char* caption, const char* suffix,
                                                          SideControls& s) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), this);
    box->setObjectName(QStringLiteral("Group") + QString::fromUtf8(suffix));
    box->setFont(platform::ui::look::boldFont());
    auto* grid = new QGridLayout(box);
    const QString sfx = QString::fromUtf8(suffix);
    auto name = [&](const char* prefix) { return (QString::fromUtf8(prefix) + sfx).toUtf8(); };
    int row = 0;
    auto addRow = [&](const char* label, QWidget* edit, QWidget* button, QWidget* description) {
        auto* l = new QLabel(QString::fromUtf8(label), box);
        l->setFont(regularFont());
        edit->setFont(regularFont());
        grid->addWidget(l, row, 0);
        // A field without a lookup (the origin list, the complement) may reach under the
        // lookup buttons and names, so the number fields keep their own width.
        if (button == nullptr && description == nullptr)
            grid->addWidget(edit, row, 1, 1, 3, Qt::AlignLeft);
        else
            grid->addWidget(edit, row, 1);
        if (button != nullptr)
            grid->addWidget(button, row, 2);
        if (description != nullptr)
            grid->addWidget(description, row, 3);
        ++row;
    };
    s.account = numEdit(box, name("NumConta").constData(), 0);
    s.accountButton = lookupButton(box, name("b_Conta").constData(), "Pesquisar Conta");
    s.accountName = describedLabel(box, name("lbNomeConta").constData());
    addRow("Conta", s.account, s.accountButton, s.accountName);
    s.costObject = numEdit(box, name("NumObjeto").constData(), 0);
    s.costObjectButton = lookupButton(box, name("b_objeto").constData(), "Pesquisar Objeto Custo");
    s.costObjectName = describedLabel(box, name("lbDescricaoObjeto").constData());
    addRow("Objeto Custo", s.costObject, s.costObjectButton, s.costObjectName);
    s.origin = named(new QComboBox(box), name("cxComboOrigem").constData());
    for (int i = 0; i < item_rules::kAnalyticOriginCount; ++i)
        s.origin->addItem(QString::fromUtf8(item_rules::analyticOrigin(i).text));
    s.origin->setEditable(false);
    s.origin->setCurrentIndex(0);
    s.origin->setFixedWidth(219);
    addRow("Origem Analítica", s.origin, nullptr, nullptr);
    s.code = numEdit(box, name("NumCodigoAnalitico").constData(), 0);
    s.codeButton = lookupButton(box, name("b_Analitico").constData(), nullptr);
    s.codeName = describedLabel(box, name("lbDescricaoAnalitico").constData());
    addRow("Código Analítico", s.code, s.codeButton, s.codeName);
    s.complement = named(new QLineEdit(box), name("EditComplemento").constData());
    s.complement->setFixedWidth(416);
    addRow("Complemento", s.complement, nullptr, nullptr);
    grid->setColumnStretch(3, 1);

    // The analytic code opens only with an origin.
    platform::ui::setFieldLocked(s.code, true, platform::ui::FieldLock::ReadOnly);
    s.codeButton->setEnabled(false);
    return box;
}

QFont TCF_LancamentoDetalhePartidaDobrada::regularFont() {
    QFont f = platform::ui::look::standardFont();
    f.setBold(false);
    return f;
}
