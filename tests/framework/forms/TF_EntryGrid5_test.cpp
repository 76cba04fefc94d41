#include "tests/framework/forms/BasesSuite.h"
#include "tests/framework/forms/ListaDeTeste.h"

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
#include "tests/framework/forms/AmostraLista.h"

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
    static void filterByName(Lista& lista, const char* op, const QString& value) {
        whenShown([&] {
            auto* dialog = lista.form->findChild<TF_FiltroGlobal2*>();
            ASSERT_NE(dialog, nullptr);
            TF_FiltroGlobal2& f = *dialog;
            while (!f.Q_Criterio->isEmpty())
                f.Q_Criterio->remove();
            if (op != nullptr) {
                f.Q_Criterio->append();
                f.Q_Criterio->fieldByName(QStringLiteral("CAMPO"))
                    .setValue(QStringLiteral("NOME"));
                f.Q_Criterio->fieldByName(QStringLiteral("OPERADOR"))
                    .setValue(QString::fromUtf8(op));
                f.Q_Criterio->fieldByName(QStringLiteral("VALOR1")).setValue(value);
                f.Q_Criterio->post();
            }
            f.B_OK->performClick();
        });
        lista->B_Filtro->performClick();
    }
};

TEST_F(EntryGrid5Test, ButtonsFollowRightsRowsAndNotVisibility) {
    Lista lista(Lista::Hidden);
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
                    setRights(ins, QStringLiteral("1"), del);
                    lista->MainTable->close();
                    lista->MainTable->setParam(QStringLiteral("LIMITE"), rows ? 1000 : 0);
                    for (auto* b :
                         {lista->B_Novo, lista->B_Altera, lista->B_Exclui, lista->B_Print})
                        b->setVisible(visible);
                    lista.show();
                    ASSERT_TRUE(lista->MainTable->active());
                    const bool novo = ins != QStringLiteral("1");
                    const bool exclui = rows && del != QStringLiteral("1");
                    EXPECT_EQ(lista->B_Novo->isEnabled(), novo);
                    EXPECT_EQ(lista->Novo1->isEnabled(), novo);
                    EXPECT_EQ(lista->B_Altera->isEnabled(), rows);
                    EXPECT_EQ(lista->Altera1->isEnabled(), rows);
                    EXPECT_EQ(lista->B_Exclui->isEnabled(), exclui);
                    EXPECT_EQ(lista->Exclui1->isEnabled(), exclui);
                    EXPECT_EQ(lista->B_Print->isEnabled(), rows);
                    EXPECT_EQ(lista->Imprime1->isEnabled(), rows);
                    // The update right never touches the browser; these are never touched.
                    EXPECT_TRUE(lista->B_Localiza->isEnabled());
                    EXPECT_TRUE(lista->Filtro1->isEnabled());
                    EXPECT_TRUE(lista->Sair1->isEnabled());
                }
            }
        }
    }
}

TEST_F(EntryGrid5Test, UserWithoutRightsRowHasEveryRight) {
    setRights({}, {}, {});
    Lista lista(Lista::Hidden);
    lista.show();
    EXPECT_TRUE(lista->B_Novo->isEnabled());
    EXPECT_TRUE(lista->B_Exclui->isEnabled());
}

TEST_F(EntryGrid5Test, RightsAreReadAtEachShowingAndAfterDeleteRowsCount) {
    Lista lista(Lista::Hidden);
    lista.show();
    EXPECT_TRUE(lista->B_Exclui->isEnabled());
    setRights(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_TRUE(lista->B_Exclui->isEnabled()); // not read again until the next showing
    lista.show();
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_FALSE(lista->B_Novo->isEnabled());

    // Emptying the list through the cache turns alter and print off after the last delete.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    lista.show();
    while (!lista->MainTable->isEmpty())
        lista->MainTable->remove();
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    EXPECT_FALSE(lista->B_Print->isEnabled());
    lista->MainTable->cancelUpdates();
}

TEST_F(EntryGrid5Test, FailingRightsQueryRaisesBeforeTheListOpens) {
    Lista lista(Lista::Hidden);
    run(QStringLiteral("ALTER FUNCTION pkg_orvik.get_no_delete() RENAME TO get_no_delete_x"));
    lista.show();
    run(QStringLiteral("ALTER FUNCTION pkg_orvik.get_no_delete_x() RENAME TO get_no_delete"));
    EXPECT_FALSE(lista->MainTable->active());
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().type, MessageType::Error);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("get_no_delete")));
}

