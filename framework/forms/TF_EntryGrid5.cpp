/*
 * Runs the browse screen that the record editors serve: a toolbar and popup menu over a client
 * area, the query MainTable that the screen's grid shows, and a memory dataset that keeps the
 * filter criteria between filterings. MainTable holds changes in its cache until they are written
 * through UPD_MainTable. Its after-open, after-post and after-delete handlers all call
 * Ativa_Desativa_Botoes, so the commands follow the user's rights and whether rows exist. FormShow
 * must run before the screen is used: it reads the rights, then opens MainTable. Title clicks
 * rewrite the query's statement to sort it and reopen it under a savepoint.
 */
#include "framework/forms/TF_EntryGrid5.h"

#include "framework/forms/CopiaCriterios.h"
#include "framework/listing/TF_Listagem5.h"
#include "framework/search/TF_FiltroGlobal2.h"
#include "framework/shell/FormParts.h"
#include "framework/shell/FrameworkError.h"
#include "framework/shell/Statement.h"
#include "framework/shell/StatementLayout.h"
#include "framework/shell/TDataModule_Library.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/BandedGridTableView.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterKeyTarget.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::Query;
using platform::ui::Button;
using platform::ui::Glyph;
using platform::ui::MessageType;

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowTitle(QStringLiteral("EntryGrid5"));
    setClientSize(619, 323);
    setScreenCentered(true);
    buildComponents();
    buildTranslation();
}

TF_EntryGrid5::~TF_EntryGrid5() {
    // The query outlives this part of the form (children go last); it must not keep a
    // pointer to the update object freed here.
    MainTable->setUpdateObject(nullptr);
}

