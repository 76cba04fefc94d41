#include "tests/framework/forms/BasesSuite.h"
#include "tests/framework/forms/ListaDeTeste.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"
#include "tests/framework/forms/AmostraDetalhe.h"
#include "tests/framework/forms/AmostraLista.h"
#include "tests/framework/forms/BotaoDerivado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <stdexcept>

using platform::data::DataSet;
using platform::ui::Button;
using platform::ui::MessageType;

namespace {

bool inTransaction() {
    return DataModule_Library->Database1->inTransaction();
}

int count(const QList<platform::ui::MessageRecord>& boxes, MessageType type) {
    int n = 0;
    for (const auto& b : boxes)
        n += b.type == type ? 1 : 0;
    return n;
}

} // namespace

class DetailGrid5Test : public BasesSuite {
protected:
    // Ends a showing that a test left open: drops the record without asking.
    static void fecha(TF_AmostraDetalhe* editor) {
        if (!editor->isVisible())
            return;
        editor->Cancela();
        editor->close();
        if (editor->isVisible())
            editor->hide();
    }
    static void moveTo(Lista& lista, int codigo) {
        lista->MainTable->first();
        while (!lista->MainTable->eof() &&
               lista->MainTable->fieldByName(QStringLiteral("CODIGO")).asInteger() != codigo)
            lista->MainTable->next();
        ASSERT_FALSE(lista->MainTable->eof());
    }
    static QString nomeGravado(int codigo) {
        return committed(
            QStringLiteral("SELECT nome FROM orvik.amostra_bases WHERE codigo = %1").arg(codigo));
    }
};

TEST_F(DetailGrid5Test, NewRecordIsSavedAndCommitted) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    bool inserting = false;
    whenShown([&] {
        inserting = lista->MainTable->state() == DataSet::State::Insert;
        EXPECT_EQ(editor->focusWidget(), editor->E_Nome);
        lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Clipe"));
        lista->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(0.15);
        editor->B_Grava->click();
        fecha(editor);
    });
    lista->B_Novo->click();
    EXPECT_TRUE(inserting);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.amostra_bases WHERE "
                                       "nome = 'Clipe' AND valor = 0.15 AND codigo >= 100")),
              QStringLiteral("1"));
    EXPECT_FALSE(lista->MainTable->updatesPending());
    EXPECT_EQ(lista->MainTable->recordCount(), 4);
    EXPECT_EQ(count(boxes(), MessageType::Error), 0);
}

TEST_F(DetailGrid5Test, SaveAndNewKeepsTheEditorOpenOnAFreshRecord) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    int showsAfterSave = -1;
    bool freshInsert = false;
    whenShown([&] {
        const int shows = editor->showsRun;
        lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Lápis"));
        editor->Novo1->performClick();
        showsAfterSave = editor->showsRun - shows;
        freshInsert = lista->MainTable->state() == DataSet::State::Insert &&
                      lista->MainTable->fieldByName(QStringLiteral("NOME")).isNull();
        editor->B_Sair->click(); // nothing typed in the fresh record: closes without asking
        fecha(editor);
    });
    lista->B_Novo->click();
    EXPECT_EQ(showsAfterSave, 1);
    EXPECT_TRUE(freshInsert);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM orvik.amostra_bases WHERE "
                                       "nome = 'Lápis'")),
              QStringLiteral("1"));
    EXPECT_EQ(lista->MainTable->state(), DataSet::State::Browse);
}

TEST_F(DetailGrid5Test, AlterSavesThroughTheHostsOpenTransactionAndCommitsIt) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO orvik.amostra_ref VALUES (50)"));
    moveTo(lista, 2);
    whenShown([&] {
        lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bloco"));
        editor->B_Grava->click();
        fecha(editor);
    });
    lista->B_Altera->click();
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(nomeGravado(2), QStringLiteral("Bloco"));
    EXPECT_EQ(
        committed(QStringLiteral("SELECT count(*) FROM orvik.amostra_ref WHERE codigo = 50")),
        QStringLiteral("1"));
    run(QStringLiteral("DELETE FROM orvik.amostra_ref WHERE codigo = 50"));
}

