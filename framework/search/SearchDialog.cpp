/*
 * A form that builds the parts of a search dialog into its own members and handles its buttons and
 * menus. The build functions create the toolbar, the search panel, the search text, the result
 * list and the two popup menus under fixed object names. They store these in the dialog's members
 * and connect clicks to the dialog's handlers. offerSearch, showAndAccept and the handlers use
 * those members, so the matching build functions must run first. OK and Cancel set the modal
 * result, and the menu items click the toolbar buttons; showAndAccept shows the form modally and
 * reads one column of the chosen row before closing Query.
 */
#include "framework/search/SearchDialog.h"

#include "framework/shell/FormParts.h"
#include "framework/shell/FrameworkError.h"
#include "framework/shell/Statement.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

SearchDialog::SearchDialog(QWidget* parent)
    : Form(parent) {}

SearchDialog::~SearchDialog() = default;

// --- handlers ---------------------------------------------------------------------------

void SearchDialog::B_OKClick() {
    // Setting the modal result ends the modal run that showAndAccept started with showModal; Ok
    // makes it read the chosen row.
    setModalResult(platform::ui::modal_result::Ok);
}

void SearchDialog::B_CancelaClick() {
    setModalResult(platform::ui::modal_result::Cancel);
}

void SearchDialog::OK1Click() {
    // The button is clicked rather than its handler called, so the menu path behaves the same as a
    // click on B_OK.
    B_OK->performClick();
}

void SearchDialog::Cancela1Click() {
    B_Cancela->performClick();
}

// --- the parts --------------------------------------------------------------------------

SearchDialog::Toolbar SearchDialog::toolbar(QWidget* form, const char* buttonRowName,
                                            Locate locate) {
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // locate stays nullptr unless Locate::Yes adds its button.
    Toolbar bar{column, nullptr, nullptr, nullptr, nullptr};
    if (buttonRowName != nullptr) {
        bar.panel = form_parts::templateToolbar(form);
        // Only the inner button row is renamed; the panel keeps the name templateToolbar gives it.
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
        // The button starts disabled.
        bar.locate->setEnabled(false);
    }
    bar.panel->addStretch();
    column->addWidget(bar.panel);
    return bar;
}

SearchDialog::Toolbar SearchDialog::buildToolbar(const char* buttonRowName, Locate locate) {
    // The parts go into the dialog's members, where OK1Click and Cancela1Click find B_OK and
    // B_Cancela, so those handlers need this to have run.
    const Toolbar bar = toolbar(this, buttonRowName, locate);
    Panel_ToolBar = bar.panel;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    bar.ok->setOnClick([this] { B_OKClick(); });
    bar.cancel->setOnClick([this] { B_CancelaClick(); });
    return bar;
}

QFrame* SearchDialog::buildSearchPanel(int height) {
    // Kept in Panel1 because offerSearch shows and hides it, so offerSearch needs this to have
    // run.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(height);
    return Panel1;
}

QGridLayout* SearchDialog::panelGrid(QFrame* panel) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    return grid;
}

QLineEdit* SearchDialog::buildSearchText(QWidget* parent) {
    Word_Search = new QLineEdit(parent);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    return Word_Search;
}

platform::ui::SpeedButton* SearchDialog::panelSearchButton(QWidget* panel) {
    auto* button = new platform::ui::SpeedButton(QStringLiteral("B_Pesquisa"),
                                                 QStringLiteral("&Pesquisar"), QString(), panel);
    button->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Find));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

platform::ui::DBGrid* SearchDialog::buildResultList(QVBoxLayout* column,
                                                    std::function<void()> doubleClick) {
    // Query and DataSource1 become members that showAndAccept reads; the grid is only returned.
    Query = new platform::data::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QString::fromLatin1(kDatabaseName));
    DataSource1 = new platform::data::DataSource(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    auto* grid = new platform::ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setDataSource(DataSource1);
    // Stretch factor 1 gives the grid all the column height the toolbar and the panel leave.
    column->addWidget(grid, 1);
    platform::ui::connectHandler(grid, &QAbstractItemView::doubleClicked, grid,
                                 std::move(doubleClick));
    return grid;
}

platform::ui::MenuItem* SearchDialog::buildMenus(const MenuWording& wording,
                                                 const QList<QWidget*>& listMenuOwners,
                                                 QWidget* panelMenuOwner) {
    using form_parts::addItem;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 =
        addItem(PopupMenu1, "Pesquisar1", wording.searchCaption, QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = addItem(PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = addItem(PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    // Every owner in listMenuOwners shares the same PopupMenu1 instance.
    for (QWidget* owner : listMenuOwners)
        setPopupMenu(owner, PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The panel menu's item is returned without a handler; the caller connects its own.
    platform::ui::MenuItem* panelSearch = addItem(
        PopupMenu2, wording.panelItemName, wording.panelItemCaption, QKeySequence(Qt::Key_Return));
    setPopupMenu(panelMenuOwner, PopupMenu2);

    // OK1 and Cancela1 forward to the toolbar buttons, so buildToolbar must have run before these
    // items are used.
    Pesquisar1->setOnClick([this] { Pesquisar1Click(); });
    OK1->setOnClick([this] { OK1Click(); });
    Cancela1->setOnClick([this] { Cancela1Click(); });
    return panelSearch;
}

// --- one call ---------------------------------------------------------------------------

void SearchDialog::offerSearch(bool on, QWidget* button) {
    // The button, Panel1 and Pesquisar1 change together, so the menu never offers a search whose
    // panel is hidden.
    button->setVisible(on);
    Panel1->setVisible(on);
    Pesquisar1->setEnabled(on);
}

QVariant SearchDialog::showAndAccept(int resultField, const std::function<void()>& accepted) {
    // Any result other than Ok closes Query and returns a null variant.
    if (showModal() != platform::ui::modal_result::Ok) {
        Query->close();
        return QVariant();
    }
    // A failure here leaves the rows open until the next call closes them.
    const QVariant value = acceptedValue(*Query, resultField);
    // accepted runs while Query is still open on the chosen row.
    if (accepted)
        accepted();
    Query->close();
    return value;
}

QVariant SearchDialog::acceptedValue(platform::data::Query& query, int resultField) {
    // A closed query fails before the column check.
    if (!query.active())
        throw FrameworkError(QStringLiteral("The search has no open result to accept"));
    // resultField counts from 1. With 2 columns, 1 and 2 pass, while 0 or 3 throw with both
    // numbers in the message.
    if (resultField < 1 || resultField > query.fieldCount()) {
        throw FrameworkError(QStringLiteral("Result field %1 is not one of the %2 columns")
                                 .arg(resultField)
                                 .arg(query.fieldCount()));
    }
    // An open result with no row gives a null variant, and so does a null value in that column.
    if (query.isEmpty() || query.field(resultField - 1).isNull())
        return QVariant();
    return query.field(resultField - 1).value();
}

bool SearchDialog::isEnter(const QKeyEvent* event) {
    // Both count: Return on the main keyboard and Enter on the keypad.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