void TF_EntryGrid5::buildComponents() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The toolbar sits in its own panel with a fixed minimum height of 41, above the client area.
    Template_Panel1 = new QWidget(this);
    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    Template_Panel1->setMinimumHeight(41);
    auto* outer = new QVBoxLayout(Template_Panel1);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel_ToolBar = form_parts::templateToolbar(Template_Panel1);
    outer->addWidget(Panel_ToolBar);
    Panel_TopToolBar = Panel_ToolBar->topStrip();
    Bevel_Panel = Panel_ToolBar->bevel();
    ToolBar1 = Panel_ToolBar->toolBar();
    column->addWidget(Template_Panel1);

    auto* bar = Panel_ToolBar;
    using form_parts::addButton;
    Template_Separator1 = bar->addSeparator(QStringLiteral("Template_Separator1"));
    B_Novo = addButton(bar, "B_Novo", "&Novo", "Cria um novo registro", Glyph::New);
    B_Altera = addButton(bar, "B_Altera", "&Altera", "Altera o registro corrente", Glyph::Edit);
    B_Exclui = addButton(bar, "B_Exclui", "&Exclui", "Exclui o registro corrente", Glyph::Delete);
    Template_Separator2 = bar->addDivider(QStringLiteral("Template_Separator2"));
    B_Localiza = addButton(bar, "B_Localiza", "&Localiza", "Localiza um registro", Glyph::Find);
    B_Pesquisa_Principal =
        addButton(bar, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro", Glyph::Find);
    // Created hidden; Ativa_Desativa_Botoes never sets its state, so it stays as the screen leaves
    // it, like B_Localiza and B_Filtro.
    B_Pesquisa_Principal->setVisible(false);
    B_Filtro = addButton(bar, "B_Filtro", "&Filtro", "Filtra os dados", Glyph::Filter);
    B_Print =
        addButton(bar, "B_Print", "&Imprime", "Imprime relatório de conferência", Glyph::Print);
    Template_Separator3 = bar->addDivider(QStringLiteral("Template_Separator3"));
    B_Sair = addButton(bar, "B_Sair", "&Sair", "Fechar a janela", Glyph::Exit);
    bar->addStretch();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    using form_parts::addItem;
    Novo1 = addItem(PopupMenu1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Altera1 = addItem(PopupMenu1, "Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = addItem(PopupMenu1, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Filtro1 = addItem(PopupMenu1, "Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = addItem(PopupMenu1, "Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = addItem(PopupMenu1, "Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4));
    setPopupMenu(PopupMenu1);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    m_client = new QVBoxLayout(client);
    m_client->setContentsMargins(0, 0, 0, 0);
    m_client->setSpacing(0);
    // Stretch factor 1 gives the client area all the height the toolbar panel does not take.
    column->addWidget(client, 1);

    // Cached updates keep posts and deletes in the query until applyUpdates writes them through
    // the update object, as TF_DetailGrid5::writeChange does inside its transaction.
    MainTable = formQuery(this, "MainTable");
    MainTable->setCachedUpdates(true);
    // The unique_ptr owns the update object; UPD_MainTable is only a plain alias of it, and the
    // destructor detaches it from the query before it is freed.
    m_updMainTable = std::make_unique<platform::data::UpdateSql>();
    UPD_MainTable = m_updMainTable.get();
    MainTable->setUpdateObject(UPD_MainTable);
    DS_MainTable = new platform::data::DataSource(MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    // All three handlers lead to Ativa_Desativa_Botoes, so opening, posting or deleting a row
    // re-evaluates the commands.
    MainTable->afterOpen = [this](DataSet& d) { MainTableAfterOpen(d); };
    MainTable->afterPost = [this](DataSet& d) { MainTableAfterPost(d); };
    MainTable->afterDelete = [this](DataSet& d) { MainTableAfterDelete(d); };

    // Its fields come from TF_FiltroGlobal2::defineCriteriaFields, so CopiaCriterios can copy rows
    // between it and the filter dialog's own criteria dataset.
    Q_Criterio_Filtro2 = new platform::data::MemoryDataSet(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    TF_FiltroGlobal2::defineCriteriaFields(*Q_Criterio_Filtro2);
    Q_Criterio_Filtro2->setCachedUpdates(true);
    m_updCriterio = std::make_unique<platform::data::UpdateSql>();
    Upd_Criterio = m_updCriterio.get();
    // Each statement of Upd_Criterio holds only an SQL comment: the criteria are kept in memory.
    for (QStringList* s :
         {&Upd_Criterio->insertSql(), &Upd_Criterio->modifySql(), &Upd_Criterio->deleteSql()})
        *s << QStringLiteral("/* criteria stay in memory */");

    // Each menu item below goes through performClick on its button, so the item and its shortcut
    // run the same handler as the button.
    B_Altera->setOnClick([this] { B_AlteraClick(B_Altera); });
    B_Exclui->setOnClick([this] { B_ExcluiClick(B_Exclui); });
    B_Localiza->setOnClick([this] { B_LocalizaClick(B_Localiza); });
    B_Filtro->setOnClick([this] { B_FiltroClick(B_Filtro); });
    B_Print->setOnClick([this] { B_PrintClick(B_Print); });
    B_Sair->setOnClick([this] { B_SairClick(B_Sair); });
    Novo1->setOnClick([this] { Novo1Click(Novo1); });
    Altera1->setOnClick([this] { Altera1Click(Altera1); });
    Exclui1->setOnClick([this] { Exclui1Click(Exclui1); });
    Filtro1->setOnClick([this] { Filtro1Click(Filtro1); });
    Imprime1->setOnClick([this] { Imprime1Click(Imprime1); });
    Sair1->setOnClick([this] { Sair1Click(Sair1); });
}

// Each add names a control, the property "text" and its captions in Portuguese, Spanish and
// English; a button and its menu item share one entry through the loops.
void TF_EntryGrid5::buildTranslation() {
    auto* t = new platform::ui::FormTranslation(this);
    t->setObjectName(QStringLiteral("siLang_F_EntryGrid5"));
    siLang_F_EntryGrid5 = t;
    const char* text = "text";
    for (const char* name : {"B_Novo", "Novo1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Novo"), QStringLiteral("&Nuevo"),
               QStringLiteral("&New"));
    for (const char* name : {"B_Altera", "Altera1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Altera"), QStringLiteral("&Edita"),
               QStringLiteral("&Edit"));
    for (const char* name : {"B_Exclui", "Exclui1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Exclui"), QStringLiteral("&Borra"),
               QStringLiteral("&Delete"));
    t->add(QStringLiteral("B_Localiza"), text, QStringLiteral("&Localiza"),
           QStringLiteral("En&contra"), QStringLiteral("&Find"));
    for (const char* name : {"B_Filtro", "Filtro1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Filtro"), QStringLiteral("&Filtro"),
               QStringLiteral("&Filter"));
    for (const char* name : {"B_Print", "Imprime1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Imprime"),
               QStringLiteral("&Imprime"), QStringLiteral("&Print"));
    for (const char* name : {"B_Sair", "Sair1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Sair"), QStringLiteral("&Salir"),
               QStringLiteral("E&xit"));
    t->add(QStringLiteral("B_Pesquisa_Principal"), text, QStringLiteral("&Pesquisa"));
    // Put before the window title to make the title of the printed listing in B_PrintClick.
    t->addString(QStringLiteral("IDS_0"), QStringLiteral("Listagem "), QStringLiteral("Listado"),
                 QStringLiteral("Report"));

    t->addMessageTitle(MessageType::Confirmation, QStringLiteral("Confirmação"), {},
                       QStringLiteral("Confirm"));
    t->addMessageTitle(MessageType::Warning, QStringLiteral("Advertência"), {},
                       QStringLiteral("Warning"));
    t->addMessageTitle(MessageType::Error, QStringLiteral("Erro"), QStringLiteral("Error"),
                       QStringLiteral("Error"));
    t->addMessageTitle(MessageType::Information, QStringLiteral("Informação"),
                       QStringLiteral("Informacíon"), QStringLiteral("Information"));
    t->addButtonCaption(Button::Yes, QStringLiteral("&Sim"), QStringLiteral("&Si"),
                        QStringLiteral("&Yes"));
    t->addButtonCaption(Button::No, QStringLiteral("&Não"), QStringLiteral("&No"),
                        QStringLiteral("&No"));
    t->addButtonCaption(Button::Cancel, QStringLiteral("Cancela"), QStringLiteral("Cancela"),
                        QStringLiteral("Cancel"));
    t->addButtonCaption(Button::Ok, QStringLiteral("OK"), QStringLiteral("OK"),
                        QStringLiteral("OK"));
    // An empty text, as the Spanish one here, keeps the first language's words.
    t->addButtonCaption(Button::Abort, QStringLiteral("&Aborta"), {}, QStringLiteral("&Abort"));
    const std::pair<Button, const char*> rest[] = {
        {Button::All, "&All"},           {Button::Help, "&Help"},
        {Button::Ignore, "&Ignore"},     {Button::Retry, "&Retry"},
        {Button::NoToAll, "N&o to All"}, {Button::YesToAll, "Yes to &All"},
    };
    // These buttons have no Portuguese words: the English caption is given as the first and third
    // language, and the second is left empty.
    for (const auto& [button, caption] : rest)
        t->addButtonCaption(button, QString::fromUtf8(caption), {}, QString::fromUtf8(caption));

    // Without the library data module the translation is still built but is bound to no
    // dispatcher.
    if (DataModule_Library != nullptr)
        t->bind(DataModule_Library->siLangDispatcher_Main);
}

// Also serves TF_DetailGrid5, which passes itself as owner and its own three flags. The three
// rights come from one row: each function result is COALESCEd to 0, and a right counts as denied
// only when its value is exactly 1; for example NO_UPDATE = 1 sets noUpdate, while 0 or 2 leave it
// false.
void TF_EntryGrid5::readRights(QObject* owner, bool& noInsert, bool& noUpdate, bool& noDelete) {
    Query q(owner);
    q.setDatabaseName(QString::fromLatin1(kDatabaseName));
    q.setSql(QStringLiteral("SELECT COALESCE(pkg_orvik.get_no_insert(),0) NO_INSERT, "
                            "COALESCE(pkg_orvik.get_no_update(),0) NO_UPDATE, "
                            "COALESCE(pkg_orvik.get_no_delete(),0) NO_DELETE"));
    q.open();
    auto denied = [&q](const char* name) {
        const platform::data::Field& f = q.fieldByName(QString::fromUtf8(name));
        return !f.isNull() && f.asInteger() == 1;
    };
    noInsert = denied("NO_INSERT");
    noUpdate = denied("NO_UPDATE");
    noDelete = denied("NO_DELETE");
}

// B_Altera needs only rows, not the update right, and B_Print likewise needs only rows. Example:
// after a refused sort MainTable is closed, so hasRows is false and only B_Novo stays enabled, and
// only when the insert right is there.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    // A hidden button still serves its menu item and shortcut, so its state follows the
    // rights and the rows exactly as a visible one does: hiding B_Exclui must not leave
    // Ctrl+Del deleting for a user without the delete right.
    const bool hasRows = MainTable->active() && !MainTable->isEmpty();
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setEnabled(hasRows);
    B_Exclui->setEnabled(hasRows && !NO_Delete);
    B_Print->setEnabled(hasRows);
    // The menu items copy their buttons' states, so they must be set after the buttons.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::FormCreate(QObject* Sender) {
    Q_UNUSED(Sender);
}

// The rights are read before MainTable opens because opening fires MainTableAfterOpen, which
// already needs NO_Insert and NO_Delete to set the buttons.
void TF_EntryGrid5::FormShow(QObject* Sender) {
    Q_UNUSED(Sender);
    // The criteria dataset is closed and opened again at each showing, before the filter dialog
    // can copy from it.
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->open();
    // Lets the events still pending run before the rights query and the opening of MainTable.
    platform::ui::Application::processMessages();
    readRights(this, NO_Insert, NO_Update, NO_Delete);
    MainTable->open();
    // Called again so the buttons follow the rights just read even where opening runs no
    // after-open handler.
    Ativa_Desativa_Botoes();
}

// Action is left as it came, so this form never holds a close back.
void TF_EntryGrid5::FormClose(QObject* Sender, CloseAction& Action) {
    Q_UNUSED(Sender);
    Q_UNUSED(Action);
    Q_Criterio_Filtro2->close();
}

void TF_EntryGrid5::FormDestroy(QObject* Sender) {
    Q_UNUSED(Sender);
    MainTable->close();
}

// Only Return and Enter are handled. The search walks up from the focused control to the form; the
// first ancestor that is an EnterKeyTarget moves to its next column and Handled stays false.
// Example: Enter in an editor inside such a grid finds the grid; Enter in a plain edit finds none,
// so the key is consumed and focus moves to the next control.
void TF_EntryGrid5::FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return;
    for (QWidget* w = activeControl(); w != nullptr && w != this; w = w->parentWidget()) {
        if (auto* grid = dynamic_cast<platform::ui::EnterKeyTarget*>(w)) {
            grid->moveToNextColumn();
            return;
        }
    }
    Handled = true;
    selectNext();
}

void TF_EntryGrid5::B_AlteraClick(QObject* Sender) {
    Q_UNUSED(Sender);
}

void TF_EntryGrid5::B_ExcluiClick(QObject* Sender) {
    Q_UNUSED(Sender);
}

void TF_EntryGrid5::B_LocalizaClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // Clearing the active control makes the focused field leave before a search.
    setActiveControl(nullptr);
}

