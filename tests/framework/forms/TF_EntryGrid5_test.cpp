/*
 * Google Test cases for an entry-grid browser form, driven through TestBrowser. They check that
 * buttons and menu items follow the insert and delete rights and whether the list has rows, and
 * that sorting by a grid title rewrites only the ORDER BY part of the browse statement, marked by
 * comment lines, while keeping a filter's WHERE part. They also cover failing rights queries,
 * refused sorts, menu shortcuts, captions per language and Enter-key handling. Most tests build a
 * hidden browser and call show(), which reads the rights and opens MainTable. The fixture's
 * filterByName registers a handler for the filter dialog before clicking B_Filtro.
 */
#include "tests/framework/forms/BasesSuite.h"
#include "tests/framework/forms/TestBrowser.h"

#include "framework/search/TF_FiltroGlobal2.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/framework/forms/SampleBrowser.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>

using platform::ui::Button;
using platform::ui::MessageType;

class EntryGrid5Test : public BasesSuite {
protected:
    // Runs the browser's filter with one criterion on NOME, or with none, and answers OK.
    static void filterByName(TestBrowser& browser, const char* op, const QString& value) {
        // The handler is registered before the button click at the end, because that click opens
        // the filter dialog and the handler only acts on the dialog once it shows.
        whenShown([&] {
            auto* dialog = browser.form->findChild<TF_FiltroGlobal2*>();
            ASSERT_NE(dialog, nullptr);
            TF_FiltroGlobal2& f = *dialog;
            // Every old criterion is removed first, so each call replaces the filter rather than
            // adding to it. With op null nothing is added and the filter is dropped.
            while (!f.Q_Criterio->isEmpty())
                f.Q_Criterio->remove();
            if (op != nullptr) {
                f.Q_Criterio->append();
                f.Q_Criterio->fieldByName(QStringLiteral("CAMPO"))
                    .setValue(QStringLiteral("NOME"));
                f.Q_Criterio->fieldByName(QStringLiteral("OPERADOR"))
                    .setValue(QString::fromUtf8(op));
                f.Q_Criterio->fieldByName(QStringLiteral("VALOR1")).setValue(value);
                // The row must be posted into Q_Criterio before OK is pressed, or the dialog would
                // apply an unposted row.
                f.Q_Criterio->post();
            }
            f.B_OK->performClick();
        });
        browser->B_Filtro->performClick();
    }
};

// Runs 3 insert values by 3 delete values by 2 row states by 2 visibilities, giving 36 cases, all
// on one browser.
TEST_F(EntryGrid5Test, ButtonsFollowRightsRowsAndNotVisibility) {
    TestBrowser browser(TestBrowser::Hidden);
    const QStringList values{QStringLiteral("0"), QStringLiteral("null"), QStringLiteral("1")};
    for (const QString& ins : values) {
        for (const QString& del : values) {
            for (bool rows : {false, true}) {
                for (bool visible : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("insert %1 delete %2 rows %3 visible %4")
                                     .arg(ins, del)
                                     .arg(rows)
                                     .arg(visible)
                                     .toStdString());
                    // The middle argument is the update right, fixed at "1" here. None of the
                    // expectations depend on it.
                    setRights(ins, QStringLiteral("1"), del);
                    // The table is closed before LIMITE is changed so the next show reopens it
                    // with the new limit. LIMITE 0 yields an empty list and 1000 yields rows, as
                    // the Altera and Print checks assume.
                    browser->MainTable->close();
                    browser->MainTable->setParam(QStringLiteral("LIMITE"), rows ? 1000 : 0);
                    // Hiding the buttons proves their enabled state is computed whether or not
                    // they are visible.
                    for (auto* b :
                         {browser->B_Novo, browser->B_Altera, browser->B_Exclui, browser->B_Print})
                        b->setVisible(visible);
                    // Each showing rereads the rights just set, which is why one browser can serve
                    // every case.
                    browser.show();
                    ASSERT_TRUE(browser->MainTable->active());
                    // Only the value "1" blocks a right. For example, ins "null" leaves new
                    // enabled. Delete also needs rows, so del "0" with LIMITE 0 still leaves
                    // delete off.
                    const bool novo = ins != QStringLiteral("1");
                    const bool exclui = rows && del != QStringLiteral("1");
                    EXPECT_EQ(browser->B_Novo->isEnabled(), novo);
                    EXPECT_EQ(browser->Novo1->isEnabled(), novo);
                    EXPECT_EQ(browser->B_Altera->isEnabled(), rows);
                    EXPECT_EQ(browser->Altera1->isEnabled(), rows);
                    EXPECT_EQ(browser->B_Exclui->isEnabled(), exclui);
                    EXPECT_EQ(browser->Exclui1->isEnabled(), exclui);
                    EXPECT_EQ(browser->B_Print->isEnabled(), rows);
                    EXPECT_EQ(browser->Imprime1->isEnabled(), rows);
                    // The update right never touches the browser; these are never touched.
                    EXPECT_TRUE(browser->B_Localiza->isEnabled());
                    EXPECT_TRUE(browser->Filtro1->isEnabled());
                    EXPECT_TRUE(browser->Sair1->isEnabled());
                }
            }
        }
    }
}

