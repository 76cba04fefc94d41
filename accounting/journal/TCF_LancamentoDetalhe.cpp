/*
 * Builds the journal entry header editor's widgets. A form of the header's fields sits beside a
 * column holding the day totals and the creation and alteration users. Below them come the item
 * grid and a column of item command buttons, and a Partida Dobrada item is added to each of the
 * two popup menus. The item grid takes its columns from TCF_Lancamento::setItemColumns, so it
 * matches the browser's item grid except in widths.
 */
#include "accounting/journal/TCF_LancamentoDetalhe.h"

#include "accounting/journal/TCF_Lancamento.h"
#include "framework/shell/FormParts.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBText.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

using platform::ui::DBEdit;
using platform::ui::DBText;
using platform::ui::Glyph;
using platform::ui::SpeedButton;

using form_parts::glyphButton;
using form_parts::named;

TCF_LancamentoDetalhe::TCF_LancamentoDetalhe(QWidget* parent)
    : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_LancamentoDetalhe"));
    setWindowTitle(QStringLiteral("Lançamento Detalhe"));
    setClientSize(794, 501);

    auto* top = new QHBoxLayout();
    auto* form = new QFormLayout();
    // The date is shown as text and is not part of the tab chain below.
    DBText1 = named(new DBText(this), "DBText1");
    form->addRow(QStringLiteral("Data"), DBText1);
    auto* historico = new QHBoxLayout();
    DBEdit20 = named(new DBEdit(this), "DBEdit20");
    SpeedButton8 = form_parts::lookupButton(this, "SpeedButton8", "Pesquisar históricos");
    // The history description takes the line's spare width beside the edit and its search button.
    DBText7 = named(new DBText(this), "DBText7");
    platform::ui::applyDescriptionLook(DBText7);
    historico->addWidget(DBEdit20);
    historico->addWidget(SpeedButton8);
    historico->addWidget(DBText7, 1);
    form->addRow(QStringLiteral("Histórico"), historico);
    DBEdit2 = named(new DBEdit(this), "DBEdit2");
    form->addRow(QStringLiteral("Documento"), DBEdit2);
    DBEdit3 = named(new DBEdit(this), "DBEdit3");
    form->addRow(QStringLiteral("Complemento"), DBEdit3);
    DBEdit1 = named(new DBEdit(this), "DBEdit1");
    form->addRow(QStringLiteral("Valor"), DBEdit1);
    top->addLayout(form, 1);

    auto* side = new QVBoxLayout();
    GroupBox1 = named(new QGroupBox(QStringLiteral("Totais do Dia"), this), "GroupBox1");
    auto* totals = new QFormLayout(GroupBox1);
    DBText3 = named(new DBText(GroupBox1), "DBText3");
    DBText4 = named(new DBText(GroupBox1), "DBText4");
    DBText5 = named(new DBText(GroupBox1), "DBText5");
    totals->addRow(QStringLiteral("Total Débito"), DBText3);
    totals->addRow(QStringLiteral("Total Crédito"), DBText4);
    totals->addRow(QStringLiteral("Diferença"), DBText5);
    // The three totals are right-aligned so that their digits line up.
    for (DBText* t : {DBText3, DBText4, DBText5})
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    side->addWidget(GroupBox1);
    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    auto* who = new QFormLayout(GroupBox2);
    // Adds one row holding a user and a date, where the user takes the spare width and the date
    // keeps its natural width.
    auto pair = [&](const char* label, DBText*& user, const char* userName, DBText*& date,
                    const char* dateName) {
        auto* line = new QHBoxLayout();
        user = named(new DBText(GroupBox2), userName);
        date = named(new DBText(GroupBox2), dateName);
        line->addWidget(user, 1);
        line->addWidget(date);
        who->addRow(QString::fromUtf8(label), line);
    };
    // One row is for creation and one for the last alteration, with DBText2 and DBText6 on the
    // date side.
    pair("Usuário Criação", DBText8, "DBText8", DBText2, "DBText2");
    pair("Usuário Alteração", DBText9, "DBText9", DBText6, "DBText6");
    side->addWidget(GroupBox2);
    top->addLayout(side);
    clientLayout()->addLayout(top);

    auto* itemsRow = new QHBoxLayout();
    DBGrid1 = named(new platform::ui::DBGrid(this), "DBGrid1");
    DBGrid1->setReadOnly(true);
    // These are the same columns as the browser's item grid, with widths that sum to 713 pixels.
    TCF_Lancamento::setItemColumns(*DBGrid1, {31, 33, 73, 57, 220, 63, 90, 146});
    // The columns keep their widths, so the grid is as wide as they are.
    DBGrid1->setMinimumWidth(DBGrid1->widthForColumns());
    // The grid takes the row's spare width, while the command column keeps its own width.
    itemsRow->addWidget(DBGrid1, 1);
    auto* commands = new QVBoxLayout();
    SpeedButton1 = glyphButton(this, "SpeedButton1", "Inserir item", Glyph::New);
    SpeedButton2 = glyphButton(this, "SpeedButton2", "Alterar item", Glyph::Edit);
    SpeedButton3 = glyphButton(this, "SpeedButton3", "Excluir item", Glyph::Delete);
    auto* divider = new QFrame(this);
    // A horizontal rule sets the Partida Dobrada button apart from the insert, alter and delete
    // buttons.
    divider->setFrameShape(QFrame::HLine);
    b_PartidaDobrada =
        glyphButton(this, "b_PartidaDobrada", "Inserir partida dobrada", Glyph::Copy);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton2),
                       static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(divider),
                       static_cast<QWidget*>(b_PartidaDobrada)})
        commands->addWidget(w);
    // The stretch keeps the buttons at the top of their column.
    commands->addStretch();
    itemsRow->addLayout(commands);
    clientLayout()->addLayout(itemsRow, 1);

    // The form's menu: Novo1, Grava1, a separator, PartidaDobrada2, a separator, Sair1.
    PartidaDobrada2 = new platform::ui::MenuItem(QStringLiteral("PartidaDobrada2"),
                                                 QStringLiteral("Partida Dobrada"),
                                                 QKeySequence(Qt::CTRL | Qt::Key_O), PopupMenu1);
    // Both inserts go before Sair1, so the item comes first and the order ends as PartidaDobrada2,
    // N2, Sair1.
    PopupMenu1->insertAction(Sair1, PartidaDobrada2);
    N2 = PopupMenu1->insertSeparator(Sair1);
    N2->setObjectName(QStringLiteral("N2"));
    // The grid's menu: Adiciona1, Modifica1, Exclui1, a separator, PartidaDobrada1.
    N4 = PopupMenu2->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    // Both Partida Dobrada items use Ctrl+O, one in the form's menu and one in the grid's menu.
    PartidaDobrada1 = new platform::ui::MenuItem(QStringLiteral("PartidaDobrada1"),
                                                 QStringLiteral("Partida Dobrada "),
                                                 QKeySequence(Qt::CTRL | Qt::Key_O), PopupMenu2);
    PopupMenu2->addAction(PartidaDobrada1);
    setPopupMenu(DBGrid1, PopupMenu2);

    // Tab runs from history to document, complement and value.
    setTabOrder(DBEdit20, DBEdit2);
    setTabOrder(DBEdit2, DBEdit3);
    setTabOrder(DBEdit3, DBEdit1);
}
