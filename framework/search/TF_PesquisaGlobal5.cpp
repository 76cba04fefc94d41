#include "framework/search/TF_PesquisaGlobal5.h"

#include "framework/shell/FormParts.h"
#include "framework/shell/StatementLayout.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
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

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

using platform::data::DataSet;
using platform::ui::Application;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(540, 438);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::buildComponents() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new platform::ui::ToolbarPanel(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    B_OK = form_parts::addButton(Panel_ToolBar, "B_OK", "&OK", nullptr);
    B_Cancela = form_parts::addButton(Panel_ToolBar, "B_Cancela", "&Cancela", nullptr);
    B_Localiza =
        form_parts::addButton(Panel_ToolBar, "B_Localiza", "&Localizar", "Localiza um registro");
    B_Localiza->setEnabled(false);
    Panel_ToolBar->addStretch();
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->setVerticalSpacing(2);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->addItems(search_rules::operatorCaptions());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* caseModes = new QHBoxLayout();
    caseModes->addWidget(RadioMaiuscula);
    caseModes->addWidget(RadioMinuscula);
    caseModes->addWidget(RadioIdentico);
    caseModes->addStretch();
    panelLayout->addWidget(ComboBox1, 0, 0);
    panelLayout->addWidget(ComboBox2, 0, 1);
    panelLayout->addWidget(Word_Search, 0, 2);
    panelLayout->addLayout(caseModes, 1, 2);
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
    Pesquisar1 = addItem(PopupMenu1, "Pesquisar1", "&Localizar", QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = addItem(PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = addItem(PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    setPopupMenu(DBGrid1, PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addItem(PopupMenu2, "Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    setPopupMenu(Word_Search, PopupMenu2);

    B_OK->setOnClick([this] { B_OKClick(); });
    B_Cancela->setOnClick([this] { B_CancelaClick(); });
    B_Localiza->setOnClick([this] { B_LocalizaClick(); });
    Pesquisar1->setOnClick([this] { Pesquisar1Click(); });
    OK1->setOnClick([this] { OK1Click(); });
    Cancela1->setOnClick([this] { Cancela1Click(); });
    Localizar1->setOnClick([this] { Localizar1Click(); });
    using platform::ui::connectHandler;
    connectHandler(Word_Search, &QLineEdit::textChanged, this,
                   &TF_PesquisaGlobal5::Word_SearchChange);
    // Key presses reach the search text after the form's menu shortcuts had their turn.
    new platform::ui::DispatchingEventFilter(
        Word_Search, {QEvent::KeyPress, QEvent::FocusIn}, [this](QEvent* event) {
            if (event->type() == QEvent::KeyPress) {
                Word_SearchKeyDown(static_cast<QKeyEvent*>(event));
            } else if (m_selectOnEntry) {
                m_selectOnEntry = false;
                Word_Search->selectAll();
            }
        });
    connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this,
                   &TF_PesquisaGlobal5::DBGrid1DblClick);
    connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                   [this](int, const QString& fieldName) { DBGrid1TitleClick(fieldName); });
    Query->afterOpen = [this](DataSet& dataSet) { QueryAfterOpen(dataSet); };
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    Query->close();
    QStringList lines = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"),
                         QString::fromLatin1(statement_layout::kWhereMarker),
                         QString::fromLatin1(statement_layout::kOrderByMarker)};
    // An order field of blanks only names no column: it is treated as none.
    const QString orderField = statement_layout::trimBlanks(OrderField);
    if (!orderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + platform::data::quoteIdentifier(orderField);
    Query->setSql(lines);
    SearchCore::openProtected(*Query);
    m_search.readColumns(*Query);

    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(Query->fieldNames());
        int rowid = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                rowid = i;
        }
        const int selected = DefaultField - 1;
        ComboBox1->setCurrentIndex(selected >= 0 && selected < ComboBox1->count() ? selected : -1);
        if (rowid >= 0) {
            // The preselection counts the ROWID column like the result does; the same field
            // stays selected, and none when the ROWID column itself was named.
            const bool rowidSelected = ComboBox1->currentIndex() == rowid;
            ComboBox1->removeItem(rowid);
            if (rowidSelected)
                ComboBox1->setCurrentIndex(-1);
        }
        const int op = DefaultOperator - 1;
        ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : -1);
        m_wordSearch = true;
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        m_wordSearch = false;
    }

    const int result = showModal();
    if (result != platform::ui::ModalResult::Ok) {
        Query->close();
        return QVariant();
    }
    // A failure here leaves the rows open until the next call closes them.
    const QVariant value = SearchCore::acceptedValue(*Query, ResultField);
    Query->close();
    return value;
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const {
    return search_rules::predicate(operador, valor);
}

void TF_PesquisaGlobal5::B_OKClick() {
    setModalResult(platform::ui::ModalResult::Ok);
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    setModalResult(platform::ui::ModalResult::Cancel);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        WaitCursor wait;
        QStringList lines = Query->sql();
        statement_layout::replaceCondition(
            lines, {m_search.conditionLine(ComboBox1->currentText(), ComboBox2->currentText(),
                                           Word_Search->text(),
                                           SearchCore::caseMode(RadioMaiuscula, RadioMinuscula))});
        Query->setSql(lines);
        SearchCore::openProtected(*Query);
    }
    switch (SearchCore::countMatches(*Query)) {
    case SearchCore::Matches::None:
        return;
    case SearchCore::Matches::Several:
        platform::ui::silentAbort();
    case SearchCore::Matches::One:
        B_OK->performClick();
        return;
    }
}

void TF_PesquisaGlobal5::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QKeyEvent* event) {
    if (SearchCore::isEnter(event))
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OK->performClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& fieldName) {
    WaitCursor wait;
    QStringList lines = Query->sql();
    statement_layout::replaceOrder(
        lines, {QStringLiteral("ORDER BY ") + platform::data::quoteIdentifier(fieldName)});
    Query->setSql(lines);
    SearchCore::openProtected(*Query);
}

void TF_PesquisaGlobal5::QueryAfterOpen(DataSet& dataSet) {
    // The grid lays out its columns after this handler, so a hidden field is a hidden column.
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        if (dataSet.field(i).fieldName().toUpper() == QLatin1String("ROWID"))
            dataSet.field(i).setVisible(false);
    }
}

void TF_PesquisaGlobal5::Pesquisar1Click() {
    B_Localiza->performClick();
}

void TF_PesquisaGlobal5::OK1Click() {
    B_OK->performClick();
}

void TF_PesquisaGlobal5::Cancela1Click() {
    B_Cancela->performClick();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    B_Localiza->performClick();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5::formShow() {
    Form::formShow();
    if (m_wordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
        // The window system may hand the focus over only once the window is active, and the
        // line edit drops its selection on the way; it is selected again when it gets it.
        m_selectOnEntry = true;
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}
