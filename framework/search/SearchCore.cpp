/*
 * Builds the controls the search dialogs share and runs their queries. The building functions
 * create widgets under fixed object names and keep the search controls in m_fields and the
 * case-mode buttons in m_modes, which conditionLine, search and the focus handling read later, so
 * they must run first. openStatement closes the query, gives it a statement and opens it, then
 * refills m_columnTypes, which decides how a typed value is compared. search and sortByColumn
 * rewrite the query's current statement lines through reopenRewritten and reopen it under a
 * savepoint. showAndAccept runs the form modally and reads the chosen column before it closes the
 * query.
 */
#include "framework/search/SearchCore.h"

#include "framework/shell/FormParts.h"
#include "framework/shell/FrameworkError.h"
#include "framework/shell/Statement.h"
#include "framework/shell/StatementLayout.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/data/SqlText.h"
#include "platform/ui/Abort.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/DispatchingEventFilter.h"
#include "platform/ui/Form.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The operator list: a drop-down list without typing, named ComboBox2.
QComboBox* operatorList(QWidget* parent, const QStringList& captions) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("ComboBox2"));
    list->setEditable(false);
    list->addItems(captions);
    return list;
}

// The field list: a drop-down list without typing, named ComboBox1.
QComboBox* fieldList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("ComboBox1"));
    list->setEditable(false);
    // Keeps room for at least 14 characters, whatever names offerFields loads later.
    list->setMinimumContentsLength(14);
    return list;
}

// The mode of the three case-mode buttons (the identical mode when neither of the first two
// is checked).
search_rules::CaseMode caseMode(const QRadioButton* upper, const QRadioButton* lower) {
    if (upper->isChecked())
        return search_rules::CaseMode::Upper;
    if (lower->isChecked())
        return search_rules::CaseMode::Lower;
    return search_rules::CaseMode::Identical;
}

enum class Matches { None, One, Several };

// How many rows the open result holds, counted up to the second row only; the cursor is left
// on the first row.
Matches countMatches(platform::data::DataSet& rows) {
    // An empty result returns before the cursor moves, so first and next never run on no rows.
    if (rows.isEmpty())
        return Matches::None;
    // Steps to the second row: if next hits eof, there is exactly one row. For example, a one-row
    // result gives eof true and so One. The last first puts the cursor back on row one, which the
    // OK click then reads.
    rows.first();
    rows.next();
    const bool several = !rows.eof();
    rows.first();
    return several ? Matches::Several : Matches::One;
}

} // namespace

// --- the parts --------------------------------------------------------------------------

SearchCore::Toolbar SearchCore::toolbar(QWidget* form, const char* buttonRowName, Locate locate) {
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // locate stays nullptr unless Locate::Yes adds its button below.
    Toolbar bar{column, nullptr, nullptr, nullptr, nullptr};
    if (buttonRowName != nullptr) {
        // Only the inner button row gets the given name; the panel keeps the name templateToolbar
        // gives it.
        bar.panel = form_parts::templateToolbar(form);
        bar.panel->toolBar()->setObjectName(QString::fromLatin1(buttonRowName));
    } else {
        bar.panel = new platform::ui::ToolbarPanel(form);
        bar.panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    }
    bar.ok = form_parts::addButton(bar.panel, "B_OK", "&OK", nullptr);
    bar.cancel = form_parts::addButton(bar.panel, "B_Cancela", "&Cancela", nullptr);
    if (locate == Locate::Yes) {
        bar.locate =
            form_parts::addButton(bar.panel, "B_Localiza", "&Localizar", "Localiza um registro");
        // The button starts disabled; the dialog enables it.
        bar.locate->setEnabled(false);
    }
    // The stretch after the buttons keeps them packed together at the start of the row.
    bar.panel->addStretch();
    column->addWidget(bar.panel);
    return bar;
}

QFrame* SearchCore::searchPanel(QWidget* parent, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(height);
    return panel;
}

QGridLayout* SearchCore::panelGrid(QFrame* panel) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    return grid;
}

QLineEdit* SearchCore::searchText(QWidget* parent) {
    auto* text = new QLineEdit(parent);
    text->setObjectName(QStringLiteral("Word_Search"));
    return text;
}