TEST_F(EntryGrid5Test, TitleClickRewritesTheOrderPartOnly) {
    Lista lista(Lista::Hidden);
    lista.show();
    const QStringList base = lista->MainTable->sql();
    emit lista->DBGrid1->titleClicked(1, QStringLiteral("NOME"));
    EXPECT_EQ(lista->MainTable->sql(),
              (base + QStringList{QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"NOME\"")}));
    ASSERT_TRUE(lista->MainTable->active());
    lista->MainTable->first();
    EXPECT_EQ(lista->MainTable->fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Bloco de notas"));

    // A second click, on another title, replaces the order: one marker pair, one ORDER BY.
    emit lista->DBGrid1->titleClicked(2, QStringLiteral("VALOR"));
    EXPECT_EQ(lista->MainTable->sql(),
              (base + QStringList{QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"VALOR\"")}));

    // A condition part written by the filter stays.
    QStringList filtered = base;
    filtered << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("WHERE \"VALOR\" > 3")
             << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("ORDER BY \"NOME\"");
    lista->MainTable->setSql(filtered);
    emit lista->DBGrid1->titleClicked(0, QStringLiteral("CODIGO"));
    filtered.last() = QStringLiteral("ORDER BY \"CODIGO\"");
    EXPECT_EQ(lista->MainTable->sql(), filtered);
    EXPECT_EQ(lista->MainTable->recordCount(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A value holding a marker's text, filtered on, then sorted, filtered again and unfiltered: the
// browse statement keeps its parts apart all along.
TEST_F(EntryGrid5Test, MarkerTextTypedIntoTheFilterIsNoMarker) {
    for (const char* marker : {"/* Clausula ORDER BY */", "/* Clausula WHERE */"}) {
        SCOPED_TRACE(marker);
        Lista lista(Lista::Hidden);
        lista.show();
        const QStringList base = lista->MainTable->sql();
        filterByName(lista, "IGUAL", QString::fromLatin1(marker));
        ASSERT_TRUE(lista->MainTable->active());
        EXPECT_EQ(lista->MainTable->recordCount(), 0);

        emit lista->DBGrid1->titleClicked(1, QStringLiteral("NOME"));
        ASSERT_TRUE(lista->MainTable->active());
        EXPECT_EQ(lista->MainTable->sql(),
                  base + QStringList({"/* Clausula WHERE */", "WHERE ",
                                      QStringLiteral("  \"NOME\" = '%1'").arg(marker),
                                      "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));

        filterByName(lista, "INICIADO", QStringLiteral("C"));
        EXPECT_EQ(lista->MainTable->recordCount(), 1);
        filterByName(lista, nullptr, {});
        EXPECT_EQ(lista->MainTable->sql(),
                  base + QStringList({"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
        EXPECT_EQ(lista->MainTable->recordCount(), 3);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        s_application->dialogs().clearRecords();
    }
}

TEST_F(EntryGrid5Test, HeaderClickSortsByClickedColumnAlternating) {
    Lista lista(Lista::Hidden);
    auto* view = new platform::ui::GridTableView(lista.form);
    view->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view->setDataSource(lista->DS_MainTable);
    view->addColumn(QStringLiteral("cxCodigo"), QStringLiteral("CODIGO"),
                    QStringLiteral("Código"));
    view->addColumn(QStringLiteral("cxNome"), QStringLiteral("NOME"), QStringLiteral("Nome"));
    platform::ui::connectHandler(view, &platform::ui::GridTableView::headerClicked, lista.form,
                                 [&](platform::ui::GridTableView* v, platform::ui::GridColumn* c) {
                                     lista->CliqueTituloCxGrid(v, c);
                                 });
    lista.show();
    view->setFocusedColumn(view->column(0));
    QHeaderView* header = view->tableView()->horizontalHeader();
    const QStringList expected{QStringLiteral("ORDER BY \"NOME\" ASC"),
                               QStringLiteral("ORDER BY \"NOME\" DESC"),
                               QStringLiteral("ORDER BY \"NOME\" ASC")};
    for (const QString& line : expected) {
        emit header->sectionClicked(1);
        EXPECT_EQ(lista->MainTable->sql().last(), line);
        EXPECT_EQ(lista->MainTable->sql().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    }
    lista->MainTable->first();
    EXPECT_EQ(lista->MainTable->fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Bloco de notas"));
}

TEST_F(EntryGrid5Test, RefusedSortLeavesQueryClosedAndButtonsOff) {
    Lista lista(Lista::Hidden);
    lista.show();
    ASSERT_TRUE(lista->B_Altera->isEnabled());
    auto* view = new platform::ui::GridTableView(lista.form);
    view->setObjectName(QStringLiteral("cxGridErro"));
    view->setDataSource(lista->DS_MainTable);
    auto* ruim = view->addColumn(QStringLiteral("cxRuim"), QStringLiteral("NAO_EXISTE"),
                                 QStringLiteral("X"));
    platform::ui::Application::dispatch([&] { lista->CliqueTituloCxGrid(view, ruim); });
    EXPECT_FALSE(lista->MainTable->active());
    EXPECT_EQ(lista->MainTable->sql().last(), QStringLiteral("ORDER BY \"NAO_EXISTE\" ASC"));
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    EXPECT_FALSE(lista->Exclui1->isEnabled());
    EXPECT_FALSE(lista->Imprime1->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().type, MessageType::Error);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("NAO_EXISTE")));
}

TEST_F(EntryGrid5Test, MenuItemsClickTheirButtons) {
    Lista lista(Lista::Hidden);
    lista.show();
    int clicks = 0;
    for (auto* b :
         {lista->B_Novo, lista->B_Altera, lista->B_Exclui, lista->B_Filtro, lista->B_Print})
        b->setOnClick([&clicks] { ++clicks; });
    for (auto* m : {lista->Novo1, lista->Altera1, lista->Exclui1, lista->Filtro1, lista->Imprime1})
        m->performClick();
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(lista->Novo1->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(lista->Altera1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    EXPECT_EQ(lista->Exclui1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(lista->Filtro1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(lista->Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(lista->Sair1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_TRUE(lista->B_Pesquisa_Principal->isHidden());
    lista->Sair1->performClick();
    EXPECT_FALSE(lista->isVisible());
}

TEST_F(EntryGrid5Test, CaptionsInTheThreeLanguages) {
    Lista lista(Lista::Hidden);
    auto* dispatcher = DataModule_Library->siLangDispatcher_Main;
    struct Row {
        int language;
        QStringList texts; // B_Novo B_Altera B_Exclui B_Localiza B_Filtro B_Print B_Sair
        QString listagem;
    };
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
            lista->B_Novo,   lista->B_Altera, lista->B_Exclui, lista->B_Localiza,
            lista->B_Filtro, lista->B_Print,  lista->B_Sair};
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->text(), r.texts[i]) << r.language;
        EXPECT_EQ(lista->Novo1->text(), r.texts[0]);
        EXPECT_EQ(lista->Sair1->text(), r.texts[6]);
        EXPECT_EQ(lista->B_Pesquisa_Principal->text(), QStringLiteral("&Pesquisa"));
        EXPECT_EQ(lista->siLang_F_EntryGrid5->string(QStringLiteral("IDS_0")), r.listagem);
        EXPECT_EQ(lista->B_Novo->toolTip(), QStringLiteral("Cria um novo registro"));
    }
    dispatcher->setActiveLanguage(3);
    const auto captions = lista->siLang_F_EntryGrid5->messageCaptions();
    EXPECT_EQ(captions.buttons.value(Button::Yes), QStringLiteral("&Yes"));
    EXPECT_EQ(captions.titles.value(MessageType::Confirmation), QStringLiteral("Confirm"));
    dispatcher->setActiveLanguage(2);
    const auto es = lista->siLang_F_EntryGrid5->messageCaptions();
    EXPECT_EQ(es.titles.value(MessageType::Information), QStringLiteral("Informacíon"));
    // Left empty in Spanish: the Portuguese design text stays.
    EXPECT_EQ(es.titles.value(MessageType::Warning), QStringLiteral("Advertência"));
    dispatcher->setActiveLanguage(1);
}

TEST_F(EntryGrid5Test, EnterMovesFocusOrGridColumn) {
    Lista lista(Lista::Hidden);
    auto* edit = new QLineEdit(lista.form);
    lista->layout()->addWidget(edit);
    lista.show();
    QApplication::setActiveWindow(lista.form);
    lista->DBGrid1->setFocus();
    lista->DBGrid1->setSelectedIndex(3);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    bool handled = false;
    lista->FormKeyPress(lista.form, &enter, handled);
    EXPECT_FALSE(handled); // the grid sees the key too
    EXPECT_EQ(lista->DBGrid1->selectedIndex(), 0);
    edit->setFocus();
    handled = false;
    lista->FormKeyPress(lista.form, &enter, handled);
    EXPECT_TRUE(handled);
}
