/*
 * Tests of the journal browser TF_Lancamento on the JournalSuite fixture: which data sets it
 * exposes, how it opens for each session company, what its company and branch fields offer and
 * lock, what a search lists and totals across filters and branch keys, how the item grid, the
 * alter and delete actions and the detail editor follow the focused header, and how its splitter
 * moves. Each test builds its own Browser, and most run a month search before checking rows, which
 * are named through entry("E1") and similar. The fixture's run and committed execute SQL, boxes
 * collects the message boxes shown, and answer queues replies to them.
 */
#include "tests/accounting/journal/JournalSuite.h"

#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSplitter>

using platform::ui::Button;
using platform::ui::MessageType;

namespace {

// Adds nothing to JournalSuite, so every test here gets the suite's database, Browser, message-box
// capture and entry helpers.
class BrowserTest : public JournalSuite {};

// The journal's data sets, wherever the browser keeps them, are found on the browser's form by
// their names and are the ones its members and its editors' controls use.
TEST_F(BrowserTest, FindsEveryDataSetByItsName) {
    Browser b;
    const struct {
        const char* name;
        QObject* member;
    } cases[] = {
        {"MainTable", b->MainTable},
        {"DS_MainTable", b->DS_MainTable},
        {"Q_Lancamento", b->Q_Lancamento},
        {"DS_Lancamento", b->DS_Lancamento},
        {"Q_Diferenca", b->Q_Diferenca},
        {"DS_Diferenca", b->DS_Diferenca},
        {"Q_VerificaDiferenca", b->Q_VerificaDiferenca},
        {"Q_Empresa", b->Q_Empresa},
        {"DS_Empresa", b->DS_Empresa},
        {"Q_Filial", b->Q_Filial},
        {"DS_Filial", b->DS_Filial},
        {"Q_FilialDefault", b->Q_FilialDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asserting non-null first matters: a null member would otherwise compare equal to a
        // failed findChild and pass.
        ASSERT_NE(c.member, nullptr);
        EXPECT_EQ(b->findChild<QObject*>(QString::fromUtf8(c.name)), c.member);
    }
    // The item grid and the detail editor's grid and total text are bound to the browser's own
    // data sources, so the editor shows the browser's rows rather than its own copy.
    EXPECT_EQ(b->DBGrid2->dataSource(), b->DS_Lancamento);
    EXPECT_EQ(b->F_LancamentoDetalhe->DBGrid1->dataSource(), b->DS_Lancamento);
    EXPECT_EQ(b->F_LancamentoDetalhe->DBText3->dataSource(), b->DS_Diferenca);
}

// Expectations for one session company: the company and branch texts the fields should show and
// whether the branch field starts disabled.
struct Opening {
    int sessionCompany;
    const char* company;
    const char* branch;
    bool branchLocked;
};

class BrowserOpening : public JournalSuite, public ::testing::WithParamInterface<Opening> {};

TEST_P(BrowserOpening, StartsOnTheSessionsHeadCompanyTodayWithNothingListed) {
    const Opening& c = GetParam();
    // The session company is set before the Browser is constructed, because the opening state is
    // checked straight after construction.
    run(QStringLiteral("SELECT pkg_orvik.set_empresa(%1)").arg(c.sessionCompany));
    Browser b;
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Lançamento"));
    EXPECT_EQ(b->DBLookupComboBox1->currentText(), QString::fromUtf8(c.company));
    EXPECT_EQ(b->DBLookupComboBox2->currentText(), QString::fromUtf8(c.branch));
    EXPECT_EQ(b->DBLookupComboBox2->isEnabled(), !c.branchLocked);
    EXPECT_EQ(b->periodStart(), QDate::currentDate());
    EXPECT_EQ(b->periodEnd(), QDate::currentDate());
    EXPECT_EQ(b->chosenFilter(), 0);
    EXPECT_TRUE(b->MainTable->active());
    EXPECT_TRUE(b->MainTable->isEmpty());
    // Passes whether the item query is closed or open and empty: only listed items would fail it.
    EXPECT_FALSE(b->Q_Lancamento->active() && !b->Q_Lancamento->isEmpty());
    EXPECT_TRUE(b->B_Novo->isEnabled());
    EXPECT_FALSE(b->B_Altera->isEnabled());
    EXPECT_FALSE(b->B_Exclui->isEnabled());
    EXPECT_FALSE(b->B_Print->isVisible());
    EXPECT_TRUE(boxes().isEmpty());
}

// Session companies 2 and 1 both open on company 1 with all branches.
INSTANTIATE_TEST_SUITE_P(
    SessionCompanies, BrowserOpening,
    ::testing::Values(Opening{2, "1-Orvik Alimentos", "<Todas>", false},
                      Opening{1, "1-Orvik Alimentos", "<Todas>", false},
                      // An affiliate opens on itself, locked on its own branch row.
                      Opening{10, "10-Catarinense Bebidas", "( 10) Catarinense Bebidas", true}));

TEST_F(BrowserTest, CompanyListOmitsPlainBranchesAndCompaniesTheUserMayNotSee) {
    Browser b;
    QStringList shown;
    for (int i = 0; i < b->DBLookupComboBox1->count(); ++i)
        shown << b->DBLookupComboBox1->listText(i);
    EXPECT_EQ(shown, (QStringList{"1-Orvik Alimentos", "10-Catarinense Bebidas"}));

    // The access row exists only while the second Browser is built and is deleted at once, so the
    // single entry it shows reflects the list at construction.
    run(QStringLiteral("INSERT INTO orvik.usuario_empresa VALUES (session_user, 10)"));
    Browser restricted;
    run(QStringLiteral("DELETE FROM orvik.usuario_empresa"));
    ASSERT_EQ(restricted->DBLookupComboBox1->count(), 1);
    EXPECT_EQ(restricted->DBLookupComboBox1->listText(0),
              QStringLiteral("10-Catarinense Bebidas"));
}

TEST_F(BrowserTest, SearchWhileTheCompanyFieldShowsNoneListsNothing) {
    // The session's company is not among those the user may see: the field starts empty,
    // while the list it offers still has a current row.
    run(QStringLiteral("INSERT INTO orvik.usuario_empresa VALUES (session_user, 10)"));
    Browser b;
    run(QStringLiteral("DELETE FROM orvik.usuario_empresa"));
    // An item index of -1 means the company field shows nothing although its list has rows.
    ASSERT_EQ(b->DBLookupComboBox1->itemIndex(), -1);
    b->TervokDateTimeEdit1->setDate(monthStart());
    b->cxDateEdit1->setDate(monthEnd());
    b->B_Localiza->performClick();
    EXPECT_EQ(b.listed(), QStringList());
    // One empty string each for the three total fields.
    EXPECT_EQ(b.totals(), (QStringList{QString(), QString(), QString()}));
    b.chooseCompany(10);
    b.searchMonth();
    EXPECT_EQ(b.listed(), QStringList{QStringLiteral("E10")});
}

// Each branch's totals add up to the all-branches row: 100+80=180 and 100+30=130, and every row's
// third total is the first minus the second (180-130=50, 100-100=0). The first three cases show
// the filter changes the list but never the totals.
TEST_F(BrowserTest, SearchListsTheMonthInDailyOrderAndTotalsIgnoreTheFilter) {
    Browser b;
    const struct {
        int filter;
        int branchKey;
        QStringList entries;
        QStringList totals;
    } cases[] = {
        {0, 0, {"E1", "E2", "E3", "E4"}, {"180,00", "130,00", "50,00"}},
        {1, 0, {"E1", "E2", "E4"}, {"180,00", "130,00", "50,00"}},
        {2, 0, {"E2"}, {"180,00", "130,00", "50,00"}},
        // Branch 2 (key 2): its items, and the entry without items.
        {0, 2, {"E1", "E4"}, {"100,00", "100,00", "0,00"}},
        // The head office (key 1): items without a branch.
        {0, 1, {"E2", "E3", "E4"}, {"80,00", "30,00", "50,00"}},
        // Branch 3 has no items: only the entry without items, and no totals.
        {0, 3, {"E4"}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " branch " << c.branchKey);
        b.searchMonth(c.filter, c.branchKey);
        EXPECT_EQ(b.listed(), c.entries);
        EXPECT_EQ(b.totals(), c.totals);
    }

    // A click on a filter runs the search at once with the fields as they stand.
    b.searchMonth(0, 0);
    // Button 2 is filter 2, which the case table already showed lists only E2.
    b->TervokRadioGroup1->button(2)->click();
    EXPECT_EQ(b.listed(), QStringList{"E2"});
    b->TervokRadioGroup1->button(1)->click();
    EXPECT_EQ(b.listed(), (QStringList{"E1", "E2", "E4"}));

    // A period whose start lies after its end lists nothing.
    b->TervokDateTimeEdit1->setDate(monthEnd());
    b->cxDateEdit1->setDate(monthStart());
    b->B_Localiza->performClick();
    EXPECT_TRUE(b.listed().isEmpty());
}

TEST_F(BrowserTest, ItemsFollowTheFocusedHeaderRedForDebitsBlueForCredits) {
    Browser b;
    b.searchMonth();
    // E1 has two items; each row's foreground colour is checked against its own Tipo value.
    b.focus(entry("E1"));
    ASSERT_EQ(b->Q_Lancamento->recordCount(), 2);
    platform::ui::DataSetModel* model = b->DBGrid2->dataSetModel();
    auto colourOf = [&](int row) {
        return model->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
    };
    const int tipo = b->Q_Lancamento->fieldByName(QStringLiteral("Tipo")).index();
    for (int row = 0; row < 2; ++row) {
        const QString t = b->Q_Lancamento->valueAt(row, tipo).toString();
        EXPECT_EQ(colourOf(row), t == QLatin1String("D") ? QColor(Qt::red) : QColor(Qt::blue))
            << t.toStdString();
    }
    EXPECT_EQ(b->Q_Lancamento->fieldByName(QStringLiteral("Valor")).displayText(),
              QStringLiteral("100,00"));
    // The item query reopens on each focus change: E2 has one item and E4 none.
    b.focus(entry("E2"));
    EXPECT_EQ(b->Q_Lancamento->recordCount(), 1);
    b.focus(entry("E4"));
    EXPECT_TRUE(b->Q_Lancamento->isEmpty());
}

// E3 is the generated entry: its alter caption reads as a consult and delete stays disabled, while
// the manual E1 gets the alter caption and an enabled delete.
TEST_F(BrowserTest, OriginRuleSetsTheAlterCaptionAndKeepsGeneratedEntriesFromDelete) {
    setAlterRight(QStringLiteral("1"));
    Browser b;
    b.searchMonth();
    b.focus(entry("E3"));
    EXPECT_EQ(b->B_Altera->text(), QStringLiteral("Consult&a"));
    EXPECT_EQ(b->Altera1->text(), QStringLiteral("Consult&a"));
    EXPECT_TRUE(b->B_Altera->isEnabled());
    EXPECT_FALSE(b->B_Exclui->isEnabled());
    EXPECT_FALSE(b->Exclui1->isEnabled());
    b.focus(entry("E1"));
    EXPECT_EQ(b->B_Altera->text(), QStringLiteral("&Altera"));
    EXPECT_TRUE(b->B_Exclui->isEnabled());
    EXPECT_TRUE(b->Exclui1->isEnabled());

    // Without the delete right a manual entry stays undeletable too.
    setDeleteRight(true);
    // The right is changed between showings, so the browser is reshown and searched again before
    // E1 is checked.
    b.reshow();
    b.searchMonth();
    b.focus(entry("E1"));
    EXPECT_FALSE(b->B_Exclui->isEnabled());
    EXPECT_FALSE(b->Exclui1->isEnabled());

    // A delete of a generated entry asked for by code deletes nothing.
    setDeleteRight(false);
    b.focus(entry("E3"));
    // performClick runs the delete even though the button is disabled; no box appears and the
    // origin-99 row is still there.
    b->B_Exclui->performClick();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik_fis.lancamento_contabil "
                                       "WHERE origem = 99")),
              QStringLiteral("1"));
}