platform::ui::SpeedButton* SearchCore::panelSearchButton(QWidget* panel) {
    auto* button = new platform::ui::SpeedButton(QStringLiteral("B_Pesquisa"),
                                                 QStringLiteral("&Pesquisar"), QString(), panel);
    button->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Find));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

SearchCore::SearchFields SearchCore::searchFields(QWidget* parent,
                                                  const QStringList& operatorCaptions) {
    // The three controls are remembered in m_fields. conditionLine, search, watchSearchText and
    // focusSearchText read them, so this must run before any of those.
    m_fields.fields = fieldList(parent);
    m_fields.operators = operatorList(parent, operatorCaptions);
    m_fields.text = searchText(parent);
    return m_fields;
}

void SearchCore::placeFields(QGridLayout* grid, const SearchFields& fields) {
    grid->addWidget(fields.fields, 0, 0);
    grid->addWidget(fields.operators, 0, 1);
    grid->addWidget(fields.text, 0, 2);
    // Only column 2 stretches, so the search text takes all the width the two lists leave.
    grid->setColumnStretch(2, 1);
}

SearchCore::CaseModeButtons SearchCore::caseModeButtons(QWidget* parent) {
    // Kept in m_modes so that caseMode can read the first two buttons at search time; the
    // identical button only counts when neither of them is checked.
    m_modes = {new QRadioButton(QStringLiteral("&Maiúsculas"), parent),
               new QRadioButton(QStringLiteral("Mi&núsculas"), parent),
               new QRadioButton(QStringLiteral("&Idêntico"), parent)};
    m_modes.upper->setObjectName(QStringLiteral("RadioMaiuscula"));
    m_modes.lower->setObjectName(QStringLiteral("RadioMinuscula"));
    m_modes.identical->setObjectName(QStringLiteral("RadioIdentico"));
    m_modes.upper->setChecked(true);
    return m_modes;
}

QHBoxLayout* SearchCore::caseModeRow(const CaseModeButtons& modes) {
    auto* row = new QHBoxLayout();
    row->addWidget(modes.upper);
    row->addWidget(modes.lower);
    row->addWidget(modes.identical);
    row->addStretch();
    return row;
}

SearchCore::ResultList SearchCore::resultList(QWidget* parent) {
    auto* query = new platform::data::Query(parent);
    query->setObjectName(QStringLiteral("Query"));
    query->setDatabaseName(QString::fromLatin1(kDatabaseName));
    auto* source = new platform::data::DataSource(query, parent);
    source->setObjectName(QStringLiteral("DataSource1"));
    auto* grid = new platform::ui::DBGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // Read-only: the grid only shows rows and lets the user pick one.
    grid->setReadOnly(true);
    grid->setDataSource(source);
    return {query, source, grid};
}

void SearchCore::placeList(platform::ui::DBGrid* grid, QVBoxLayout* column,
                           std::function<void()> doubleClick) {
    // Stretch factor 1 gives the grid all the column height the toolbar and the panel leave.
    column->addWidget(grid, 1);
    platform::ui::connectHandler(grid, &QAbstractItemView::doubleClicked, grid,
                                 std::move(doubleClick));
}