TEST_F(DetailGrid5Test, FailedSaveRollsBackKeepsEditingAndReports) {
    struct Case {
        const char* name;
        std::function<void(Lista&)> fill;
        QString error; // part of the reported error; empty: a validation's own box only
    };
    const auto set = [](Lista& l, const char* field, const QVariant& v) {
        l->MainTable->fieldByName(QString::fromUtf8(field)).setValue(v);
    };
    const Case cases[] = {
        {"validation", [&](Lista& l) { set(l, "NOME", QVariant()); }, QString()},
        {"server", [&](Lista& l) { set(l, "VALOR", -1); }, QStringLiteral("valor_check")},
        {"update failed",
         [&](Lista& l) {
             set(l, "NOME", QStringLiteral("Alterado"));
             testsupport::exec(s_other,
                               QStringLiteral("DELETE FROM orvik.amostra_bases WHERE codigo = 2"));
         },
         QStringLiteral("Update failed")},
        {"OnCommit",
         [&](Lista& l) {
             set(l, "NOME", QStringLiteral("Alterado"));
             l->F_Detalhe->OnCommit = [](bool) { throw std::runtime_error("Totais recusados"); };
         },
         QStringLiteral("Totais recusados")},
        {"commit", [&](Lista& l) { set(l, "REF", 999); },
         QStringLiteral("amostra_bases_ref_fkey")},
    };
    for (bool hostTransaction : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hostTransaction ? " in host transaction" : ""));
            SetUp();
            Lista lista;
            auto* editor = lista->F_Detalhe;
            if (hostTransaction) {
                run(QStringLiteral("BEGIN"));
                run(QStringLiteral("INSERT INTO orvik.amostra_ref VALUES (50)"));
            }
            moveTo(lista, 2);
            bool open = false;
            bool editing = false;
            bool hostWorkKept = false;
            whenShown([&] {
                c.fill(lista);
                editor->B_Grava->click();
                open = editor->isVisible();
                editing = lista->MainTable->state() == DataSet::State::Edit;
                hostWorkKept = inTransaction() &&
                               value(QStringLiteral(
                                   "SELECT count(*) FROM orvik.amostra_ref WHERE codigo = 50")) ==
                                   QStringLiteral("1");
                fecha(editor);
            });
            lista->B_Altera->click();
            EXPECT_TRUE(open);
            EXPECT_TRUE(editing);
            EXPECT_EQ(hostWorkKept, hostTransaction);
            const QString gravado = nomeGravado(2);
            EXPECT_TRUE(gravado == QStringLiteral("Bloco de notas") || gravado.isEmpty())
                << gravado.toStdString();
            if (c.error.isEmpty()) {
                EXPECT_EQ(count(boxes(), MessageType::Error), 0);
                ASSERT_EQ(boxes().size(), 1);
                EXPECT_EQ(boxes()[0].text, QStringLiteral("Informe o nome."));
            } else {
                ASSERT_EQ(count(boxes(), MessageType::Error), 1);
                EXPECT_TRUE(boxes()[0].text.contains(c.error)) << boxes()[0].text.toStdString();
            }
            EXPECT_EQ(committed(QStringLiteral(
                          "SELECT count(*) FROM orvik.amostra_ref WHERE codigo = 50")),
                      QStringLiteral("0"));
            if (hostTransaction)
                run(QStringLiteral("ROLLBACK"));
            TearDown();
        }
    }
}

TEST_F(DetailGrid5Test, DeleteAsksThenDeletesAndCommits) {
    Lista lista;
    moveTo(lista, 3);
    answer({Button::No});
    lista->B_Exclui->click();
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Confirmation);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(boxes()[0].buttons, Button::Yes | Button::No);

    bool commitHook = false;
    lista->F_Detalhe->OnCommit = [&](bool excluindo) { commitHook = excluindo; };
    answer({Button::Yes});
    lista->Exclui1->performClick();
    EXPECT_TRUE(commitHook);
    EXPECT_EQ(lista->MainTable->recordCount(), 2);
    EXPECT_FALSE(lista->MainTable->updatesPending());
    EXPECT_EQ(nomeGravado(3), QString());
    EXPECT_FALSE(inTransaction());

    // Without asking, only a Yes given by the caller deletes.
    lista->F_Detalhe->ExcluiRegistro(*lista->MainTable, false, 0);
    EXPECT_EQ(lista->MainTable->recordCount(), 2);
    lista->F_Detalhe->ExcluiRegistro(*lista->MainTable, false, 6);
    EXPECT_EQ(lista->MainTable->recordCount(), 1);
}