TEST_F(BrowserTest, IntegrationEntryOpensViewOnlyAndAManualOneForAlteration) {
    Browser b;
    b.searchMonth();
    const struct {
        const char* entry;
        bool saveEnabled;
    } cases[] = {{"E3", false}, {"E1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        b.focus(entry(QString::fromUtf8(c.entry)));
        bool shown = false;
        // Starts opposite to the expected value so a callback that never ran cannot pass the check
        // below.
        bool grava = !c.saveEnabled;
        double editing = 0;
        // The callback runs while the editor is shown, records what it holds, then closes it with
        // B_Sair so the click below returns.
        whenShown([&] {
            TF_LancamentoDetalhe* editor = b->F_LancamentoDetalhe;
            shown = editor->isVisible();
            grava = editor->B_Grava->isEnabled();
            editing =
                b->MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).asFloat();
            editor->B_Sair->performClick();
        });
        // A double click on an item row opens the focused header.
        if (b->Q_Lancamento->isEmpty())
            b->B_Altera->performClick();
        else
            b->DBGrid2DblClick(b->DBGrid2);
        EXPECT_TRUE(shown);
        EXPECT_EQ(grava, c.saveEnabled);
        EXPECT_EQ(editing, entry(QString::fromUtf8(c.entry)));
        // Back on the same header afterwards.
        EXPECT_EQ(b->MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).asFloat(),
                  entry(QString::fromUtf8(c.entry)));
    }
}