SearchCore::Menus SearchCore::popupMenus(platform::ui::Form* form, const MenuWording& wording,
                                         const QList<QWidget*>& listMenuOwners,
                                         QWidget* panelMenuOwner) {
    using form_parts::addItem;
    Menus menus{};
    menus.list = new QMenu(form);
    menus.list->setObjectName(QStringLiteral("PopupMenu1"));
    menus.search =
        addItem(menus.list, "Pesquisar1", wording.searchCaption, QKeySequence(Qt::Key_F3));
    menus.separator = menus.list->addSeparator();
    menus.separator->setObjectName(QStringLiteral("N1"));
    menus.ok = addItem(menus.list, "OK1", "OK", QKeySequence(Qt::Key_Return));
    menus.cancel = addItem(menus.list, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    // Every owner in listMenuOwners shares the same PopupMenu1 instance.
    for (QWidget* owner : listMenuOwners)
        form->setPopupMenu(owner, menus.list);

    menus.panel = new QMenu(form);
    menus.panel->setObjectName(QStringLiteral("PopupMenu2"));
    menus.panelSearch = addItem(menus.panel, wording.panelItemName, wording.panelItemCaption,
                                QKeySequence(Qt::Key_Return));
    form->setPopupMenu(panelMenuOwner, menus.panel);
    return menus;
}

void SearchCore::watchSearchText(std::function<void(QKeyEvent*)> keyDown) {
    // The pointer is taken now, so searchFields must have run before this call.
    QLineEdit* text = m_fields.text;
    new platform::ui::DispatchingEventFilter(
        text, {QEvent::KeyPress, QEvent::FocusIn},
        [this, text, keyDown = std::move(keyDown)](QEvent* event) {
            if (event->type() == QEvent::KeyPress) {
                keyDown(static_cast<QKeyEvent*>(event));
            } else if (m_selectOnEntry) {
                m_selectOnEntry = false;
                text->selectAll();
            }
        });
}

void SearchCore::focusSearchText() {
    m_fields.text->setFocus(Qt::OtherFocusReason);
    m_fields.text->selectAll();
    // The window system may hand the focus over only once the window is active, and the line
    // edit drops its selection on the way; it is selected again when it gets it.
    m_selectOnEntry = true;
}

// --- one call ---------------------------------------------------------------------------

QStringList SearchCore::wrappedStatement(const QString& sql) {
    // Wraps the caller's statement as the derived table T, so a condition and a sort on its column
    // names apply whatever the inner query holds. The two marker lines are where replaceCondition
    // and replaceOrder later put their lines. For example, "select a, b from x" gives five lines:
    // the opening, the sql, ") T" and the two markers.
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") T"),
            QString::fromLatin1(statement_layout::kWhereMarker),
            QString::fromLatin1(statement_layout::kOrderByMarker)};
}

void SearchCore::openStatement(platform::data::Query& query, const QStringList& statement) {
    // Closing first lets setSql replace the statement of a query still open from an earlier call.
    query.close();
    query.setSql(statement);
    openProtected(query);
    // The column kinds come from the fields of the result just opened.
    readColumns(query);
}

void SearchCore::offerFields(const QStringList& names, int defaultField, int defaultOperator) {
    // The list is cleared first, so repeated calls do not append duplicate names.
    m_fields.fields->clear();
    m_fields.fields->addItems(names);
    selectNumber(m_fields.fields, defaultField);
    selectNumber(m_fields.operators, defaultOperator);
}

