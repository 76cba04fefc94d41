/*
 * Lays out the ICMS history editor's controls and binds each one to the data source passed to the
 * constructor, so they show and write the fields of that source's current row. Four file-local
 * helpers create the bound edits, check boxes, search buttons and description texts. The
 * constructor arranges them in a header grid, the type radio group, a row of flags and the
 * accounting group box, then sets the tab order. The field names given to the helpers are the
 * column aliases of the browser's statement.
 */
#include "fiscal/icms_history/TCF_HistoricoICMSDetalhe.h"

#include "framework/shell/FormParts.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using platform::data::DataSource;
using platform::ui::DBCheckBox;
using platform::ui::DBEdit;
using platform::ui::DBText;
using platform::ui::SpeedButton;

namespace {

DBEdit* dataEdit(QWidget* parent, DataSource* source, const char* name, const QString& field) {
    auto* e = new DBEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setDataSource(source);
    e->setDataField(field);
    return e;
}

// The box writes "1" to its field when checked and "0" when unchecked.
DBCheckBox* dataCheckBox(QWidget* parent, DataSource* source, const char* name,
                         const QString& caption, const QString& field) {
    auto* c = new DBCheckBox(caption, parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setDataSource(source);
    c->setDataField(field);
    c->setValueChecked(QStringLiteral("1"));
    c->setValueUnchecked(QStringLiteral("0"));
    return c;
}

// The button comes from form_parts::lookupButton with no handler, and its click is set later by
// the concrete editor; its size is fixed at 23 by 22 pixels.
SpeedButton* searchButton(QWidget* parent, const char* name) {
    SpeedButton* b = form_parts::lookupButton(parent, name, nullptr);
    b->setFixedSize(23, 22);
    return b;
}

// A text bound to a description field, given the shared description look.
DBText* dataText(QWidget* parent, DataSource* source, const char* name, const QString& field) {
    auto* t = new DBText(parent);
    t->setObjectName(QString::fromUtf8(name));
    t->setDataSource(source);
    t->setDataField(field);
    platform::ui::applyDescriptionLook(t);
    return t;
}

} // namespace

TCF_HistoricoICMSDetalhe::TCF_HistoricoICMSDetalhe(QWidget* parent, DataSource* source)
    : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("CF_HistoricoICMSDetalhe"));
    setClientSize(602, 367);

    auto* top = new QGridLayout();
    // Column 1 holds the edits and takes the spare width, so the label column stays at its natural
    // size.
    top->setColumnStretch(1, 1);
    DBEdit1 = dataEdit(this, source, "DBEdit1", QStringLiteral("Código"));
    DBEdit1->setMaximumWidth(100);
    DBEdit3 = dataEdit(this, source, "DBEdit3", QStringLiteral("Fundamentação Legal"));
    DBEdit2 = dataEdit(this, source, "DBEdit2", QStringLiteral("Descrição Fundamentação Legal"));
    int row = 0;
    // Each pair gets one grid row, with its label in column 0 and its edit left-aligned in column
    // 1. The label "Descrição" stands over DBEdit2, which is bound to "Descrição Fundamentação
    // Legal".
    for (auto [caption, edit] : {std::pair{"Código", DBEdit1},
                                 {"Fundamentação Legal", DBEdit3},
                                 {"Descrição", DBEdit2}}) {
        top->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        top->addWidget(edit, row, 1, Qt::AlignLeft);
        // With its maximum already set to 100, DBEdit1 ends up exactly 100 pixels wide; the other
        // two are at least 440 wide.
        edit->setMinimumWidth(edit == DBEdit1 ? 100 : 440);
        ++row;
    }

    TervokDBRadioGroup1 = new platform::ui::DBRadioGroup(this);
    TervokDBRadioGroup1->setObjectName(QStringLiteral("TervokDBRadioGroup1"));
    TervokDBRadioGroup1->setTitle(QStringLiteral("Tipo"));
    // Items and values pair up by position: picking "Dedução" writes "E" to Tipo, and a row whose
    // Tipo is "T" shows "Declaratório".
    TervokDBRadioGroup1->setItems({QStringLiteral("Débito"), QStringLiteral("Crédito"),
                                   QStringLiteral("Dedução"), QStringLiteral("Declaratório")});
    TervokDBRadioGroup1->setValues(
        {QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("T")});
    // Four columns put all four choices on one line.
    TervokDBRadioGroup1->setColumns(4);
    TervokDBRadioGroup1->setTabStop(false);
    TervokDBRadioGroup1->setDataSource(source);
    TervokDBRadioGroup1->setDataField(QStringLiteral("Tipo"));

    DBCheckBox1 = dataCheckBox(this, source, "DBCheckBox1", QStringLiteral("Estorno"),
                               QStringLiteral("Estorno"));
    DBCkB_ExtraApuracao =
        dataCheckBox(this, source, "DBCkB_ExtraApuracao", QStringLiteral("Extra-Apuração"),
                     QStringLiteral("Extra-Apuração"));
    // Starts disabled; the concrete editor enables it only for a debit history.
    DBCkB_ExtraApuracao->setEnabled(false);
    DBCkB_Contabilizar =
        dataCheckBox(this, source, "DBCkB_Contabilizar", QStringLiteral("Contabilizar"),
                     QStringLiteral("Contabilizar"));
    auto* flags = new QHBoxLayout();
    flags->addWidget(DBCheckBox1);
    flags->addWidget(DBCkB_ExtraApuracao);
    flags->addWidget(DBCkB_Contabilizar);
    flags->addStretch();

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* accounts = new QGridLayout(GroupBox1);
    // Column 3 holds the descriptions and takes the group's spare width.
    accounts->setColumnStretch(3, 1);
    DBEdt_CONTABIL_DEBITO =
        dataEdit(GroupBox1, source, "DBEdt_CONTABIL_DEBITO", QStringLiteral("Conta Débito"));
    Spb_Debito = searchButton(GroupBox1, "Spb_Debito");
    DBText3 = dataText(GroupBox1, source, "DBText3", QStringLiteral("Descrição Conta Débito"));
    DBEdt_CONTABIL_CREDITO =
        dataEdit(GroupBox1, source, "DBEdt_CONTABIL_CREDITO", QStringLiteral("Conta Crédito"));
    Spb_Credito = searchButton(GroupBox1, "Spb_Credito");
    DBText4 = dataText(GroupBox1, source, "DBText4", QStringLiteral("Descrição Conta Crédito"));
    DBEdt_HISTORICO =
        dataEdit(GroupBox1, source, "DBEdt_HISTORICO", QStringLiteral("Código Histórico"));
    Spb_Historico = searchButton(GroupBox1, "Spb_Historico");
    DBText5 = dataText(GroupBox1, source, "DBText5", QStringLiteral("Descrição Histórico"));
    struct Line {
        const char* caption;
        DBEdit* edit;
        SpeedButton* button;
        DBText* text;
    };
    row = 0;
    for (const Line& l : {Line{"Conta Débito", DBEdt_CONTABIL_DEBITO, Spb_Debito, DBText3},
                          Line{"Conta Crédito", DBEdt_CONTABIL_CREDITO, Spb_Credito, DBText4},
                          Line{"Histórico", DBEdt_HISTORICO, Spb_Historico, DBText5}}) {
        // The three account edits start disabled at a fixed 110 pixels. Each row reads label,
        // edit, search button, description.
        l.edit->setEnabled(false);
        l.edit->setFixedWidth(110);
        accounts->addWidget(new QLabel(QString::fromUtf8(l.caption), GroupBox1), row, 0);
        accounts->addWidget(l.edit, row, 1);
        accounts->addWidget(l.button, row, 2);
        accounts->addWidget(l.text, row, 3);
        ++row;
    }

    // The sections stack from top to bottom in this order, and the trailing stretch keeps them
    // packed at the top when the window is taller.
    clientLayout()->addLayout(top);
    clientLayout()->addWidget(TervokDBRadioGroup1);
    clientLayout()->addLayout(flags);
    clientLayout()->addWidget(GroupBox1);
    clientLayout()->addStretch();

    // The toolbar's buttons take no focus, so Tab goes from the description straight to the
    // check boxes and then into the group.
    QWidget* const chain[] = {DBEdit1,
                              DBEdit3,
                              DBEdit2,
                              Panel_ToolBar,
                              DBCheckBox1,
                              DBCkB_ExtraApuracao,
                              DBCkB_Contabilizar,
                              DBEdt_CONTABIL_DEBITO,
                              DBEdt_CONTABIL_CREDITO,
                              DBEdt_HISTORICO};
    // Chains each control to the next, so the ten entries make nine setTabOrder calls.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}