TEST_F(DetailGrid5Test, FailedDeleteRollsBackToTheSavepointAndBringsTheRecordBack) {
    Lista lista;
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO orvik.amostra_ref VALUES (50)"));
    moveTo(lista, 1);
    lista->F_Detalhe->OnCommit = [](bool) { throw std::runtime_error("Exclusão recusada"); };
    answer({Button::Yes});
    lista->B_Exclui->click();
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
    EXPECT_FALSE(lista->MainTable->updatesPending());
    ASSERT_EQ(count(boxes(), MessageType::Error), 1);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("Exclusão recusada")));
    EXPECT_TRUE(inTransaction());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM orvik.amostra_bases WHERE codigo = 1")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM orvik.amostra_ref WHERE codigo = 50")),
              QStringLiteral("1"));
    run(QStringLiteral("ROLLBACK"));
}

TEST_F(DetailGrid5Test, NewAndDeleteAreRefusedWithoutTheirRights) {
    Lista lista;
    setRights(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    bool shown = false;
    whenShown([&] {
        shown = lista->F_Detalhe->isVisible();
        fecha(lista->F_Detalhe);
    });
    // Called directly, as a caller that ignores the disabled buttons would.
    platform::ui::Application::dispatch(
        [&] { lista->F_Detalhe->NovoRegistro(*lista->MainTable); });
    EXPECT_FALSE(shown);
    QApplication::processEvents(); // the queued step runs, finding no editor
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
    EXPECT_EQ(lista->MainTable->state(), DataSet::State::Browse);
    platform::ui::Application::dispatch(
        [&] { lista->F_Detalhe->ExcluiRegistro(*lista->MainTable, true, 0); });
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].type, MessageType::Warning);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Usuário sem permissão para incluir registros."));
    EXPECT_EQ(boxes()[1].text, QStringLiteral("Usuário sem permissão para excluir registros."));
}

TEST_F(DetailGrid5Test, ClosePromptByStateChangesAndAnswer) {
    struct Case {
        const char* name;
        bool novo;        // new record instead of alter
        bool modify;      // a field typed
        bool postedOnly;  // the change posted into the cache, not written
        QString noUpdate; // update right
        Button answer;    // NoButton: no prompt expected
        bool staysOpen;
        QString gravado; // name of row 2 (or of the new row) afterwards, committed
    };
    const QString orig = QStringLiteral("Bloco de notas");
    const QString novoNome = QStringLiteral("Novo nome");
    const Case cases[] = {
        {"alter untouched", false, false, false, "0", Button::NoButton, false, orig},
        {"alter typed, yes", false, true, false, "0", Button::Yes, false, novoNome},
        {"alter typed, no", false, true, false, "0", Button::No, false, orig},
        {"alter typed, cancel", false, true, false, "0", Button::Cancel, true, orig},
        {"alter posted, yes", false, true, true, "0", Button::Yes, false, novoNome},
        {"alter posted, no", false, true, true, "0", Button::No, false, orig},
        {"alter view-only typed", false, true, false, "1", Button::NoButton, false, orig},
        {"new untouched", true, false, false, "0", Button::NoButton, false, QString()},
        {"new typed, yes", true, true, false, "0", Button::Yes, false, novoNome},
        {"new typed, no", true, true, false, "0", Button::No, false, QString()},
        {"new typed, no update right, cancel", true, true, false, "1", Button::Cancel, true,
         QString()},
        {"new typed, no update right, yes", true, true, false, "1", Button::Yes, false, novoNome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setRights(QStringLiteral("0"), c.noUpdate, QStringLiteral("0"));
        Lista lista;
        auto* editor = lista->F_Detalhe;
        moveTo(lista, 2);
        if (c.answer != Button::NoButton)
            answer({c.answer});
        bool open = false;
        whenShown([&] {
            if (c.modify)
                lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(novoNome);
            if (c.postedOnly)
                lista->MainTable->post();
            editor->B_Sair->click();
            open = editor->isVisible();
            fecha(editor);
        });
        if (c.novo)
            lista->B_Novo->click();
        else
            lista->B_Altera->click();
        EXPECT_EQ(open, c.staysOpen);
        if (c.answer == Button::NoButton) {
            EXPECT_TRUE(boxes().isEmpty());
        } else {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].text,
                      QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            EXPECT_EQ(boxes()[0].buttons, Button::Yes | Button::No | Button::Cancel);
            EXPECT_EQ(boxes()[0].captions.value(Button::Yes), QStringLiteral("&Yes"));
        }
        if (c.novo)
            EXPECT_EQ(committed(QStringLiteral("SELECT max(nome) FROM orvik.amostra_bases WHERE "
                                               "codigo >= 100")),
                      c.gravado.isEmpty() ? QStringLiteral("<null>") : c.gravado);
        else
            EXPECT_EQ(nomeGravado(2), c.gravado);
        EXPECT_EQ(lista->MainTable->state(), DataSet::State::Browse);
        TearDown();
    }
}