void SearchCore::selectNumber(QComboBox* list, int number) {
    // Numbers count from 1, so number 1 selects index 0. Zero, negative numbers and numbers past
    // the count select nothing (-1). For example, with 3 entries, number 4 gives index 3 and so
    // -1.
    const int index = number - 1;
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void SearchCore::offerSearch(bool on, QWidget* panel, QWidget* button, QAction* item) {
    button->setVisible(on);
    panel->setVisible(on);
    item->setEnabled(on);
}

QVariant SearchCore::showAndAccept(platform::ui::Form& form, platform::data::Query& query,
                                   int resultField, const std::function<void()>& accepted) {
    // Any result other than Ok, such as cancel, closes the rows and returns a null variant.
    if (form.showModal() != platform::ui::modal_result::Ok) {
        query.close();
        return QVariant();
    }
    // A failure here leaves the rows open until the next call closes them.
    const QVariant value = acceptedValue(query, resultField);
    // accepted runs while the query is still open, so it can read other columns of the chosen row.
    if (accepted)
        accepted();
    query.close();
    return value;
}

void SearchCore::readColumns(const platform::data::DataSet& result) {
    // Cleared first so that names from an earlier statement do not linger; a later lookup of such
    // a name falls back to String in columnType.
    m_columnTypes.clear();
    for (int i = 0; i < result.fieldCount(); ++i)
        m_columnTypes.insert(result.field(i).fieldName(), result.field(i).type());
}

platform::data::FieldType SearchCore::columnType(const QString& fieldName) const {
    return m_columnTypes.value(fieldName, platform::data::FieldType::String);
}

// --- search and sort --------------------------------------------------------------------

QString SearchCore::conditionLine() const {
    const QString fieldName = m_fields.fields->currentText();
    // The text-type flag comes from the column kinds of the last open; a field missing from them
    // counts as text.
    return search_rules::conditionLine(
        fieldName, m_fields.operators->currentText(), m_fields.text->text(),
        caseMode(m_modes.upper, m_modes.lower), search_rules::isTextType(columnType(fieldName)));
}

void SearchCore::search(platform::data::Query& query, const QStringList& extraLines) {
    const QString fieldName = m_fields.fields->currentText();
    // The comparison the server would refuse is not sent; a condition that holds for no row
    // is, so the grid shows its titles over no rows, as after any search that finds nothing.
    const bool nothing = search_rules::matchesNothing(
        m_fields.operators->currentText(), m_fields.text->text(),
        caseMode(m_modes.upper, m_modes.lower), columnType(fieldName));
    // extraLines are appended at the very end of the statement, after every existing line, the
    // sort part included.
    reopenRewritten(query, [&](QStringList& lines) {
        statement_layout::replaceCondition(
            lines, {nothing ? search_rules::noRowConditionLine() : conditionLine()});
        lines << extraLines;
    });
}

void SearchCore::searchAndAccept(platform::data::Query& query, platform::ui::SpeedButton* ok,
                                 const QStringList& extraLines) {
    search(query, extraLines);
    // countMatches leaves the cursor on the first row, the row the OK click accepts.
    switch (countMatches(query)) {
    // No row: the grid shows its titles only and the dialog stays open for another search.
    case Matches::None:
        return;
    case Matches::Several:
        // Several rows: the user picks one in the grid, and the header has the starting action
        // stop here silently.
        platform::ui::silentAbort();
    case Matches::One:
        // Exactly one row: clicking OK accepts it as if the user had chosen it.
        ok->performClick();
        return;
    }
}

QString SearchCore::sortLine(const QString& fieldName) {
    // No direction is written, so the sort is ascending; the name is quoted by quoteIdentifier.
    return QStringLiteral("ORDER BY ") + platform::data::quoteIdentifier(fieldName);
}

void SearchCore::sortByColumn(platform::data::Query& query, const QString& fieldName) {
    reopenRewritten(query, [&](QStringList& lines) {
        // Only the sort part is replaced; the condition of the last search stays.
        statement_layout::replaceOrder(lines, {sortLine(fieldName)});
    });
}

void SearchCore::reopenRewritten(platform::data::Query& query,
                                 const std::function<void(QStringList&)>& rewrite) {
    // The wait cursor lasts for the whole scope, through the rewrite and the open.
    WaitCursor wait;
    // Starts from the query's current lines, so earlier rewrites of the condition or the sort
    // carry over.
    QStringList lines = query.sql();
    rewrite(lines);
    query.setSql(lines);
    openProtected(query);
}

void SearchCore::openProtected(platform::data::Query& query) {
    // The open is passed as a callable so that runUnderSavepoint can run it inside a savepoint on
    // the query's database.
    platform::data::runUnderSavepoint(query.database(), [&] { query.open(); });
}

QVariant SearchCore::acceptedValue(platform::data::Query& query, int resultField) {
    if (!query.active())
        throw FrameworkError(QStringLiteral("The search has no open result to accept"));
    // resultField counts from 1. With 3 columns, 1 to 3 pass, while 0 or 4 throw with both numbers
    // in the message.
    if (resultField < 1 || resultField > query.fieldCount()) {
        throw FrameworkError(QStringLiteral("Result field %1 is not one of the %2 columns")
                                 .arg(resultField)
                                 .arg(query.fieldCount()));
    }
    // An open result with no row gives null, and so does a null column value; otherwise the
    // current row's value is returned.
    if (query.isEmpty() || query.field(resultField - 1).isNull())
        return QVariant();
    return query.field(resultField - 1).value();
}

bool SearchCore::isEnter(const QKeyEvent* event) {
    // Both count: Return on the main keyboard and Enter on the keypad.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
