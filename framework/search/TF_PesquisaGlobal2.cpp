#include "framework/search/TF_PesquisaGlobal2.h"

#include "framework/shell/FormParts.h"
#include "framework/shell/StatementLayout.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/DispatchingEventFilter.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

using platform::ui::connectHandler;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(705, 440);
    setScreenCentered(true);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

void TF_PesquisaGlobal2::buildComponents() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = form_parts::templateToolbar(this);
    B_OK = form_parts::addButton(Panel_ToolBar, "B_OK", "&OK", nullptr);
    B_Cancela = form_parts::addButton(Panel_ToolBar, "B_Cancela", "&Cancela", nullptr);
    Panel_ToolBar->addStretch();
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(51);
    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->setVerticalSpacing(2);
    ComboBox1 = SearchCore::fieldList(Panel1);
    ComboBox2 = SearchCore::operatorList(Panel1, search_rules::operatorCaptionsContendoFirst());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    const SearchCore::CaseModeButtons modes = SearchCore::caseModeButtons(Panel1);
    RadioMaiuscula = modes.upper;
    RadioMinuscula = modes.lower;
    RadioIdentico = modes.identical;
    B_Pesquisa = new platform::ui::SpeedButton(QStringLiteral("B_Pesquisa"),
                                               QStringLiteral("&Pesquisar"), QString(), Panel1);
    B_Pesquisa->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Find));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* secondRow = new QHBoxLayout();
    secondRow->addWidget(RadioMaiuscula);
    secondRow->addWidget(RadioMinuscula);
    secondRow->addWidget(RadioIdentico);
    secondRow->addStretch();
    secondRow->addWidget(B_Pesquisa);
    panelLayout->addWidget(ComboBox1, 0, 0);
    panelLayout->addWidget(ComboBox2, 0, 1);
    panelLayout->addWidget(Word_Search, 0, 2);
    panelLayout->addLayout(secondRow, 1, 0, 1, 3);
    panelLayout->setColumnStretch(2, 1);
    layout->addWidget(Panel1);

    const SearchCore::ResultList list = SearchCore::resultList(this);
    Query = list.query;
    DataSource1 = list.source;
    DBGrid1 = list.grid;
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    using form_parts::addItem;
    Pesquisar1 = addItem(PopupMenu1, "Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = addItem(PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = addItem(PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    setPopupMenu(DBGrid1, PopupMenu1);

    // The search panel's menu: Enter on any of its controls searches and moves to the grid.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addItem(PopupMenu2, "Localizar1", "&Localizar", QKeySequence(Qt::Key_Return));
    setPopupMenu(Panel1, PopupMenu2);

    B_OK->setOnClick([this] { B_OKClick(); });
    B_Cancela->setOnClick([this] { B_CancelaClick(); });
    B_Pesquisa->setOnClick([this] { B_PesquisaClick(); });
    Pesquisar1->setOnClick([this] { Pesquisar1Click(); });
    OK1->setOnClick([this] { OK1Click(); });
    Cancela1->setOnClick([this] { Cancela1Click(); });
    Localizar1->setOnClick([this] { Localizar1Click(); });
    // Key presses reach these handlers after the form's menu shortcuts had their turn.
    new platform::ui::DispatchingEventFilter(Word_Search, {QEvent::KeyPress}, [this](QEvent* e) {
        Word_SearchKeyDown(static_cast<QKeyEvent*>(e));
    });
    new platform::ui::DispatchingEventFilter(DBGrid1, {QEvent::KeyPress}, [this](QEvent* e) {
        DBGrid1KeyDown(static_cast<QKeyEvent*>(e));
    });
    connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this,
                   &TF_PesquisaGlobal2::DBGrid1DblClick);
    connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                   [this](int, const QString& fieldName) { DBGrid1TitleClick(fieldName); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    Query->close();
    Query->setSql(QStringList{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"),
                              QString::fromLatin1(statement_layout::kWhereMarker),
                              QString::fromLatin1(statement_layout::kOrderByMarker)});
    SearchCore::openProtected(*Query);
    m_search.readColumns(*Query);

    const bool wordSearch = Style == pgWordSearch;
    B_Pesquisa->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        ComboBox1->clear();
        ComboBox1->addItems(Query->fieldNames());
        const int field = DefaultField - 1;
        ComboBox1->setCurrentIndex(field >= 0 && field < ComboBox1->count() ? field : -1);
        const int op = DefaultOperator - 1;
        ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : -1);
    }

    if (showModal() != platform::ui::ModalResult::Ok) {
        Query->close();
        return QVariant();
    }
    const QVariant value = SearchCore::acceptedValue(*Query, ResultField);
    Query->close();
    return value;
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const {
    return search_rules::predicate(operador, valor);
}

void TF_PesquisaGlobal2::B_OKClick() {
    setModalResult(platform::ui::ModalResult::Ok);
}

void TF_PesquisaGlobal2::B_CancelaClick() {
    setModalResult(platform::ui::ModalResult::Cancel);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    WaitCursor wait;
    QStringList lines = Query->sql();
    statement_layout::replaceCondition(
        lines, {m_search.conditionLine(ComboBox1->currentText(), ComboBox2->currentText(),
                                       Word_Search->text(),
                                       SearchCore::caseMode(RadioMaiuscula, RadioMinuscula))});
    Query->setSql(lines);
    SearchCore::openProtected(*Query);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QKeyEvent* event) {
    if (SearchCore::isEnter(event))
        B_Pesquisa->performClick();
}

void TF_PesquisaGlobal2::DBGrid1DblClick() {
    B_OK->performClick();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QKeyEvent* event) {
    if (SearchCore::isEnter(event))
        B_OK->performClick();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& fieldName) {
    WaitCursor wait;
    QStringList lines = Query->sql();
    statement_layout::replaceOrder(
        lines, {QStringLiteral("ORDER BY ") + platform::data::quoteIdentifier(fieldName)});
    Query->setSql(lines);
    SearchCore::openProtected(*Query);
}

void TF_PesquisaGlobal2::Pesquisar1Click() {
    B_Pesquisa->performClick();
}

void TF_PesquisaGlobal2::OK1Click() {
    B_OK->performClick();
}

void TF_PesquisaGlobal2::Cancela1Click() {
    B_Cancela->performClick();
}

void TF_PesquisaGlobal2::Localizar1Click() {
    B_Pesquisa->performClick();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::formShow() {
    Form::formShow();
    // The search text takes the focus when the panel is there, without selecting its text;
    // otherwise the first control that can take it, the grid.
    if (Panel1->isVisibleTo(this))
        Word_Search->setFocus(Qt::OtherFocusReason);
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
}