TEST_F(DetailGrid5Test, NewRecordWithDefaultAsksBeforeClosing) {
    Lista lista;
    lista->MainTable->afterInsert = [](DataSet& d) {
        d.fieldByName(QStringLiteral("VALOR")).setValue(0);
    };
    answer({Button::No});
    whenShown([&] {
        lista->F_Detalhe->B_Sair->click();
        fecha(lista->F_Detalhe);
    });
    lista->B_Novo->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
}

TEST_F(DetailGrid5Test, ViewOnlyModeAndItsUndoing) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    auto* grid = new platform::ui::DBGrid(editor);
    grid->setObjectName(QStringLiteral("DBGridItens"));
    grid->setDataSource(lista->DS_MainTable);
    // The exit button keeps working; a control of a derived class is left alone.
    auto* derived = new BotaoDerivado(editor);
    editor->Adiciona1->setEnabled(false); // its earlier state comes back as it was

    setRights(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    moveTo(lista, 2);
    struct Seen {
        bool grava, novo, grava1, novo1, sair, sair1, readOnly, derived;
        int shows;
    };
    auto look = [&] {
        return Seen{
            editor->B_Grava->isEnabled(), editor->B_Novo->isEnabled(), editor->Grava1->isEnabled(),
            editor->Novo1->isEnabled(),   editor->B_Sair->isEnabled(), editor->Sair1->isEnabled(),
            grid->isReadOnly(),           derived->isEnabled(),        editor->showsRun};
    };
    Seen during{};
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        whenShown([&] {
            QApplication::processEvents();
            during = look();
            lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("X"));
            editor->B_Sair->click(); // view-only: no question, the typing is dropped
            fecha(editor);
        });
        lista->B_Altera->click();
        EXPECT_FALSE(during.grava);
        EXPECT_FALSE(during.novo);
        EXPECT_FALSE(during.grava1);
        EXPECT_FALSE(during.novo1);
        EXPECT_TRUE(during.sair);
        EXPECT_TRUE(during.sair1);
        EXPECT_TRUE(during.readOnly);
        EXPECT_TRUE(during.derived);
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(nomeGravado(2), QStringLiteral("Bloco de notas"));
        EXPECT_TRUE(editor->showHandlerParked());
    }
    // A view of the record after that runs without the screen's show handler.
    const int shows = editor->showsRun;
    whenShown([&] { fecha(editor); });
    lista->consulta = true;
    lista->B_Altera->click();
    lista->consulta = false;
    EXPECT_EQ(editor->showsRun, shows);

    // Two view-only showings later, a new record opens with the editor whole again.
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    whenShown([&] {
        during = look();
        fecha(editor);
    });
    lista->B_Novo->click();
    EXPECT_TRUE(during.grava);
    EXPECT_TRUE(during.novo);
    EXPECT_TRUE(during.grava1);
    EXPECT_TRUE(during.novo1);
    EXPECT_FALSE(during.readOnly);
    EXPECT_EQ(during.shows, shows + 1);
    EXPECT_FALSE(editor->Adiciona1->isEnabled());
    EXPECT_TRUE(editor->Modifica1->isEnabled());
    EXPECT_FALSE(editor->showHandlerParked());
}

TEST_F(DetailGrid5Test, AlterWithTheRightAfterAViewOnlyShowingIsWhole) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    setRights(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    whenShown([&] { fecha(editor); });
    lista->B_Altera->click();
    ASSERT_FALSE(editor->B_Grava->isEnabled());
    setRights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    bool grava = false;
    whenShown([&] {
        grava = editor->B_Grava->isEnabled() && editor->Grava1->isEnabled();
        fecha(editor);
    });
    lista->B_Altera->click();
    EXPECT_TRUE(grava);
}