TEST_F(BrowserTest, AffiliateLocksTheBranchOnItsOwnRowAndAnotherCompanyUnlocksIt) {
    Browser b;
    b.chooseCompany(10);
    EXPECT_FALSE(b->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(b->DBLookupComboBox2->currentText(), QStringLiteral("( 10) Catarinense Bebidas"));
    // The affiliate's branch row 3 appears as key 4, matching the header list's rule that a key
    // above 1 stands for row key minus one.
    EXPECT_EQ(b->chosenBranch().toInt(), 4);
    b.chooseCompany(1);
    EXPECT_TRUE(b->DBLookupComboBox2->isEnabled());
    // The first row of the list: its branches by name, then the head office and all branches.
    QStringList rows;
    for (int i = 0; i < b->DBLookupComboBox2->count(); ++i)
        rows << b->DBLookupComboBox2->listText(i);
    // Named branches come first, then the head office and all-branches rows, and choosing company
    // 1 moves the field to the first of them.
    EXPECT_EQ(rows, (QStringList{"( 02) Orvik Joinville", "( 03) Orvik Blumenau", "<Matriz>",
                                 "<Todas>"}));
    EXPECT_EQ(b->DBLookupComboBox2->currentText(), QStringLiteral("( 02) Orvik Joinville"));
}

TEST_F(BrowserTest, LeavingTheCompanyFieldKeepsTheBranchUnlessTheCompanyChanged) {
    Browser b;
    // A search takes the focus from the company field: the branch shown is the one searched.
    b->setActiveControl(b->DBLookupComboBox1);
    b->TervokDateTimeEdit1->setDate(monthStart());
    b->cxDateEdit1->setDate(monthEnd());
    b->B_Localiza->performClick();
    EXPECT_EQ(b->DBLookupComboBox2->currentText(), QStringLiteral("<Todas>"));
    EXPECT_EQ(b.listed(), (QStringList{"E1", "E2", "E3", "E4"}));

    // A company chosen from the keyboard (no close-up) gets its branch list on leaving.
    b->DBLookupComboBox1->setItemIndex(b->DBLookupComboBox1->findText("10-Catarinense Bebidas"));
    b->DBLookupComboBox1Exit(b->DBLookupComboBox1);
    EXPECT_FALSE(b->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(b->DBLookupComboBox2->currentText(), QStringLiteral("( 10) Catarinense Bebidas"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(BrowserTest, LeavingAnEmptyCompanyFieldSaysItIsRequired) {
    Browser b;
    b->DBLookupComboBox1->setItemIndex(-1);
    b->DBLookupComboBox1Exit(b->DBLookupComboBox1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Information);
    // Compared exactly, including the trailing space.
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Atenção campo empresa é obrigatório! "));
    EXPECT_EQ(boxes()[0].buttons, platform::ui::Buttons(Button::Ok));
    // The branch list is still that of the company the list holds.
    EXPECT_TRUE(b->Q_Filial->active());
    EXPECT_FALSE(b->Q_Filial->isEmpty());
}

TEST_F(BrowserTest, DeleteAsksFirstAndTotalsStayThoseOfTheLastSearch) {
    Browser b;
    b.searchMonth();
    const QString count = QStringLiteral(
        "SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE id_lancamento_contabil = %1");

    b.focus(entry("E4"));
    // The No reply leaves E4 in place; the single box shows the question was asked first.
    answer({Button::No});
    b->B_Exclui->performClick();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(committed(count.arg(entry("E4"))), QStringLiteral("1"));

    // The period fields moved on after the search; the totals still describe the list.
    b->TervokDateTimeEdit1->setDate(monthStart().addMonths(1));
    b->cxDateEdit1->setDate(monthEnd().addMonths(1));
    b.focus(entry("E1"));
    answer({Button::Yes});
    b->B_Exclui->performClick();
    EXPECT_EQ(committed(count.arg(entry("E1"))), QStringLiteral("0"));
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                                       "WHERE id_lancamento_contabil = %1")
                            .arg(entry("E1"))),
              QStringLiteral("0"));
    // Only E1's items are gone from the totals: 180-100=80 and 130-100=30, with the difference
    // still 50.
    EXPECT_EQ(b.totals(), (QStringList{"80,00", "30,00", "50,00"}));
    EXPECT_EQ(b.listed(), (QStringList{"E2", "E3", "E4"}));
}

} // namespace

namespace {

// Drags the splitter's handle by `dy` pixels, as the mouse does.
void dragHandle(QSplitterHandle* handle, int dy) {
    // Presses at the handle's centre, in the handle's own coordinates.
    const QPoint start(handle->width() / 2, handle->height() / 2);
    auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        // The button that caused the event stays LeftButton while the held-button state drops to
        // none on release.
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(0, dy), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::NoButton);
    // Lets the splitter relayout its widgets before the caller reads their heights.
    QApplication::processEvents();
}

} // namespace

// The splitter under the selection panel moves: down, the panel takes room from the header
// grid; back up, the panel returns to its 94 pixels.
TEST_F(BrowserTest, SplitterGivesTheHeaderGridsRoomToTheSelectionPanelAndBack) {
    Browser b;
    b.searchMonth();
    // Processes pending events so the widgets have their laid-out heights before they are read.
    QApplication::processEvents();
    QWidget* panel = b->Panel_Template;
    QWidget* grid = b->cxGrid1;
    EXPECT_EQ(panel->height(), 94);
    const int gridHeight = grid->height();
    QSplitterHandle* handle = b->Splitter1->handle(1);
    ASSERT_NE(handle, nullptr);
    // Moving the handle 40 pixels down gives the panel 94+40=134 and takes the same 40 from the
    // grid, so their combined height is unchanged.
    dragHandle(handle, 40);
    EXPECT_EQ(panel->height(), 134);
    EXPECT_EQ(grid->height(), gridHeight - 40);
    screenshot(&*b, "journal_browser_splitter_moved");
    // Dragging back up restores both heights exactly.
    dragHandle(handle, -40);
    EXPECT_EQ(panel->height(), 94);
    EXPECT_EQ(grid->height(), gridHeight);
}
