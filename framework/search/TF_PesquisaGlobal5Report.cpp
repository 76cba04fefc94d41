/*
 * Lets the user pick one row, or tick several rows, out of the statement in parametrosPesquisa.
 * Open reads that request and decides whether the active-flag column is used. It then opens the
 * bare statement through AbreConsulta and binds the nine grid columns and the field list in
 * bindColumns. After the modal show it collects the result in acceptedTexts. formShow resets the
 * situation boxes and runs a first search through B_LocalizaClick, and every later search reopens
 * the bare statement before it adds its condition. The parameters go back to their defaults on
 * cancel (canClose), on any failure (a scope guard in Open) and after an accepted call. In
 * multi-select mode the ticks are edits held in the query's cached updates, made by setTicks and
 * by a double click.
 */
#include "framework/search/TF_PesquisaGlobal5Report.h"

#include "framework/shell/FrameworkError.h"
#include "framework/shell/Statement.h"
#include "framework/shell/StatementLayout.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

using platform::ui::connectHandler;

namespace {

// The number of display columns that buildComponents creates and bindColumns binds; any further
// columns can be searched but are not shown.
constexpr int kDisplayColumns = 9;

// The last entry of `names` whose name in capitals is `upperName`; empty when none.
QString lastNamed(const QStringList& names, const QString& upperName) {
    QString found;
    // An empty name returns at once, so a blank nomeCampoAtivo never matches a column.
    if (upperName.isEmpty())
        return found;
    for (const QString& name : names) {
        // When several names match, the last one wins. For example, {"sel", "Sel"} looked up with
        // "SEL" gives "Sel", the spelling the result itself uses.
        if (name.toUpper() == upperName)
            found = name;
    }
    return found;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : FieldSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(526, 380);
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
    // m_updQuery is freed right after this body runs, while Query, created with this dialog as its
    // parent, lives until the base destructor. Detaching first leaves Query holding no pointer to
    // the freed update object.
    Query->setUpdateObject(nullptr);
}

void TF_PesquisaGlobal5Report::buildComponents() {
    const Toolbar bar = buildToolbar("ToolBar2", Locate::Yes);
    QVBoxLayout* layout = bar.column;
    B_Localiza = bar.locate;

    buildSearchPanel(57);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    Panel5 = new QFrame(Panel1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* firstRow = new QHBoxLayout(Panel5);
    firstRow->setContentsMargins(0, 0, 0, 0);
    buildSearchFields(Panel5, search_rules::operatorCaptions());
    firstRow->addWidget(ComboBox1);
    firstRow->addWidget(ComboBox2);
    firstRow->addWidget(Word_Search, 1);
    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch();
    left->addWidget(Panel5);
    left->addWidget(pnlAtivo);
    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* caseModes = new QVBoxLayout(Panel3);
    caseModes->setContentsMargins(0, 0, 0, 0);
    caseModes->setSpacing(0);
    buildCaseModes(Panel3);
    caseModes->addWidget(RadioMaiuscula);
    caseModes->addWidget(RadioMinuscula);
    caseModes->addWidget(RadioIdentico);
    panelLayout->addLayout(left, 1);
    panelLayout->addWidget(Panel3);
    layout->addWidget(Panel1);

    Query = new platform::data::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QString::fromLatin1(kDatabaseName));
    // With cached updates, the edit and post of a tick stay in the query's cache.
    Query->setCachedUpdates(true);
    m_updQuery = std::make_unique<platform::data::UpdateSql>();
    UPD_Query = m_updQuery.get();
    Query->setUpdateObject(UPD_Query);
    DataSource1 = new platform::data::DataSource(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    cxGrid1 = new QFrame(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new platform::ui::GridTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSource(DataSource1);
    gridLayout->addWidget(cxGrid1DBTableView1);
    grdColunSelecionado = cxGrid1DBTableView1->addColumn(QStringLiteral("grdColunSelecionado"),
                                                         QString(), QString(), 41);
    // The check values "1" and "0" match the SEL values that acceptedTexts and setTicks read and
    // write.
    grdColunSelecionado->setCheckBox(QStringLiteral("1"), QStringLiteral("0"));
    grdColunSelecionado->setEditable(true);
    // i runs from 2 to 10, which gives nine columns named Column2 to Column10, in the order that
    // bindColumns fills.
    for (int i = 2; i <= kDisplayColumns + 1; ++i) {
        platform::ui::GridColumn* c = cxGrid1DBTableView1->addColumn(
            QStringLiteral("cxGrid1DBTableView1Column%1").arg(i), QString(), QString());
        c->setEditable(false);
        c->setHeaderAlignment(Qt::AlignCenter);
        displayColumns << c;
    }
    grdAtivo = cxGrid1DBTableView1->addColumn(QStringLiteral("grdAtivo"), QString(), QString());
    // Stays hidden at all times. The red or black text in CustomDrawCell reads the flag from the
    // query, not from this column.
    grdAtivo->setVisible(false);
    layout->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* ticks = new QHBoxLayout(pnlMultiplasSelecao);
    ticks->setContentsMargins(2, 0, 2, 0);
    const auto tickButton = [this, ticks](const char* name, const char* hint,
                                          platform::ui::Glyph glyph) {
        auto* b = new platform::ui::SpeedButton(QString::fromUtf8(name), QString(),
                                                QString::fromUtf8(hint), pnlMultiplasSelecao);
        b->setIcon(platform::ui::glyphIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        ticks->addWidget(b);
        return b;
    };
    b_SelecionarTodos =
        tickButton("b_SelecionarTodos", "Selecionar Todos", platform::ui::Glyph::Ok);
    b_DesmarcarTodos =
        tickButton("b_DesmarcarTodos", "Desmarcar Todos", platform::ui::Glyph::Cancel);
    b_InverterSelecao =
        tickButton("b_InverterSelecao", "Inverter Seleção", platform::ui::Glyph::Run);
    ticks->addStretch();
    layout->addWidget(pnlMultiplasSelecao);

    Localizar1 = buildMenus({"&Localizar", "Localizar1", "Localizar"}, {this}, Word_Search);

    B_Localiza->setOnClick([this] { B_LocalizaClick(); });
    b_SelecionarTodos->setOnClick([this] { b_SelecionarTodosClick(); });
    b_DesmarcarTodos->setOnClick([this] { b_DesmarcarTodosClick(); });
    b_InverterSelecao->setOnClick([this] { b_InverterSelecaoClick(); });
    Localizar1->setOnClick([this] { Localizar1Click(); });
    // Only a click runs the search: the show sets the boxes from code without one.
    connectHandler(chkAtivos, &QCheckBox::clicked, this,
                   &TF_PesquisaGlobal5Report::chkAtivosClick);
    connectHandler(chkInativos, &QCheckBox::clicked, this,
                   &TF_PesquisaGlobal5Report::chkInativosClick);
    connectHandler(Word_Search, &QLineEdit::textChanged, this,
                   &TF_PesquisaGlobal5Report::Word_SearchChange);
    m_search.watchSearchText([this](QKeyEvent* event) { Word_SearchKeyDown(event); });
    connectHandler(cxGrid1DBTableView1, &platform::ui::GridTableView::cellDoubleClicked, this,
                   &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
    // Called for each cell the grid paints; the handler sets only the colours.
    cxGrid1DBTableView1->setCellStyleHook([this](int row, int column, platform::ui::CellStyle& s) {
        cxGrid1DBTableView1CustomDrawCell(row, column, s);
    });
}

void TF_PesquisaGlobal5Report::resetParameters() {
    // Restores the defaults of TParametrosPesquisa: ResultField 1, DefaultField 2, DefaultOperator
    // 3, no SQL and single mode.
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal5Report::formCreate() {
    Form::formCreate();
    resetParameters();
}

bool TF_PesquisaGlobal5Report::canClose() {
    if (!Form::canClose())
        return false;
    // After OK the parameters are kept, because Open still needs ResultField in acceptedTexts and
    // resets them itself afterwards.
    if (modalResult() != platform::ui::modal_result::Ok)
        resetParameters();
    return true;
}

void TF_PesquisaGlobal5Report::AbreConsulta() {
    Query->close();
    // The statement carries no condition and has both markers, which the search and the situation
    // filter rewrite.
    Query->setSql(QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                              QStringLiteral(") T "),
                              QString::fromLatin1(statement_layout::kWhereMarker),
                              QString::fromLatin1(statement_layout::kOrderByMarker)});
    SearchState::openProtected(*Query);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    // Whatever fails, the next caller finds the defaults, and the failure goes on to the
    // caller's error road.
    auto onFailure = qScopeGuard([this] {
        resetParameters();
        Query->close();
    });
    m_multiSelect = parametrosPesquisa.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(m_multiSelect);
    grdColunSelecionado->setVisible(m_multiSelect);
    // The word is looked for in the statement in any case. For "SELECT ativo_flag ...",
    // nomeCampoAtivo becomes "ATIVO", but lastNamed then finds no column of that name, so the
    // situation panel stays hidden.
    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
        parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
        parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");

    AbreConsulta();
    m_search.readColumns(*Query);
    // The situation filter needs a column of that name in the result: a statement that only
    // mentions the word somewhere gets none.
    m_activeField = lastNamed(Query->fieldNames(), parametrosPesquisa.nomeCampoAtivo);
    pnlAtivo->setVisible(!m_activeField.isEmpty());
    grdAtivo->setFieldName(m_activeField);

    offerSearch(true, B_Localiza);
    // bindColumns relies on m_multiSelect and m_activeField, so both must be set before this call.
    bindColumns();
    // This has to come after bindColumns, which clears and refills ComboBox1. DefaultField
    // therefore counts in the list that remains once the active-flag and SEL columns are removed.
    SearchState::selectNumber(ComboBox1, parametrosPesquisa.DefaultField.toInt());
    SearchState::selectNumber(ComboBox2, parametrosPesquisa.DefaultOperator.toInt());

    // formShow runs while this shows, so the first search has already happened by the time the
    // user sees the rows.
    const int result = showModal();
    if (result != platform::ui::modal_result::Ok) {
        // canClose has reset the parameters.
        onFailure.dismiss();
        Query->close();
        return std::nullopt;
    }
    // May throw. The guard is still armed here, so it then resets the parameters and closes the
    // query.
    const QStringList texts = acceptedTexts();
    onFailure.dismiss();
    resetParameters();
    Query->close();
    return texts;
}

void TF_PesquisaGlobal5Report::bindColumns() {
    const QStringList names = Query->fieldNames();
    // SEL is looked for only in multi-select mode; in single mode the SEL check-box column stays
    // unbound.
    m_selField = m_multiSelect ? lastNamed(names, QStringLiteral("SEL")) : QString();
    if (m_multiSelect && m_selField.isEmpty())
        throw FrameworkError(QStringLiteral("A multi-select search needs a SEL column"));
    grdColunSelecionado->setFieldName(m_selField);
    grdColunSelecionado->setCaption(QString());

    QStringList shown;
    for (const QString& name : names) {
        if (name != m_activeField && name != m_selField)
            shown << name;
    }
    // Nine display columns: further columns are searchable but not shown.
    for (int i = 0; i < kDisplayColumns; ++i) {
        platform::ui::GridColumn* c = displayColumns.at(i);
        // For example, 12 shown names bind the first nine; 4 shown names leave columns five to
        // nine hidden with empty field names.
        const bool bound = i < shown.size();
        c->setFieldName(bound ? shown.at(i) : QString());
        c->setCaption(bound ? shown.at(i) : QString());
        c->setWidth(-1);
        c->setVisible(bound);
    }

    ComboBox1->clear();
    ComboBox1->addItems(names);
    if (!m_activeField.isEmpty())
        ComboBox1->removeItem(int(names.lastIndexOf(m_activeField)));
    // Many columns get the width of their content; few share the grid's width.
    if (ComboBox1->count() > 3) {
        cxGrid1DBTableView1->setColumnAutoWidth(false);
        bestFitColumns();
    } else {
        cxGrid1DBTableView1->setColumnAutoWidth(true);
    }
    if (!m_selField.isEmpty())
        ComboBox1->removeItem(ComboBox1->findText(m_selField, Qt::MatchExactly));
}

void TF_PesquisaGlobal5Report::bestFitColumns() {
    QTableView* table = cxGrid1DBTableView1->tableView();
    for (platform::ui::GridColumn* c : displayColumns) {
        if (!c->isVisible())
            continue;
        const int i = c->index();
        table->resizeColumnToContents(i);
        // The larger of the content width and the header's hint, so the caption is never cut off.
        c->setWidth(qMax(table->columnWidth(i), table->horizontalHeader()->sectionSizeHint(i)));
    }
}

QStringList TF_PesquisaGlobal5Report::acceptedTexts() {
    const int resultField = parametrosPesquisa.ResultField.toInt();
    // In multi-select mode SEL is column 0 and the result counts from 1 after it.
    const int column = m_multiSelect ? resultField : resultField - 1;
    // In multi-select mode ResultField 0 would point at SEL itself, and the last test rejects it.
    if (column < 0 || column >= Query->fieldCount() || (m_multiSelect && resultField < 1)) {
        throw FrameworkError(QStringLiteral("Result field %1 is not one of the %2 columns")
                                 .arg(resultField)
                                 .arg(Query->fieldCount()));
    }
    QStringList texts;
    // An accepted empty result gives an empty list, not nullopt, so the caller can tell it apart
    // from a cancel.
    if (Query->isEmpty())
        return texts;
    if (!m_multiSelect)
        return {Query->field(column).asString()};
    // With one row, its text is returned whether or not it is ticked.
    if (Query->recordCount() == 1) {
        Query->first();
        return {Query->field(column).asString()};
    }
    Query->first();
    while (!Query->eof()) {
        // Only a value of exactly 1 counts as ticked.
        if (Query->fieldByName(m_selField).asInteger() == 1)
            texts << Query->field(column).asString();
        Query->next();
    }
    return texts;
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor) const {
    return search_rules::predicate(operador, valor);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    const bool situation = !m_activeField.isEmpty();
    // With a situation column and neither box ticked, only the message shows; the query is not
    // reopened, and the rows stay as they were.
    if (situation && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        platform::ui::Application::instance()->dialogs().messageBox(
            platform::ui::MessageType::Information,
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
            platform::ui::Button::Ok);
        return;
    }
    // Reopening the bare statement drops the previous condition before the new one is added.
    AbreConsulta();
    QStringList situationFilter;
    if (situation) {
        const QString column = platform::data::quoteIdentifier(m_activeField);
        // Active only gives " AND col = 1 " and inactive only gives " = 0 ". Both ticked adds an
        // empty text, so no situation condition applies.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            situationFilter << QStringLiteral(" AND ") + column + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            situationFilter << QStringLiteral(" AND ") + column + QStringLiteral(" = 0 ");
        else
            situationFilter << QString();
    }
    m_search.searchAndAccept(*Query, B_OK, situationFilter);
}

void TF_PesquisaGlobal5Report::chkAtivosClick() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::setTicks(const std::function<int(int)>& tick) {
    // Does nothing in single mode, before the query opens and on an empty result.
    if (m_selField.isEmpty() || !Query->active() || Query->isEmpty())
        return;
    const int current = Query->recNo();
    // Controls are disabled so the grid is not repainted for each row. The guard moves back to the
    // starting row and enables the controls again, even when a post throws.
    Query->disableControls();
    auto restore = qScopeGuard([this, current] {
        Query->moveTo(current);
        Query->enableControls();
    });
    platform::data::Field& sel = Query->fieldByName(m_selField);
    for (Query->first(); !Query->eof(); Query->next()) {
        // Each row is edited and posted on its own, and the change stays in the update cache.
        Query->edit();
        sel.setValue(tick(int(sel.asInteger())));
        Query->post();
    }
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    setTicks([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    setTicks([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    // Any nonzero value becomes 0 and zero becomes 1; for example, 2 gives 0.
    setTicks([](int sel) { return sel != 0 ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    // In multi-select mode the double-clicked row is ticked first, so OK then returns it together
    // with any other ticked rows.
    if (m_multiSelect && !m_selField.isEmpty() && Query->active() && !Query->isEmpty()) {
        Query->edit();
        Query->fieldByName(m_selField).setValue(1);
        Query->post();
    }
    B_OK->performClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row, int column,
                                                                 platform::ui::CellStyle& style) {
    Q_UNUSED(column);
    // The focused row always gets the fixed highlight, whatever its active flag.
    if (row == cxGrid1DBTableView1->focusedRow()) {
        style.background = QColor(10, 36, 106);
        style.foreground = Qt::white;
        return;
    }
    bool active = true;
    if (!m_activeField.isEmpty()) {
        if (platform::data::Field* f = Query->findField(m_activeField))
            active = Query->displayTextAt(row, f->index()) == QLatin1String("1");
    }
    style.foreground = active ? QColor(Qt::black) : QColor(Qt::red);
}

void TF_PesquisaGlobal5Report::Word_SearchChange() {
    // Enables the search button only while there is search text.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(QKeyEvent* event) {
    // Enter in the search text runs the search through the button.
    if (isEnter(event))
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::Pesquisar1Click() {
    B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click() {
    B_Localiza->performClick();
    // Focus goes to the grid's table after the search, so the keyboard works on the rows.
    cxGrid1DBTableView1->tableView()->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5Report::formShow() {
    Form::formShow();
    m_search.focusSearchText();
    // Setting the boxes in code sends no clicked signal, so only the explicit call below searches.
    // That first search shows the active rows.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    B_LocalizaClick();
}
