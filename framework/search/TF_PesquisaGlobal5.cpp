/*
 * Shows a caller's statement in a grid and returns one column of the row the user accepts. Open
 * wraps the statement, appends a sort line when an order field is given, and opens it. In
 * word-search mode it then fills the field list and takes ROWID out of it. QueryAfterOpen hides
 * the ROWID column on every open, and formShow uses the mode Open stored to choose where focus
 * goes. Enter in the search text, the menu item and the locate button all end in B_LocalizaClick,
 * while a double click in the grid goes through the OK button.
 */
#include "framework/search/TF_PesquisaGlobal5.h"

#include "framework/shell/StatementLayout.h"
#include "platform/data/Query.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

using platform::data::DataSet;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : FieldSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(540, 438);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::buildComponents() {
    const Toolbar bar = buildToolbar(nullptr, Locate::Yes);
    B_Localiza = bar.locate;

    QGridLayout* panelLayout = panelGrid(buildSearchPanel(54));
    buildSearchFields(Panel1, search_rules::operatorCaptions());
    buildCaseModes(Panel1);
    placeFields(panelLayout);
    panelLayout->addLayout(caseModeRow(), 1, 2);
    bar.column->addWidget(Panel1);

    // A double click goes through the OK button, so it accepts the current row exactly as OK does.
    DBGrid1 = buildResultList(bar.column, [this] { DBGrid1DblClick(); });

    Localizar1 =
        buildMenus({"&Localizar", "Localizar1", "Localizar"}, {this, DBGrid1}, Word_Search);

    B_Localiza->setOnClick([this] { B_LocalizaClick(); });
    Localizar1->setOnClick([this] { Localizar1Click(); });
    using platform::ui::connectHandler;
    connectHandler(Word_Search, &QLineEdit::textChanged, this,
                   &TF_PesquisaGlobal5::Word_SearchChange);
    // Enter pressed in the search text reaches Word_SearchKeyDown through this watcher and starts
    // the search.
    m_search.watchSearchText([this](QKeyEvent* event) { Word_SearchKeyDown(event); });
    connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                   [this](int, const QString& fieldName) { DBGrid1TitleClick(fieldName); });
    // afterOpen runs on every open, including the reopen done by a search or a title sort, so
    // ROWID is hidden again each time.
    Query->afterOpen = [this](DataSet& dataSet) { QueryAfterOpen(dataSet); };
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    QStringList lines = SearchState::wrappedStatement(SQL);
    // An order field of blanks only names no column: it is treated as none.
    const QString orderField = statement_layout::trimBlanks(OrderField);
    // For example, an OrderField of "   " trims to empty, so no sort line is added and the rows
    // keep the statement's own order.
    if (!orderField.isEmpty())
        lines << SearchState::sortLine(orderField);
    m_search.openStatement(*Query, lines);

    // Stored here because formShow reads it later to choose which control gets focus.
    m_wordSearch = Style == pgWordSearch;
    offerSearch(m_wordSearch, B_Localiza);
    if (m_wordSearch) {
        m_search.offerFields(Query->fieldNames(), DefaultField, DefaultOperator);
        // This must run after offerFields so that DefaultField counts ROWID like the result does.
        // With CODIGO, ROWID, NOME, a DefaultField of 3 picks NOME, and NOME stays selected after
        // ROWID is removed.
        unlistRowid();
    }
    return showAndAccept(ResultField);
}

void TF_PesquisaGlobal5::unlistRowid() {
    int rowid = -1;
    for (int i = 0; i < ComboBox1->count(); ++i) {
        // When several items match, the loop keeps the last one, and only that one is removed.
        if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
            rowid = i;
    }
    if (rowid < 0)
        return;
    // The preselection counts the ROWID column like the result does; the same field stays
    // selected, and none when the ROWID column itself was named.
    const bool rowidSelected = ComboBox1->currentIndex() == rowid;
    ComboBox1->removeItem(rowid);
    if (rowidSelected)
        ComboBox1->setCurrentIndex(-1);
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const {
    return search_rules::predicate(operador, valor);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    m_search.searchAndAccept(*Query, B_OK);
}

void TF_PesquisaGlobal5::Word_SearchChange() {
    // An empty search text disables the search button, so Enter and the menu then start nothing.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QKeyEvent* event) {
    if (isEnter(event))
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OK->performClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& fieldName) {
    SearchState::sortByColumn(*Query, fieldName);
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

void TF_PesquisaGlobal5::Localizar1Click() {
    B_Localiza->performClick();
    // Focus moves to the grid after the search, so the arrow keys and Enter work on the rows at
    // once.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5::formShow() {
    Form::formShow();
    if (m_wordSearch)
        m_search.focusSearchText();
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
}