TEST_F(DetailGrid5Test, ConsultaLeavesTheSaveCommandsAsTheyWere) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    editor->Novo1->setEnabled(false);
    bool off = false;
    bool browsing = false;
    whenShown([&] {
        off = !editor->B_Grava->isEnabled() && !editor->B_Novo->isEnabled() &&
              !editor->Grava1->isEnabled() && !editor->Novo1->isEnabled();
        browsing = lista->MainTable->state() == DataSet::State::Browse;
        fecha(editor);
    });
    editor->ConsultaRegistro(*lista->MainTable);
    EXPECT_TRUE(off);
    EXPECT_TRUE(browsing);
    EXPECT_TRUE(editor->B_Grava->isEnabled());
    EXPECT_TRUE(editor->B_Novo->isEnabled());
    EXPECT_TRUE(editor->Grava1->isEnabled());
    EXPECT_FALSE(editor->Novo1->isEnabled());
}

TEST_F(DetailGrid5Test, ExitValidationRunsOnceBeforeTheSaveAndCanStopIt) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    int exits = 0;
    bool refuse = true;
    editor->E_Nome->onExit = [&] {
        ++exits;
        if (refuse) {
            platform::ui::Application::dialogsOf().messageBox(
                MessageType::Warning, QStringLiteral("Nome inválido."), Button::Ok);
            platform::ui::silentAbort();
        }
    };
    moveTo(lista, 2);
    bool focusBack = false;
    bool stillOpen = false;
    QString typed;
    whenShown([&] {
        QApplication::setActiveWindow(editor);
        editor->E_Nome->setFocus();
        editor->E_Nome->selectAll();
        QTest::keyClicks(editor->E_Nome, QStringLiteral("Bloco A4"));
        editor->B_Grava->click();
        stillOpen = editor->isVisible();
        focusBack = editor->focusWidget() == editor->E_Nome;
        typed = lista->MainTable->fieldByName(QStringLiteral("NOME")).asString();
        refuse = false;
        editor->Grava1->performClick();
        fecha(editor);
    });
    lista->B_Altera->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(typed, QStringLiteral("Bloco A4"));
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(nomeGravado(2), QStringLiteral("Bloco A4"));
    EXPECT_TRUE(static_cast<bool>(editor->E_Nome->onExit));
}

