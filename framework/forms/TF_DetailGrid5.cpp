#include "framework/forms/TF_DetailGrid5.h"

#include "framework/forms/TF_EntryGrid5.h"
#include "framework/shell/FormParts.h"
#include "framework/shell/FrameworkError.h"
#include "framework/shell/Refusal.h"
#include "framework/shell/SaveLockWait.h"
#include "framework/shell/StatementLayout.h"
#include "framework/shell/TDataModule_Library.h"
#include "framework/shell/U_ORVIK.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/LeaveActiveControl.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <utility>

using platform::data::DataSet;
using platform::data::Query;
using platform::ui::Application;
using platform::ui::Button;
using platform::ui::Glyph;
using platform::ui::MenuItem;
using platform::ui::MessageType;
using platform::ui::SpeedButton;

namespace {

// Inside a transaction that was open before the action, deferred constraints are checked
// while the action's savepoint still exists: a violation then undoes this action only,
// instead of failing the commit and with it the earlier work of the transaction.
void checkDeferred(platform::data::TransactionGuard& guard, platform::data::Database& db) {
    if (guard.usesSavepoint())
        db.execSql(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"));
}

const QString kSpeedButton = QStringLiteral("TSpeedButton");
const QString kMenuItem = QStringLiteral("TMenuItem");
const QString kDBGrid = QStringLiteral("TDBGrid");

bool canTakeFocus(const QWidget* w) {
    return w != nullptr && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

bool editing(const Query* q) {
    return q != nullptr &&
           (q->state() == DataSet::State::Edit || q->state() == DataSet::State::Insert);
}

platform::ui::DialogService& dialogs() {
    return Application::dialogsOf();
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowTitle(QStringLiteral("F_DetailGrid5"));
    setBorderStyle(BorderStyle::Single);
    setClientSize(525, 347);
    setScreenCentered(true);
    setKeyPreview(true);
    buildComponents();
    buildTranslation();
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::buildComponents() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel_ToolBar = form_parts::templateToolbar(this);
    Panel_TopToolBar = Panel_ToolBar->topStrip();
    Bevel_Panel = Panel_ToolBar->bevel();
    ToolBar1 = Panel_ToolBar->toolBar();
    column->addWidget(Panel_ToolBar);

    auto* bar = Panel_ToolBar;
    using form_parts::addButton;
    Template_Separator1 = bar->addSeparator(QStringLiteral("Template_Separator1"));
    B_Novo = addButton(bar, "B_Novo", "&Novo", "Gravar e inserir um registro", Glyph::New);
    B_Grava = addButton(bar, "B_Grava", "&Grava", "Gravar e fechar a tela", Glyph::Save);
    Template_Separator2 = bar->addDivider(QStringLiteral("Template_Separator2"));
    B_Sair = addButton(bar, "B_Sair", "&Sair", "Fechar a janela", Glyph::Exit);
    bar->addStretch();

    using form_parts::addItem;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = addItem(PopupMenu1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Grava1 = addItem(PopupMenu1, "Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = addItem(PopupMenu1, "Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = addItem(PopupMenu2, "Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica1 = addItem(PopupMenu2, "Modifica1", "&Modifica", QKeySequence(Qt::Key_Return));
    Exclui1 = addItem(PopupMenu2, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    m_client = new QVBoxLayout(client);
    m_client->setContentsMargins(8, 8, 8, 8);
    column->addWidget(client, 1);

    B_Novo->setOnClick([this] { B_NovoClick(B_Novo); });
    B_Grava->setOnClick([this] { B_GravaClick(B_Grava); });
    B_Sair->setOnClick([this] { B_SairClick(B_Sair); });
    Novo1->setOnClick([this] { Novo1Click(Novo1); });
    Grava1->setOnClick([this] { Grava1Click(Grava1); });
    Sair1->setOnClick([this] { Sair1Click(Sair1); });
}

void TF_DetailGrid5::buildTranslation() {
    auto* t = new platform::ui::FormTranslation(this);
    t->setObjectName(QStringLiteral("siLang_F_DetailGrid5"));
    siLang_F_DetailGrid5 = t;
    const char* text = "text";
    for (const char* name : {"B_Novo", "Novo1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Novo"), QStringLiteral("&Nuevo"),
               QStringLiteral("&New"));
    for (const char* name : {"B_Grava", "Grava1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Grava"));
    for (const char* name : {"B_Sair", "Sair1"})
        t->add(QString::fromUtf8(name), text, QStringLiteral("&Sair"), QStringLiteral("&Salir"),
               QStringLiteral("E&xit"));
    t->add(QStringLiteral("Adiciona1"), text, QStringLiteral("&Adiciona"),
           QStringLiteral("&Añade"), QStringLiteral("&Adds"));
    t->add(QStringLiteral("Modifica1"), text, QStringLiteral("&Modifica"));
    t->add(QStringLiteral("Exclui1"), text, QStringLiteral("&Exclui"), QStringLiteral("&Borra"),
           QStringLiteral("&Delete"));
    t->addString(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                 QStringLiteral("Desea borrar el registro?"),
                 QStringLiteral("Do you delete record?"));
    t->addString(
        QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"),
        QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));

    // This form's box captions were kept in English in its first language and left empty in
    // the others, which then keep the same words.
    t->addMessageTitle(MessageType::Confirmation, QStringLiteral("Confirm"));
    t->addMessageTitle(MessageType::Warning, QStringLiteral("Warning"));
    t->addMessageTitle(MessageType::Error, QStringLiteral("Error"));
    t->addMessageTitle(MessageType::Information, QStringLiteral("Information"));
    const std::pair<Button, const char*> buttons[] = {
        {Button::Yes, "&Yes"},
        {Button::No, "&No"},
        {Button::Cancel, "Cancel"},
        {Button::Ok, "OK"},
        {Button::Abort, "&Abort"},
        {Button::All, "&All"},
        {Button::Help, "&Help"},
        {Button::Ignore, "&Ignore"},
        {Button::Retry, "&Retry"},
        {Button::NoToAll, "N&o to All"},
        {Button::YesToAll, "Yes to &All"},
    };
    for (const auto& [b, caption] : buttons)
        t->addButtonCaption(b, QString::fromUtf8(caption));

    if (DataModule_Library != nullptr)
        t->bind(DataModule_Library->siLangDispatcher_Main);
}

void TF_DetailGrid5::readRights() {
    TF_EntryGrid5::readRights(this, NO_Insert, NO_Update, NO_Delete);
}

void TF_DetailGrid5::refuse(const QString& text) {
    refusal::refuse(MessageType::Warning, text, siLang_F_DetailGrid5);
}

void TF_DetailGrid5::restoreSavedObjects() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        const TSavedObject& s = SavedObjects[size_t(i)];
        if (i == 0) {
            m_showParked = false;
            continue;
        }
        if (s.SavedObject.isNull())
            continue;
        if (s.SavedClass == kSpeedButton)
            static_cast<SpeedButton*>(s.SavedObject.data())->setEnabled(s.Enabled);
        else if (s.SavedClass == kMenuItem)
            static_cast<MenuItem*>(s.SavedObject.data())->setEnabled(s.Enabled);
        else if (s.SavedClass == kDBGrid)
            static_cast<platform::ui::DBGrid*>(s.SavedObject.data())->setReadOnly(s.ReadOnly);
    }
    for (int i = 0; i < SavedObjectsCount; ++i)
        SavedObjects[size_t(i)] = TSavedObject();
    SavedObjectsCount = 0;
}

void TF_DetailGrid5::runModal() {
    const auto cancelLeftOpen = qScopeGuard([this] {
        if (editing(MainTable))
            MainTable->cancel();
    });
    showModal();
}

void TF_DetailGrid5::NovoRegistro(Query& MTable) {
    MainTable = &MTable;
    readRights();
    if (NO_Insert)
        refuse(QStringLiteral("Usuário sem permissão para incluir registros."));
    restoreSavedObjects();
    SaveObjectsNow = false;
    MainTable->insert();
    runModal();
}

void TF_DetailGrid5::AlteraRegistro(Query& MTable) {
    MainTable = &MTable;
    readRights();
    // An earlier view-only showing is undone first, so that this showing starts from the
    // controls' own states: with the update right the editor is whole again, and a second
    // view-only showing records those states, not the disabled ones.
    restoreSavedObjects();
    SaveObjectsNow = NO_Update;
    MainTable->edit();
    runModal();
}

void TF_DetailGrid5::ConsultaRegistro(Query& MTable) {
    MainTable = &MTable;
    // A consultation shows the record as the screen shows it, so an earlier view-only showing
    // is undone first: its parked show handler runs again, and the screen's own rules, not the
    // view-only record, decide what its controls offer.
    restoreSavedObjects();
    SaveObjectsNow = false;
    QWidget* const buttons[] = {B_Grava, B_Novo};
    const bool grava = B_Grava->isEnabled();
    const bool novo = B_Novo->isEnabled();
    const bool grava1Enabled = Grava1->isEnabled();
    const bool novo1Enabled = Novo1->isEnabled();
    for (QWidget* b : buttons)
        b->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    const auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1Enabled);
        Novo1->setEnabled(novo1Enabled);
    });
    showModal();
}

void TF_DetailGrid5::ExcluiRegistro(Query& MTable, bool Pergunta, int Retorno) {
    if (!Pergunta && Retorno != platform::ui::modal_result::Yes)
        return;
    // The delete right is checked before anything is asked: a caller that offers delete by
    // mistake must not delete for a user who lacks it.
    readRights();
    if (NO_Delete)
        refuse(QStringLiteral("Usuário sem permissão para excluir registros."));
    if (Pergunta) {
        const Button answer = dialogs().messageBox(
            MessageType::Confirmation, siLang_F_DetailGrid5->string(QStringLiteral("IDS_0")),
            Button::Yes | Button::No, {}, Button::NoButton,
            siLang_F_DetailGrid5->messageCaptions());
        Retorno = platform::ui::modalResultOf(answer);
    }
    if (Retorno != platform::ui::modal_result::Yes)
        return;

    MainTable = &MTable;
    writeChange(true);
}

void TF_DetailGrid5::Grava() {
    writeChange(false);
}

void TF_DetailGrid5::writeChange(bool deleting) {
    // With a transaction already open, a failure goes back to a savepoint of this change
    // only; success commits whatever is open.
    platform::data::TransactionGuard guard(MainTable->database());
    try {
        const platform::data::ScopedSetting lockWait = limitSaveLockWait(MainTable->database());
        if (deleting)
            MainTable->remove();
        else
            MainTable->post();
        MainTable->applyUpdates();
        if (OnCommit)
            OnCommit(deleting);
        checkDeferred(guard, MainTable->database());
        guard.commit();
    } catch (...) {
        try {
            guard.rollback();
        } catch (const std::exception& e) {
            qWarning("rolling back the %s failed: %s", deleting ? "delete" : "save", e.what());
        }
        // A failed delete drops the cached removal; a failed save goes back to editing.
        if (deleting)
            Cancela();
        else
            Altera();
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::Novo() {
    MainTable->insert();
}

void TF_DetailGrid5::Altera() {
    MainTable->edit();
}

void TF_DetailGrid5::Cancela() {
    MainTable->cancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit() {
    platform::ui::leaveActiveControl(*this);
}

void TF_DetailGrid5::FormCreate(QObject* Sender) {
    Q_UNUSED(Sender);
    OnCommit = [](bool) {};
    FirstTabField = activeControl();
}

void TF_DetailGrid5::formShow() {
    if (!m_showParked)
        FormShow(this);
}

void TF_DetailGrid5::FormShow(QObject* Sender) {
    Q_UNUSED(Sender);
    if (canTakeFocus(FirstTabField))
        setActiveControl(FirstTabField);
}

void TF_DetailGrid5::FormActivate(QObject* Sender) {
    Q_UNUSED(Sender);
    if (!SaveObjectsNow)
        return;
    restoreSavedObjects();
    m_showParked = true;
    SavedObjectsCount = 1;
    const QList<QObject*> owned = findChildren<QObject*>();
    for (QObject* o : owned) {
        if (SavedObjectsCount > kMaxSavedObjects)
            break;
        const QMetaObject* m = o->metaObject();
        TSavedObject& s = SavedObjects[size_t(SavedObjectsCount)];
        if (m == &SpeedButton::staticMetaObject && o != B_Sair) {
            auto* b = static_cast<SpeedButton*>(o);
            s = TSavedObject{o, kSpeedButton, b->isEnabled(), false};
            b->setEnabled(false);
        } else if (m == &MenuItem::staticMetaObject && o != Sair1) {
            auto* i = static_cast<MenuItem*>(o);
            s = TSavedObject{o, kMenuItem, i->isEnabled(), false};
            i->setEnabled(false);
        } else if (m == &platform::ui::DBGrid::staticMetaObject) {
            auto* g = static_cast<platform::ui::DBGrid*>(o);
            s = TSavedObject{o, kDBGrid, false, g->isReadOnly()};
            g->setReadOnly(true);
        } else {
            continue;
        }
        ++SavedObjectsCount;
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(QObject* Sender, CloseAction& Action) {
    Q_UNUSED(Sender);
    if (MainTable == nullptr)
        return;
    // Once the connection is lost nothing can be checked or saved: the change is dropped and
    // the form closes, so the user can always leave the screen.
    if (MainTable->database().connectionLost()) {
        Cancela();
        return;
    }
    // A user can always give up the record. A text its field could not take was refused when
    // it was typed: leaving drops it without telling again. The focused field's exit rule
    // waits for a save the user asks for, so it cannot keep the editor open either.
    platform::ui::dropRefusedValues(*this);
    // Without the update right an alter is view-only and has nothing to save; a new record
    // is the insert right's business, so its typed data is never dropped unasked.
    const bool inserting = MainTable->state() == DataSet::State::Insert;
    if (NO_Update && !inserting)
        return;
    const bool pending = MainTable->cachedUpdates() && MainTable->updatesPending();
    if (!pending && !RegistroModificado(MainTable))
        return;
    const Button answer = dialogs().messageBox(
        MessageType::Confirmation, siLang_F_DetailGrid5->string(QStringLiteral("IDS_1")),
        Button::Yes | Button::No | Button::Cancel, {}, Button::NoButton,
        siLang_F_DetailGrid5->messageCaptions());
    if (answer == Button::Yes) {
        // Saved as "&Grava" saves it, the exit rule first: a refusal keeps the editor open.
        if (editing(MainTable))
            ExecutaOnExit();
        Grava();
    } else if (answer == Button::No) {
        Cancela();
    } else {
        Action = CloseAction::None;
    }
}

void TF_DetailGrid5::FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    handleEnter(Key, Handled);
}

void TF_DetailGrid5::B_NovoClick(QObject* Sender) {
    // Save-and-new starts a new record: an alter showing must not open a way around the
    // insert right.
    if (NO_Insert)
        refuse(QStringLiteral("Usuário sem permissão para incluir registros."));
    ExecutaOnExit();
    Grava();
    Novo();
    if (!m_showParked)
        FormShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(QObject* Sender) {
    Q_UNUSED(Sender);
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick(QObject* Sender) {
    Q_UNUSED(Sender);
    close();
}

void TF_DetailGrid5::Novo1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Novo->performClick();
}

void TF_DetailGrid5::Grava1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Grava->performClick();
}

void TF_DetailGrid5::Sair1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    B_Sair->performClick();
}

void TF_DetailGrid5::CliqueTitulo(platform::ui::DBGrid* Grid, int Column) {
    auto* query = Grid != nullptr ? qobject_cast<Query*>(Grid->dataSet()) : nullptr;
    if (query == nullptr)
        throw FrameworkError(QStringLiteral("The grid does not show a query"));
    WaitCursor wait;
    QStringList lines = query->sql();
    statement_layout::applyTitleSort(lines, Grid->columnFieldName(Column), QString(),
                                     statement_layout::WhereMarkerRule::WhenNoOrderByMarker);
    query->setSql(lines);
    // A sort the server refuses must not leave the host's open transaction aborted.
    platform::data::runUnderSavepoint(query->database(), [&] { query->open(); });
}
