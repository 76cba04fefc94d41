/*
 * Builds and runs the field search dialog. Open wraps the caller's statement through
 * SearchState::wrappedStatement and opens it in Query through m_search; the user can then narrow
 * the rows by field, operator and text. The panel's field and operator boxes and its case modes
 * come from the base class's helpers. m_search performs each search on Query, and sorting by a
 * column title goes through SearchState::sortByColumn. Enter in the text box, the search button
 * and the Localizar menu all end in B_PesquisaClick, while Enter or a double-click on the grid
 * accepts through B_OK.
 */
#include "framework/search/TF_PesquisaGlobal2.h"

#include "platform/data/Query.h"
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
#include <QRadioButton>
#include <QVBoxLayout>

// The shared instance; null until it is assigned.
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

using platform::ui::connectHandler;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : FieldSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(705, 440);
    setScreenCentered(true);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

void TF_PesquisaGlobal2::buildComponents() {
    const Toolbar bar = buildToolbar("ToolBar1");

    QGridLayout* panelLayout = panelGrid(buildSearchPanel(51));
    buildSearchFields(Panel1, search_rules::operatorCaptionsContendoFirst());
    buildCaseModes(Panel1);
    B_Pesquisa = panelSearchButton(Panel1);
    // The case modes and the search button share the second row, which spans all three columns
    // below the fields that placeFields lays out.
    QHBoxLayout* secondRow = caseModeRow();
    secondRow->addWidget(B_Pesquisa);
    placeFields(panelLayout);
    panelLayout->addLayout(secondRow, 1, 0, 1, 3);
    bar.column->addWidget(Panel1);

    DBGrid1 = buildResultList(bar.column, [this] { DBGrid1DblClick(); });

    // The search panel's menu: Enter on any of its controls searches and moves to the grid.
    Localizar1 = buildMenus({"&Pesquisar", "Localizar1", "&Localizar"}, {this, DBGrid1}, Panel1);

    B_Pesquisa->setOnClick([this] { B_PesquisaClick(); });
    Localizar1->setOnClick([this] { Localizar1Click(); });
    // Key presses reach these handlers after the form's menu shortcuts had their turn.
    m_search.watchSearchText([this](QKeyEvent* event) { Word_SearchKeyDown(event); });
    // Grid key presses are forwarded to DBGrid1KeyDown, so Enter accepts the current row.
    new platform::ui::DispatchingEventFilter(DBGrid1, {QEvent::KeyPress}, [this](QEvent* e) {
        DBGrid1KeyDown(static_cast<QKeyEvent*>(e));
    });
    // Sorting is keyed by the title's field name, which SearchState::sortByColumn applies to
    // Query.
    connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                   [this](int, const QString& fieldName) { DBGrid1TitleClick(fieldName); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    // The statement is opened before the fields are offered, so Query's field names are available
    // when offerFields fills the field box.
    m_search.openStatement(*Query, SearchState::wrappedStatement(SQL));
    const bool wordSearch = Style == pgWordSearch;
    offerSearch(wordSearch, B_Pesquisa);
    // DefaultField and DefaultOperator are passed to offerFields only for pgWordSearch; any other
    // style skips the fields.
    if (wordSearch)
        m_search.offerFields(Query->fieldNames(), DefaultField, DefaultOperator);
    return showAndAccept(ResultField);
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const {
    // Forwards its arguments unchanged to search_rules::predicate.
    return search_rules::predicate(operador, valor);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    // Every search trigger ends here; m_search does the work on Query.
    m_search.search(*Query);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QKeyEvent* event) {
    // Keys other than Enter are ignored here.
    if (isEnter(event))
        B_Pesquisa->performClick();
}

void TF_PesquisaGlobal2::DBGrid1DblClick() {
    B_OK->performClick();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QKeyEvent* event) {
    // Enter on the grid accepts, just like a double-click.
    if (isEnter(event))
        B_OK->performClick();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& fieldName) {
    SearchState::sortByColumn(*Query, fieldName);
}

void TF_PesquisaGlobal2::Pesquisar1Click() {
    B_Pesquisa->performClick();
}

void TF_PesquisaGlobal2::Localizar1Click() {
    // After searching, the focus goes to the grid so a row can be chosen with Enter.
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