TEST_F(DetailGrid5Test, TitleSortAddsTheWhereMarkerWhenNoOrderPartYet) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    auto* grid = new platform::ui::DBGrid(editor);
    grid->setDataSource(lista->DS_MainTable);
    // A statement with a condition part but no order part: the editor's rule adds a second
    // WHERE marker, which the server reads as a comment.
    QStringList lines = lista->MainTable->sql();
    lines << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("WHERE \"VALOR\" > 3");
    lista->MainTable->setSql(lines);
    lista->MainTable->open();
    editor->CliqueTitulo(grid, 1);
    EXPECT_EQ(lista->MainTable->sql(),
              (lines + QStringList{QStringLiteral("/* Clausula WHERE */"),
                                   QStringLiteral("/* Clausula ORDER BY */"),
                                   QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(lista->MainTable->recordCount(), 2);
    editor->CliqueTitulo(grid, 0);
    EXPECT_EQ(lista->MainTable->sql().count(QStringLiteral("/* Clausula WHERE */")), 2);
    EXPECT_EQ(lista->MainTable->sql().last(), QStringLiteral("ORDER BY \"CODIGO\""));
}

TEST_F(DetailGrid5Test, RefusedTitleSortInsideTheHostsTransactionKeepsItsWork) {
    Lista lista;
    beginHostWork();
    auto* grid = new platform::ui::DBGrid(lista->F_Detalhe);
    grid->setDataSource(lista->DS_MainTable);
    grid->setColumns({{QStringLiteral("NAO_EXISTE"), QStringLiteral("X"), 60}});
    EXPECT_THROW(lista->F_Detalhe->CliqueTitulo(grid, 0), platform::data::DatabaseError);
    EXPECT_FALSE(lista->MainTable->active());
    expectHostWorkKeptAndSaveWorks(lista);
}

TEST_F(DetailGrid5Test, TextsInTheThreeLanguages) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    auto* dispatcher = DataModule_Library->siLangDispatcher_Main;
    dispatcher->setActiveLanguage(2);
    EXPECT_EQ(editor->B_Novo->text(), QStringLiteral("&Nuevo"));
    EXPECT_EQ(editor->B_Grava->text(), QStringLiteral("&Grava"));
    EXPECT_EQ(editor->Sair1->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(editor->Adiciona1->text(), QStringLiteral("&Añade"));
    EXPECT_EQ(editor->Exclui1->text(), QStringLiteral("&Borra"));
    answer({Button::No});
    editor->ExcluiRegistro(*lista->MainTable, true, 0);
    EXPECT_EQ(boxes().last().text, QStringLiteral("Desea borrar el registro?"));
    dispatcher->setActiveLanguage(3);
    EXPECT_EQ(editor->B_Novo->text(), QStringLiteral("&New"));
    EXPECT_EQ(editor->B_Sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(editor->Adiciona1->text(), QStringLiteral("&Adds"));
    EXPECT_EQ(editor->Modifica1->text(), QStringLiteral("&Modifica"));
    EXPECT_EQ(editor->siLang_F_DetailGrid5->string(QStringLiteral("IDS_1")),
              QStringLiteral("Do you save record?"));
    answer({Button::No});
    editor->ExcluiRegistro(*lista->MainTable, true, 0);
    EXPECT_EQ(boxes().last().text, QStringLiteral("Do you delete record?"));
    EXPECT_EQ(boxes().last().title, QStringLiteral("Confirm"));
    dispatcher->setActiveLanguage(1);
    EXPECT_EQ(editor->B_Novo->text(), QStringLiteral("&Novo"));
    EXPECT_EQ(editor->siLang_F_DetailGrid5->string(QStringLiteral("IDS_1")),
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
}

TEST_F(DetailGrid5Test, EnterMovesOnButNotInAMemoAndShortcutsExist) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    EXPECT_TRUE(editor->keyPreview());
    EXPECT_EQ(editor->Novo1->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(editor->Grava1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(editor->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(editor->Modifica1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(editor->popupMenu(), editor->PopupMenu1);
    auto* memo = new QPlainTextEdit(editor);
    bool memoKept = false;
    bool editMoved = false;
    whenShown([&] {
        QApplication::setActiveWindow(editor);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        memo->setFocus();
        bool handled = false;
        editor->FormKeyPress(editor, &enter, handled);
        memoKept = !handled;
        editor->E_Nome->setFocus();
        handled = false;
        editor->FormKeyPress(editor, &enter, handled);
        editMoved = handled && editor->focusWidget() != editor->E_Nome;
        fecha(editor);
    });
    moveTo(lista, 1);
    lista->B_Altera->click();
    EXPECT_TRUE(memoKept);
    EXPECT_TRUE(editMoved);
}

TEST_F(DetailGrid5Test, SaveAndNewInAnAlterIsRefusedWithoutTheInsertRight) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    setRights(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    moveTo(lista, 2);
    bool stillEditing = false;
    whenShown([&] {
        lista->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bloco"));
        editor->B_Novo->click();
        stillEditing = editor->isVisible() && lista->MainTable->state() == DataSet::State::Edit;
        fecha(editor);
    });
    lista->B_Altera->click();
    EXPECT_TRUE(stillEditing);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Usuário sem permissão para incluir registros."));
    EXPECT_EQ(lista->MainTable->recordCount(), 3);
    EXPECT_EQ(nomeGravado(2), QStringLiteral("Bloco de notas"));
}

TEST_F(DetailGrid5Test, YesAtTheClosePromptWithAFailingSaveKeepsTheFormOpen) {
    Lista lista;
    auto* editor = lista->F_Detalhe;
    moveTo(lista, 2);
    answer({Button::Yes});
    bool open = false;
    bool editing = false;
    whenShown([&] {
        lista->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(-5);
        editor->Sair1->performClick();
        open = editor->isVisible();
        editing = lista->MainTable->state() == DataSet::State::Edit;
        fecha(editor);
    });
    lista->B_Altera->click();
    EXPECT_TRUE(open);
    EXPECT_TRUE(editing);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].type, MessageType::Error);
    EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral("valor_check")));
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT valor FROM orvik.amostra_bases WHERE codigo = 2")),
              QStringLiteral("12.90"));
}
