/*
 * Builds the journal-entry browser's widgets in the base's client layout. A vertical splitter
 * holds the selection panel over the header grid, followed by the fixed-height item grid and the
 * totals panel. Each part has its own build method that creates the members it fills, so the
 * constructor calls them before the splitter or layout receives those widgets. setItemColumns is
 * static so that the header editor can give its own item grid the same columns with other widths,
 * and Default2 supplies grid styles for the header view.
 */
#include "accounting/journal/TCF_Lancamento.h"

#include "framework/shell/FormParts.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

using platform::ui::DBGridColumn;

using form_parts::named;

namespace {

// Returns the standard font at the given point size and weight; the totals panel uses it for its
// captions and values.
QFont pointFont(int points, bool bold) {
    QFont f = platform::ui::look::standardFont();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

TCF_Lancamento::TCF_Lancamento(QWidget* parent)
    : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_Lancamento"));
    setWindowTitle(QStringLiteral("Lançamento"));
    setClientSize(808, 546);
    setKeyPreview(true);
    // The listing is not offered here: the button stays, hidden and one pixel wide, for the
    // base's menu item to follow.
    B_Print->setFixedWidth(1);
    B_Print->setVisible(false);

    // The selection panel and the header grid must exist before they are added to the splitter, so
    // each build call comes first.
    buildSelectionPanel();
    Splitter1 = named(new QSplitter(Qt::Vertical, this), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(Panel_Template);
    buildHeaderGrid();
    Splitter1->addWidget(cxGrid1);
    // Only the header grid, at index 1, grows when the splitter's height changes.
    Splitter1->setStretchFactor(1, 1);
    // The selection panel starts 94 pixels high; the splitter gives it more of the header
    // grid's room and takes it back, down to what the panel's fields need.
    Splitter1->setSizes({94, height()});
    clientLayout()->addWidget(Splitter1, 1);
    buildItemGrid();
    clientLayout()->addWidget(DBGrid2);
    buildTotalsPanel();
    clientLayout()->addWidget(Panel1);

    setTabOrder(DBLookupComboBox1, DBLookupComboBox2);
    setTabOrder(DBLookupComboBox2, TervokDateTimeEdit1);
    setTabOrder(TervokDateTimeEdit1, cxDateEdit1);
}

// The content uses Verdana at 8 points on white, even rows get their own background, the selection
// is dark with white text, and the header and footer have their own colours.
platform::ui::GridStyles TCF_Lancamento::Default2() {
    platform::ui::GridStyles s;
    QFont content(QStringLiteral("Verdana"));
    content.setPointSize(8);
    s.contentFont = content;
    s.content = Qt::white;
    s.contentText = Qt::black;
    s.contentEven = QColor(0xF1, 0xF0, 0xED);
    s.selection = QColor(0x0A, 0x24, 0x6A);
    s.selectionText = Qt::white;
    s.header = QColor(0xDE, 0xDE, 0xBC);
    s.footer = QColor(0xD4, 0xD0, 0xC8);
    return s;
}

void TCF_Lancamento::buildSelectionPanel() {
    Panel_Template = named(new QFrame(this), "Panel_Template");
    auto* grid = new QGridLayout(Panel_Template);
    // Each label sits close over its field, so the two rows fit the panel's 94 pixels.
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    // Labels sit in row 0 over their fields in row 1, with the company in column 0 and the branch
    // in column 1, and each field is 356 pixels wide.
    Label1 = named(new QLabel(QStringLiteral("Empresa"), Panel_Template), "Label1");
    DBLookupComboBox1 =
        named(new platform::ui::DBLookupComboBox(Panel_Template), "DBLookupComboBox1");
    DBLookupComboBox1->setFixedWidth(356);
    Label5 = named(new QLabel(QStringLiteral("Filial"), Panel_Template), "Label5");
    DBLookupComboBox2 =
        named(new platform::ui::DBLookupComboBox(Panel_Template), "DBLookupComboBox2");
    DBLookupComboBox2->setFixedWidth(356);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBLookupComboBox1, 1, 0);
    grid->addWidget(Label5, 0, 1);
    grid->addWidget(DBLookupComboBox2, 1, 1);

    Label21 = named(new QLabel(QStringLiteral("Período"), Panel_Template), "Label21");
    auto* period = new QHBoxLayout();
    period->setSpacing(6);
    TervokDateTimeEdit1 =
        named(new platform::ui::DBDateEdit(Panel_Template), "TervokDateTimeEdit1");
    cxDateEdit1 = named(new platform::ui::DBDateEdit(Panel_Template), "cxDateEdit1");
    // Both period edits get the same width of 140 pixels and sit side by side in the period row.
    for (platform::ui::DBDateEdit* e : {TervokDateTimeEdit1, cxDateEdit1}) {
        e->setFixedWidth(140);
        period->addWidget(e);
    }
    TervokRadioGroup1 = named(new platform::ui::DBRadioGroup(Panel_Template), "TervokRadioGroup1");
    TervokRadioGroup1->setFlat(true);
    // The stylesheet removes the group box border, so the three choices read as a plain row beside
    // the dates.
    TervokRadioGroup1->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    TervokRadioGroup1->setColumns(3);
    TervokRadioGroup1->setItems(
        {QStringLiteral("Todos"), QStringLiteral("Manual"), QStringLiteral("Com Diferença")});
    TervokRadioGroup1->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    TervokRadioGroup1->setTabStop(false);
    TervokRadioGroup1->setItemIndex(0);
    period->addSpacing(12);
    period->addWidget(TervokRadioGroup1);
    period->addStretch();
    grid->addWidget(Label21, 2, 0);
    // The period row spans both field columns, and the stretch on column 2 takes the panel's spare
    // width, which keeps the fields at the left.
    grid->addLayout(period, 3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    // Room the splitter gives the panel goes under the fields.
    grid->setRowStretch(4, 1);
}

void TCF_Lancamento::buildHeaderGrid() {
    cxGrid1 = named(new QWidget(this), "cxGrid1");
    auto* box = new QVBoxLayout(cxGrid1);
    box->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTVLancamento =
        named(new platform::ui::GridTableView(cxGrid1), "cxGrid1DBTVLancamento");
    box->addWidget(cxGrid1DBTVLancamento);
    auto* v = cxGrid1DBTVLancamento;
    // Each entry gives a column's object name, its bound field, its caption and its width in
    // pixels, in display order.
    struct Column {
        const char* name;
        const char* field;
        const char* caption;
        int width;
    };
    const Column columns[] = {
        {"cxGrid1DBTVLancamentoData", "Data", "Data", 70},
        {"cxGrid1DBTVLancamentoOrigem", "Origem", "O", 32},
        {"cxGrid1DBTVLancamentoSEQUENCIAL_DIA", "SEQUENCIAL_DIA", "Sequencia", 83},
        {"cxGrid1DBTVLancamentoHistorico", "Histórico", "Histórico", 71},
        {"cxGrid1DBTVLancamentoDescricaoHistorico", "Descrição Histórico", "Descrição", 200},
        {"cxGrid1DBTVLancamentoDocumento", "Documento", "Documento", 93},
        {"cxGrid1DBTVLancamentoComplemento", "Complemento", "Complemento", 103},
        {"cxGrid1DBTVLancamentoValor", "Valor", "Valor", 86},
    };
    for (const Column& c : columns) {
        platform::ui::GridColumn* col =
            v->addColumn(QString::fromUtf8(c.name), QString::fromUtf8(c.field),
                         QString::fromUtf8(c.caption), c.width);
        // Every column header is centred.
        col->setHeaderAlignment(Qt::AlignCenter);
    }
    // The date column also centres its footer, and the value column shows its cells in bold.
    v->columnByFieldName(QStringLiteral("Data"))->setFooterAlignment(Qt::AlignCenter);
    QFont bold = platform::ui::look::standardFont();
    bold.setBold(true);
    v->columnByFieldName(QStringLiteral("Valor"))->setContentFont(bold);
    v->setColumnAutoWidth(true);
}

void TCF_Lancamento::buildItemGrid() {
    DBGrid2 = named(new platform::ui::DBGrid(this), "DBGrid2");
    // The item grid is read-only and fixed at 122 pixels, so the splitter above takes any extra
    // height the window gives.
    DBGrid2->setReadOnly(true);
    DBGrid2->setFixedHeight(122);
    setPopupMenu(DBGrid2, PopupMenu1);
    // The eight widths go to Tipo, Filial, Objeto Custo, Conta, Descrição Conta, Origem Analítica,
    // Código Analítico and Valor, in that order.
    setItemColumns(*DBGrid2, {30, 35, 70, 50, 257, 71, 109, 140});
}

void TCF_Lancamento::setItemColumns(platform::ui::DBGrid& grid, const std::array<int, 8>& widths) {
    // Each entry is a field and its title; Descrição Conta shows as Descrição and Origem Analítica
    // shows as O. Analítica.
    QList<DBGridColumn> columns = {
        {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("Filial"), QStringLiteral("Filial")},
        {QStringLiteral("Objeto Custo"), QStringLiteral("Objeto Custo")},
        {QStringLiteral("Conta"), QStringLiteral("Conta")},
        {QStringLiteral("Descrição Conta"), QStringLiteral("Descrição")},
        {QStringLiteral("Origem Analítica"), QStringLiteral("O. Analítica")},
        {QStringLiteral("Código Analítico"), QStringLiteral("Código Analítico")},
        {QStringLiteral("Valor"), QStringLiteral("Valor")},
    };
    // The list has eight columns, which matches the array's size, so widths[i] is always in range.
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].width = widths[size_t(i)];
        columns[i].titleAlignment = Qt::AlignCenter;
    }
    QFont bold = grid.font();
    bold.setBold(true);
    columns[0].font = bold;
    QFont small = grid.font();
    // The description font is one point under the grid's font, so a grid at 8 points shows the
    // description at 7.
    small.setPointSize(small.pointSize() - 1);
    columns[4].font = small;
    grid.setColumns(columns);
    // The titles are plain, not in the bold of a search list: the widths were chosen for them.
    grid.horizontalHeader()->setFont(grid.font());
}