// With all three rights passed empty, the browser enables both new and delete.
TEST_F(EntryGrid5Test, UserWithoutRightsRowHasEveryRight) {
    setRights({}, {}, {});
    TestBrowser browser(TestBrowser::Hidden);
    browser.show();
    EXPECT_TRUE(browser->B_Novo->isEnabled());
    EXPECT_TRUE(browser->B_Exclui->isEnabled());
}

TEST_F(EntryGrid5Test, RightsAreReadAtEachShowingAndAfterDeleteRowsCount) {
    TestBrowser browser(TestBrowser::Hidden);
    browser.show();
    EXPECT_TRUE(browser->B_Exclui->isEnabled());
    // The arguments are insert "1", update "0", delete "1", so both new and delete must go off at
    // the next show.
    setRights(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_TRUE(browser->B_Exclui->isEnabled()); // not read again until the next showing
    browser.show();
    EXPECT_FALSE(browser->B_Exclui->isEnabled());
    EXPECT_FALSE(browser->B_Novo->isEnabled());

    // Emptying the list through the cache turns alter and print off after the last delete.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    browser.show();
    // Deleting rows one by one re-evaluates the row-dependent buttons after each delete, without a
    // new showing.
    while (!browser->MainTable->isEmpty())
        browser->MainTable->remove();
    EXPECT_FALSE(browser->B_Altera->isEnabled());
    EXPECT_FALSE(browser->B_Print->isEnabled());
    // Discards the pending deletes so the table's rows are not removed for good.
    browser->MainTable->cancelUpdates();
}

TEST_F(EntryGrid5Test, FailingRightsQueryRaisesBeforeTheListOpens) {
    TestBrowser browser(TestBrowser::Hidden);
    // The rights function is renamed so the rights query fails on show. It is renamed back
    // straight after show, before any ASSERT can end the test and leave it broken.
    run(QStringLiteral("ALTER FUNCTION pkg_orvik.get_no_delete() RENAME TO get_no_delete_x"));
    browser.show();
    run(QStringLiteral("ALTER FUNCTION pkg_orvik.get_no_delete_x() RENAME TO get_no_delete"));
    // The list must stay closed because the rights are read before the table opens. The error box
    // must name the missing function.
    EXPECT_FALSE(browser->MainTable->active());
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().type, MessageType::Error);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("get_no_delete")));
}