// The dialog is owned for this call only, and F_FiltroGlobal2 points to it only while it exists.
// The saved criteria go into the dialog before it runs against MainTable, and they come back only
// when the dialog ends with OK, so a cancelled filtering keeps the last accepted criteria for the
// next time.
void TF_EntryGrid5::B_FiltroClick(QObject* Sender) {
    Q_UNUSED(Sender);
    const auto dialog = platform::ui::makeOwnedForm<TF_FiltroGlobal2>(this);
    F_FiltroGlobal2 = dialog.get();
    // Declared after the owner, so the reference is cleared before the dialog goes.
    const auto clearReference = qScopeGuard([this] { F_FiltroGlobal2 = nullptr; });

    CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(*MainTable);
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
}

// Exactly one view is passed and the others are null, chosen in the order Grid, cxGridTV,
// cxGridBandTV. Example: Grid null and both table views set gives (nullptr, cxGridTV, nullptr);
// with none set nothing is printed.
void TF_EntryGrid5::B_PrintClick(QObject* Sender) {
    Q_UNUSED(Sender);
    if (Grid == nullptr && cxGridTV == nullptr && cxGridBandTV == nullptr)
        return;
    printListing(Grid, Grid != nullptr ? nullptr : cxGridTV,
                 Grid != nullptr || cxGridTV != nullptr ? nullptr : cxGridBandTV,
                 siLang_F_EntryGrid5->string(QStringLiteral("IDS_0")) + windowTitle());
}