// The totals sit in columns 1 and 2, and the stretch on column 0 pushes them to the panel's right
// edge.
void TCF_Lancamento::buildTotalsPanel() {
    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(76);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(8, 6, 8, 6);
    // Adds one total row: a black 10-point caption in column 1, and in column 2 a bold 10-point
    // value in the given colour, right-aligned and at least 140 pixels wide.
    auto total = [&](QLabel*& label, const char* labelName, const char* caption,
                     platform::ui::DBText*& text, const char* textName, const QColor& colour,
                     int row) {
        label = named(new QLabel(QString::fromUtf8(caption), Panel1), labelName);
        label->setFont(pointFont(10, false));
        label->setStyleSheet(QStringLiteral("color: black;"));
        text = named(new platform::ui::DBText(Panel1), textName);
        text->setFont(pointFont(10, true));
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setMinimumWidth(140);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        grid->addWidget(label, row, 1);
        grid->addWidget(text, row, 2);
    };
    total(Label2, "Label2", "Total Débito", DBText1, "DBText1", platform::ui::look::navy(), 0);
    total(Label3, "Label3", "Total Crédito", DBText2, "DBText2", platform::ui::look::navy(), 1);
    auto* line = new QFrame(Panel1);
    line->setFrameShape(QFrame::HLine);
    // A rule across both columns in row 2 separates the debit and credit totals from the
    // difference below.
    grid->addWidget(line, 2, 1, 1, 2);
    total(Label4, "Label4", "Diferença", DBText3, "DBText3", QColor(0x80, 0x00, 0x00), 3);
    grid->setColumnStretch(0, 1);
}
