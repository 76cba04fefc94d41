/*
 * Builds the journal item editor's widgets in the base's client layout: a top form panel for the
 * item's type, branch, account, cost object, analytic origin and code and complement, a panel with
 * the national value, and a hidden group for the foreign-currency values. One lambda builds each
 * lookup row with its edit, search button and description on one line. The labels of the top form
 * and the value form are then given one common width. Tab order is chained within the top panel
 * and, separately, within the foreign group.
 */
#include "accounting/journal/TCF_ItemLancamento.h"

#include "framework/shell/FormParts.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

using platform::ui::DBEdit;
using platform::ui::DBText;
using platform::ui::SpeedButton;

using form_parts::lookupButton;
using form_parts::named;

namespace {

// Gives the labels of several forms stacked one over the other the width of the widest, so that
// their fields start at the same x.
void alignFieldColumns(std::initializer_list<QFormLayout*> forms) {
    // The label widgets are collected first, because the common width is known only after every
    // label has been measured.
    QList<QWidget*> labels;
    int widest = 0;
    for (QFormLayout* form : forms)
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
                item && item->widget()) {
                labels << item->widget();
                widest = qMax(widest, item->widget()->sizeHint().width());
            }
    // This sets a minimum width, so no label is narrower than the widest size hint.
    for (QWidget* label : std::as_const(labels))
        label->setMinimumWidth(widest);
}

} // namespace

TCF_ItemLancamento::TCF_ItemLancamento(QWidget* parent)
    : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_ItemLancamento"));
    setWindowTitle(QStringLiteral("Lançamento Itens"));
    setClientSize(620, 400);

    Panel1 = named(new QFrame(this), "Panel1");
    auto* rows = new QFormLayout(Panel1);
    rgTipo = named(new platform::ui::DBRadioGroup(Panel1), "rgTipo");
    // Items and values pair by position, so Débito stores D and Crédito stores C.
    rgTipo->setItems({QStringLiteral("Débito"), QStringLiteral("Crédito")});
    rgTipo->setValues({QStringLiteral("D"), QStringLiteral("C")});
    rgTipo->setColumns(2);
    // The type choice is kept out of tab traversal, and the chain below starts at the branch edit.
    rgTipo->setTabStop(false);
    rows->addRow(QStringLiteral("Tipo"), rgTipo);

    // Builds one lookup row in which only the description has a stretch of 1, so it takes the
    // line's spare width. The caller creates the description, which lets the analytic code row use
    // a plain QLabel.
    auto lookupRow = [&](const char* label, DBEdit*& edit, const char* editName,
                         SpeedButton*& button, const char* buttonName, const char* hint,
                         QLabel* description) {
        auto* line = new QHBoxLayout();
        edit = named(new DBEdit(Panel1), editName);
        button = lookupButton(Panel1, buttonName, hint);
        platform::ui::applyDescriptionLook(description);
        description->setMinimumWidth(260);
        line->addWidget(edit);
        line->addWidget(button);
        line->addWidget(description, 1);
        rows->addRow(QString::fromUtf8(label), line);
    };
    DBText2 = named(new DBText(Panel1), "DBText2");
    lookupRow("Filial", DBEdit2, "DBEdit2", SpeedButton1, "SpeedButton1", "Pesquisar Filial",
              DBText2);
    DBText3 = named(new DBText(Panel1), "DBText3");
    lookupRow("Conta", DBEdit3, "DBEdit3", SpeedButton2, "SpeedButton2", "Pesquisar Conta",
              DBText3);
    DBText1 = named(new DBText(Panel1), "DBText1");
    lookupRow("Objeto Custo", DBEdit1, "DBEdit1", SpeedButton8, "SpeedButton8",
              "Pesquisar Objeto Custo", DBText1);
    cxDBLookupComboBox1 = named(new platform::ui::DBLookupComboBox(Panel1), "cxDBLookupComboBox1");
    rows->addRow(QStringLiteral("Origem Analítica"), cxDBLookupComboBox1);
    Label11 = named(new QLabel(Panel1), "Label11");
    // The analytic code's search button gets no hint.
    lookupRow("Código Analítico", DBEdit4, "DBEdit4", SpeedButton3, "SpeedButton3", nullptr,
              Label11);
    DBEdit8 = named(new DBEdit(Panel1), "DBEdit8");
    rows->addRow(QStringLiteral("Complemento"), DBEdit8);
    clientLayout()->addWidget(Panel1);

    PanelValorNacional = named(new QFrame(this), "PanelValorNacional");
    PanelValorNacional->setFrameShape(QFrame::NoFrame);
    auto* national = new QFormLayout(PanelValorNacional);
    DBEdit9 = named(new DBEdit(PanelValorNacional), "DBEdit9");
    national->addRow(QStringLiteral("Valor"), DBEdit9);
    // This runs after the value row is added, so labels from both forms are measured, and the
    // value field lines up under the top panel's fields even though it sits in another frame.
    alignFieldColumns({rows, national});
    clientLayout()->addWidget(PanelValorNacional);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Valor"), this), "GroupBox1");
    GroupBox1->setFont(platform::ui::look::boldFont());
    auto* foreign = new QFormLayout(GroupBox1);
    DBEdit5 = named(new DBEdit(GroupBox1), "DBEdit5");
    DBEdit6 = named(new DBEdit(GroupBox1), "DBEdit6");
    TervokDBDateTimeEdit1 =
        named(new platform::ui::DBDateEdit(GroupBox1), "TervokDBDateTimeEdit1");
    DBEdit7 = named(new DBEdit(GroupBox1), "DBEdit7");
    // Children inherit the group box's bold font, so each field is set back to the standard font.
    for (QWidget* w :
         {static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit6),
          static_cast<QWidget*>(TervokDBDateTimeEdit1), static_cast<QWidget*>(DBEdit7)})
        w->setFont(platform::ui::look::standardFont());
    foreign->addRow(QStringLiteral("Moeda Nacional"), DBEdit5);
    foreign->addRow(QStringLiteral("Moeda Estrangeira"), DBEdit6);
    foreign->addRow(QStringLiteral("Data Câmbio"), TervokDBDateTimeEdit1);
    foreign->addRow(QStringLiteral("Valor Câmbio"), DBEdit7);
    // The foreign-currency group starts hidden, which leaves only the national value panel in
    // view.
    GroupBox1->hide();
    clientLayout()->addWidget(GroupBox1);
    // The stretch keeps the panels at the top when the window is taller than they need.
    clientLayout()->addStretch();

    // Tab runs from branch to account, cost object, analytic origin, analytic code and complement;
    // the foreign group has its own chain from national value to rate.
    setTabOrder(DBEdit2, DBEdit3);
    setTabOrder(DBEdit3, DBEdit1);
    setTabOrder(DBEdit1, cxDBLookupComboBox1);
    setTabOrder(cxDBLookupComboBox1, DBEdit4);
    setTabOrder(DBEdit4, DBEdit8);
    setTabOrder(DBEdit5, DBEdit6);
    setTabOrder(DBEdit6, TervokDBDateTimeEdit1);
    setTabOrder(TervokDBDateTimeEdit1, DBEdit7);
}