void TF_EntryGrid5::B_SairClick(QObject* Sender) {
    Q_UNUSED(Sender);
    close();
}

void TF_EntryGrid5::Novo1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Novo->performClick();
}

void TF_EntryGrid5::Altera1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Altera->performClick();
}

void TF_EntryGrid5::Exclui1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Exclui->performClick();
}

void TF_EntryGrid5::Filtro1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Filtro->performClick();
}

void TF_EntryGrid5::Imprime1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Print->performClick();
}

void TF_EntryGrid5::Sair1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Sair->performClick();
}

// This handler and the two below only re-evaluate the commands for the new state of the rows.
void TF_EntryGrid5::MainTableAfterOpen(DataSet& DataSet) {
    Q_UNUSED(DataSet);
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(DataSet& DataSet) {
    Q_UNUSED(DataSet);
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(DataSet& DataSet) {
    Q_UNUSED(DataSet);
    Ativa_Desativa_Botoes();
}

// Rewrites the statement's lines with the sort of fieldName in direction (empty for a plain grid
// title) and reopens the query, which runs the new statement.
void TF_EntryGrid5::sortByTitle(Query& query, const QString& fieldName, const QString& direction) {
    WaitCursor wait;
    QStringList lines = query.sql();
    statement_layout::applyTitleSort(lines, fieldName, direction,
                                     statement_layout::WhereMarkerRule::WhenStatementHasNone);
    query.setSql(lines);
    try {
        // A sort the server refuses must not leave the host's open transaction aborted.
        platform::data::runUnderSavepoint(query.database(), [&] { query.open(); });
    } catch (...) {
        // The refused statement leaves the query closed: the commands must not offer work on
        // rows that are no longer there.
        if (&query == MainTable)
            Ativa_Desativa_Botoes();
        // Raised again after the buttons are set, so the caller still sees the server's refusal.
        throw;
    }
}

// A grid whose data set is not a Query, or a null grid, raises FrameworkError before anything
// changes.
void TF_EntryGrid5::CliqueTitulo(platform::ui::DBGrid* pGrid, int Column) {
    auto* query = pGrid != nullptr ? qobject_cast<Query*>(pGrid->dataSet()) : nullptr;
    if (query == nullptr)
        throw FrameworkError(QStringLiteral("The grid does not show a query"));
    sortByTitle(*query, pGrid->columnFieldName(Column), QString());
}

void TF_EntryGrid5::CliqueTituloCxGrid(platform::ui::GridTableView* pGrid,
                                       platform::ui::GridColumn* Column) {
    // The clicked column decides the order; the focused column is only where the caret is.
    platform::ui::GridTableView* view = pGrid;
    // A view of this form with the same object name is preferred to the one passed in, so the sort
    // acts on this form's own view and its query.
    if (pGrid != nullptr && !pGrid->objectName().isEmpty()) {
        if (auto* own = findChild<platform::ui::GridTableView*>(pGrid->objectName()))
            view = own;
    }
    auto* query = view != nullptr ? qobject_cast<Query*>(view->dataSet()) : nullptr;
    // A null column raises like a missing query, before the statement is touched.
    if (query == nullptr || Column == nullptr)
        throw FrameworkError(QStringLiteral("The view does not show a query"));
    // The direction turns the column's present order around: a column already ascending gives
    // DESC, and any other order, such as none on a first click, gives ASC.
    const QString direction = Column->sortOrder() == platform::ui::GridColumn::SortOrder::Ascending
                                  ? QStringLiteral("DESC")
                                  : QStringLiteral("ASC");
    sortByTitle(*query, Column->fieldName(), direction);
}