TEST_F(EntryGrid5Test, TitleClickRewritesTheOrderPartOnly) {
    TestBrowser browser(TestBrowser::Hidden);
    browser.show();
    const QStringList base = browser->MainTable->sql();
    // Emitting the grid's signal stands in for a user click on column 1, titled NOME.
    emit browser->DBGrid1->titleClicked(1, QStringLiteral("NOME"));
    // The base statement has no markers, so the first sort appends an empty WHERE marker, the
    // ORDER BY marker and the clause.
    EXPECT_EQ(browser->MainTable->sql(),
              (base + QStringList{QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"NOME\"")}));
    ASSERT_TRUE(browser->MainTable->active());
    // In NOME order the first row is "Bloco de notas", which shows the query was reopened sorted.
    browser->MainTable->first();
    EXPECT_EQ(browser->MainTable->fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Bloco de notas"));

    // A second click, on another title, replaces the order: one marker pair, one ORDER BY.
    emit browser->DBGrid1->titleClicked(2, QStringLiteral("VALOR"));
    EXPECT_EQ(browser->MainTable->sql(),
              (base + QStringList{QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"VALOR\"")}));

    // A condition part written by the filter stays.
    QStringList filtered = base;
    // The statement is given a real condition to check that sorting keeps it. Only the last line
    // is expected to change.
    filtered << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("WHERE \"VALOR\" > 3")
             << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("ORDER BY \"NOME\"");
    browser->MainTable->setSql(filtered);
    emit browser->DBGrid1->titleClicked(0, QStringLiteral("CODIGO"));
    filtered.last() = QStringLiteral("ORDER BY \"CODIGO\"");
    EXPECT_EQ(browser->MainTable->sql(), filtered);
    // Two rows satisfy VALOR > 3. The wait cursor must also be gone once the sort ends.
    EXPECT_EQ(browser->MainTable->recordCount(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A value holding a marker's text, filtered on, then sorted, filtered again and unfiltered: the
// browse statement keeps its parts apart all along.
TEST_F(EntryGrid5Test, MarkerTextTypedIntoTheFilterIsNoMarker) {
    for (const char* marker : {"/* Clausula ORDER BY */", "/* Clausula WHERE */"}) {
        SCOPED_TRACE(marker);
        TestBrowser browser(TestBrowser::Hidden);
        browser.show();
        const QStringList base = browser->MainTable->sql();
        // No NOME equals the marker text, so the filtered list opens empty.
        filterByName(browser, "IGUAL", QString::fromLatin1(marker));
        ASSERT_TRUE(browser->MainTable->active());
        EXPECT_EQ(browser->MainTable->recordCount(), 0);

        emit browser->DBGrid1->titleClicked(1, QStringLiteral("NOME"));
        ASSERT_TRUE(browser->MainTable->active());
        // The marker text appears only inside the quoted value, after the real WHERE marker.
        // Sorting adds exactly one ORDER BY part instead of treating the value as a boundary.
        EXPECT_EQ(browser->MainTable->sql(),
                  base + QStringList({"/* Clausula WHERE */", "WHERE ",
                                      QStringLiteral("  \"NOME\" = '%1'").arg(marker),
                                      "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));

        // Replaces the odd criterion, and exactly one row starts with C.
        filterByName(browser, "INICIADO", QStringLiteral("C"));
        EXPECT_EQ(browser->MainTable->recordCount(), 1);
        // Clearing every criterion removes the WHERE marker and condition but keeps the ORDER BY
        // part. All 3 rows come back.
        filterByName(browser, nullptr, {});
        EXPECT_EQ(browser->MainTable->sql(),
                  base + QStringList({"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
        EXPECT_EQ(browser->MainTable->recordCount(), 3);
        // No box may appear during the round. The first one is printed if any does.
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        // Clears the recorded boxes so the next marker's round starts with none, as the isEmpty
        // check needs.
        s_application->dialogs().clearRecords();
    }
}

TEST_F(EntryGrid5Test, HeaderClickSortsByClickedColumnAlternating) {
    TestBrowser browser(TestBrowser::Hidden);
    // A GridTableView is built at run time and wired to CliqueTituloCxGrid, so header clicks go
    // through the same sort handler.
    auto* view = new platform::ui::GridTableView(browser.form);
    view->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view->setDataSource(browser->DS_MainTable);
    view->addColumn(QStringLiteral("cxCodigo"), QStringLiteral("CODIGO"),
                    QStringLiteral("Código"));
    view->addColumn(QStringLiteral("cxNome"), QStringLiteral("NOME"), QStringLiteral("Nome"));
    platform::ui::connectHandler(view, &platform::ui::GridTableView::headerClicked, browser.form,
                                 [&](platform::ui::GridTableView* v, platform::ui::GridColumn* c) {
                                     browser->CliqueTituloCxGrid(v, c);
                                 });
    browser.show();
    // The focused column is CODIGO, but clicking section 1 must sort by NOME. The clicked column
    // wins over focus.
    view->setFocusedColumn(view->column(0));
    QHeaderView* header = view->tableView()->horizontalHeader();
    // Repeated clicks on one column alternate ASC, DESC and ASC.
    const QStringList expected{QStringLiteral("ORDER BY \"NOME\" ASC"),
                               QStringLiteral("ORDER BY \"NOME\" DESC"),
                               QStringLiteral("ORDER BY \"NOME\" ASC")};
    for (const QString& line : expected) {
        emit header->sectionClicked(1);
        EXPECT_EQ(browser->MainTable->sql().last(), line);
        // Each click replaces the ORDER BY part, so the marker appears once every time.
        EXPECT_EQ(browser->MainTable->sql().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    }
    // After the third click the order is ascending again, so "Bloco de notas" comes first.
    browser->MainTable->first();
    EXPECT_EQ(browser->MainTable->fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Bloco de notas"));
}

TEST_F(EntryGrid5Test, RefusedSortLeavesQueryClosedAndButtonsOff) {
    TestBrowser browser(TestBrowser::Hidden);
    browser.show();
    // Alter starts enabled, so its later false shows that the failed sort turned it off.
    ASSERT_TRUE(browser->B_Altera->isEnabled());
    auto* view = new platform::ui::GridTableView(browser.form);
    view->setObjectName(QStringLiteral("cxGridErro"));
    view->setDataSource(browser->DS_MainTable);
    // NAO_EXISTE is not a column of the query, so the sort statement fails when run.
    auto* ruim = view->addColumn(QStringLiteral("cxRuim"), QStringLiteral("NAO_EXISTE"),
                                 QStringLiteral("X"));
    // The handler runs through Application::dispatch. The test then finds the error as a recorded
    // box, not as a thrown exception.
    platform::ui::Application::dispatch([&] { browser->CliqueTituloCxGrid(view, ruim); });
    EXPECT_FALSE(browser->MainTable->active());
    // The failed ORDER BY stays in the statement while the query is left closed.
    EXPECT_EQ(browser->MainTable->sql().last(), QStringLiteral("ORDER BY \"NAO_EXISTE\" ASC"));
    // With the query closed, the row-dependent actions go off, the wait cursor is restored, and
    // one error box names the field.
    EXPECT_FALSE(browser->B_Altera->isEnabled());
    EXPECT_FALSE(browser->Exclui1->isEnabled());
    EXPECT_FALSE(browser->Imprime1->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().type, MessageType::Error);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("NAO_EXISTE")));
}

TEST_F(EntryGrid5Test, RefusedSortInsideTheHostsTransactionKeepsItsWork) {
    // This browser is not built Hidden, and host work is begun before the failing sort.
    TestBrowser browser;
    beginHostWork();
    auto* view = new platform::ui::GridTableView(browser.form);
    view->setObjectName(QStringLiteral("cxGridErro"));
    view->setDataSource(browser->DS_MainTable);
    auto* ruim = view->addColumn(QStringLiteral("cxRuim"), QStringLiteral("NAO_EXISTE"),
                                 QStringLiteral("X"));
    platform::ui::Application::dispatch([&] { browser->CliqueTituloCxGrid(view, ruim); });
    EXPECT_FALSE(browser->MainTable->active());
    // Exactly one box is expected, so the failure must not cascade into further errors.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("NAO_EXISTE")));
    expectHostWorkKeptAndSaveWorks(browser);
}

TEST_F(EntryGrid5Test, MenuItemsClickTheirButtons) {
    TestBrowser browser(TestBrowser::Hidden);
    browser.show();
    int clicks = 0;
    // Each button's click handler is replaced by a counter. Five menu clicks giving five counts
    // shows that each item forwards to a button.
    for (auto* b : {browser->B_Novo, browser->B_Altera, browser->B_Exclui, browser->B_Filtro,
                    browser->B_Print})
        b->setOnClick([&clicks] { ++clicks; });
    for (auto* m :
         {browser->Novo1, browser->Altera1, browser->Exclui1, browser->Filtro1, browser->Imprime1})
        m->performClick();
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(browser->Novo1->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(browser->Altera1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    EXPECT_EQ(browser->Exclui1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(browser->Filtro1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(browser->Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(browser->Sair1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    // B_Pesquisa_Principal stays hidden on this form.
    EXPECT_TRUE(browser->B_Pesquisa_Principal->isHidden());
    // Exit closes the browser, leaving it invisible.
    browser->Sair1->performClick();
    EXPECT_FALSE(browser->isVisible());
}

TEST_F(EntryGrid5Test, CaptionsInTheThreeLanguages) {
    TestBrowser browser(TestBrowser::Hidden);
    // The dispatcher comes from DataModule_Library, so the language set here outlives this
    // browser. That is why the test ends by restoring language 1.
    auto* dispatcher = DataModule_Library->siLangDispatcher_Main;
    struct Row {
        int language;
        QStringList texts; // B_Novo B_Altera B_Exclui B_Localiza B_Filtro B_Print B_Sair
        QString listagem;
    };
    // Language 2 holds Spanish texts, 3 English and 1 the Portuguese design texts, including the
    // trailing space in "Listagem ".
    const Row rows[] = {
        {2,
         {"&Nuevo", "&Edita", "&Borra", "En&contra", "&Filtro", "&Imprime", "&Salir"},
         "Listado"},
        {3, {"&New", "&Edit", "&Delete", "&Find", "&Filter", "&Print", "E&xit"}, "Report"},
        {1,
         {"&Novo", "&Altera", "&Exclui", "&Localiza", "&Filtro", "&Imprime", "&Sair"},
         "Listagem "},
    };
    for (const Row& r : rows) {
        dispatcher->setActiveLanguage(r.language);
        const QList<platform::ui::SpeedButton*> buttons{
            browser->B_Novo,   browser->B_Altera, browser->B_Exclui, browser->B_Localiza,
            browser->B_Filtro, browser->B_Print,  browser->B_Sair};
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->text(), r.texts[i]) << r.language;
        EXPECT_EQ(browser->Novo1->text(), r.texts[0]);
        EXPECT_EQ(browser->Sair1->text(), r.texts[6]);
        // The search button text and the new-record tooltip are the same in every language.
        EXPECT_EQ(browser->B_Pesquisa_Principal->text(), QStringLiteral("&Pesquisa"));
        EXPECT_EQ(browser->siLang_F_EntryGrid5->string(QStringLiteral("IDS_0")), r.listagem);
        EXPECT_EQ(browser->B_Novo->toolTip(), QStringLiteral("Cria um novo registro"));
    }
    dispatcher->setActiveLanguage(3);
    const auto captions = browser->siLang_F_EntryGrid5->messageCaptions();
    EXPECT_EQ(captions.buttons.value(Button::Yes), QStringLiteral("&Yes"));
    EXPECT_EQ(captions.titles.value(MessageType::Confirmation), QStringLiteral("Confirm"));
    dispatcher->setActiveLanguage(2);
    const auto es = browser->siLang_F_EntryGrid5->messageCaptions();
    EXPECT_EQ(es.titles.value(MessageType::Information), QStringLiteral("Informacíon"));
    // Left empty in Spanish: the Portuguese design text stays.
    EXPECT_EQ(es.titles.value(MessageType::Warning), QStringLiteral("Advertência"));
    // Returns to language 1 so later tests see the design captions.
    dispatcher->setActiveLanguage(1);
}

TEST_F(EntryGrid5Test, EnterMovesFocusOrGridColumn) {
    TestBrowser browser(TestBrowser::Hidden);
    auto* edit = new QLineEdit(browser.form);
    browser->layout()->addWidget(edit);
    browser.show();
    // The window is made active so the focus calls below give the real keyboard focus the handler
    // inspects.
    QApplication::setActiveWindow(browser.form);
    browser->DBGrid1->setFocus();
    // Selected column 3 goes back to 0 on Enter while the grid has focus.
    browser->DBGrid1->setSelectedIndex(3);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    bool handled = false;
    browser->FormKeyPress(browser.form, &enter, handled);
    EXPECT_FALSE(handled); // the grid sees the key too
    EXPECT_EQ(browser->DBGrid1->selectedIndex(), 0);
    edit->setFocus();
    handled = false;
    // In a plain edit Enter is consumed, so handled becomes true.
    browser->FormKeyPress(browser.form, &enter, handled);
    EXPECT_TRUE(handled);
}
