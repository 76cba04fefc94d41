// The journal header editor as its browser opens it: the command rule by origin, inserting the
// first item of a new entry, the item commands and the closing rule for single-sided entries.
#include "tests/accounting/journal/ItemEditorSuite.h"

#include "accounting/journal/TF_ItemLancamento.h"
#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "accounting/journal/TF_LancamentoDetalhePartidaDobrada.h"
#include "framework/forms/TNumEdit.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBText.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <libpq-fe.h>

using platform::ui::Button;
using platform::ui::MessageType;

namespace {

class HeaderEditorTest : public ItemEditorSuite {
protected:
    static QString count(const QString& where) {
        return committed(
            QStringLiteral("SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE %1")
                .arg(where));
    }
    // Alters (or consults, by the browser's rule) the entry and runs `steps` in the editor.
    static void openEntry(Browser& b, const char* name,
                          const std::function<void(TF_LancamentoDetalhe&)>& steps) {
        b.focus(entry(QString::fromUtf8(name)));
        whileModal([&] { b->B_Altera->performClick(); }, [&] { steps(*b->F_LancamentoDetalhe); });
    }
};

TEST_F(HeaderEditorTest, CommandsFollowTheOriginAndTheAlterRight) {
    run(QStringLiteral("UPDATE orvik_fis.lancamento_contabil SET origem = 5 "
                       "WHERE documento = 'E4'"));
    const struct {
        const char* entry;
        const char* permiteAlterar;
        bool enabled;
    } cases[] = {{"E1", "0", true}, {"E3", "1", false}, {"E4", "0", false}, {"E4", "1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.permiteAlterar);
        setAlterRight(QString::fromUtf8(c.permiteAlterar));
        Browser b;
        b.searchMonth();
        openEntry(b, c.entry, [&](TF_LancamentoDetalhe& e) {
            for (QWidget* w :
                 {static_cast<QWidget*>(e.B_Novo), static_cast<QWidget*>(e.B_Grava),
                  static_cast<QWidget*>(e.SpeedButton1), static_cast<QWidget*>(e.SpeedButton2),
                  static_cast<QWidget*>(e.SpeedButton3), static_cast<QWidget*>(e.SpeedButton8),
                  static_cast<QWidget*>(e.b_PartidaDobrada)})
                EXPECT_EQ(w->isEnabled(), c.enabled) << w->objectName().toStdString();
            for (platform::ui::MenuItem* m : {e.Novo1, e.Grava1, e.Adiciona1, e.Exclui1})
                EXPECT_EQ(m->isEnabled(), c.enabled) << m->objectName().toStdString();
            EXPECT_TRUE(e.Modifica1->isEnabled());
            e.B_Sair->performClick();
        });
    }
}

TEST_F(HeaderEditorTest, DoubleEntryCommandsShowOnlyWithTheSingleItemConfiguration) {
    Browser b;
    b.searchMonth();
    for (const char* tela : {"'S'", "'N'", "NULL"}) {
        SCOPED_TRACE(tela);
        run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = %1")
                .arg(QString::fromUtf8(tela)));
        const bool shown = QString::fromUtf8(tela) == QLatin1String("'S'");
        openEntry(b, "E1", [&](TF_LancamentoDetalhe& e) {
            EXPECT_EQ(e.b_PartidaDobrada->isVisibleTo(&e), shown);
            EXPECT_EQ(e.PartidaDobrada1->isVisible(), shown);
            EXPECT_TRUE(e.PartidaDobrada2->isVisible());
            e.B_Sair->performClick();
        });
    }
}

TEST_F(HeaderEditorTest, LeavingTheValueOfANewEntryStoresItThenOpensTheItemEditor) {
    Browser b;
    b.searchMonth();
    QString storedWhenItemOpened;
    bool itemEditorShown = false;
    QString historico;
    whileModal([&] { b->B_Novo->performClick(); },
               [&] {
                   TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                   EXPECT_EQ(e.activeControl(), e.DBEdit20);
                   EXPECT_TRUE(e.SpeedButton1->isEnabled());
                   // The history by F3 in its field.
                   EXPECT_TRUE(withSearch(
                       [&] { focusAndPressKey(e.DBEdit20, Qt::Key_F3); },
                       [] { acceptSearchRow(QStringLiteral("Código"), QStringLiteral("13")); }));
                   historico = e.DBText7->text();
                   activate(&e);
                   e.setActiveControl(e.DBEdit1);
                   typeText(e.DBEdit1, QStringLiteral("100"));
                   whenItemEditorShown([&](TF_ItemLancamento& item) {
                       itemEditorShown = true;
                       storedWhenItemOpened = count(QStringLiteral("documento IS NULL AND "
                                                                   "valor = 100"));
                       item.B_Sair->performClick();
                   });
                   // The new item holds its defaults: leaving it asks, and No drops it.
                   answer({Button::No});
                   pressKey(e.DBEdit1, Qt::Key_Tab);
                   e.B_Sair->performClick();
               });
    EXPECT_EQ(historico, QStringLiteral("Tarifa bancária"));
    EXPECT_TRUE(itemEditorShown);
    EXPECT_EQ(storedWhenItemOpened, QStringLiteral("1"));
    // The item editor is released with its action.
    EXPECT_EQ(F_ItemLancamento, nullptr);
    EXPECT_EQ(b->itemEditor(), nullptr);
}

TEST_F(HeaderEditorTest, LeavingANewEntryFromTheValueFieldWritesNothing) {
    Browser b;
    b.searchMonth();
    whileModal([&] { b->B_Novo->performClick(); },
               [&] {
                   TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                   b->MainTable->fieldByName(QStringLiteral("Histórico")).setValue(13);
                   e.setActiveControl(e.DBEdit1);
                   typeText(e.DBEdit1, QStringLiteral("75"));
                   answer({Button::No});
                   e.B_Sair->performClick();
               });
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(count(QStringLiteral("valor = 75")), QStringLiteral("0"));
}

TEST_F(HeaderEditorTest, ClosingAnUnbalancedManualEntryIsRefusedUnlessItCannotBeEdited) {
    Browser b;
    b.searchMonth();
    // E2: debit 50 only; its history's flag is null, which allows no single-sided entry.
    bool stayed = false;
    openEntry(b, "E2", [&](TF_LancamentoDetalhe& e) {
        e.B_Sair->performClick();
        stayed = e.isVisible();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].type, MessageType::Error);
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("Não é permitido partida simples para este histórico !"));
        // Balanced with a credit of 50 it closes.
        b->Q_Lancamento->close();
        run(QStringLiteral("INSERT INTO orvik_fis.item_lancamento_contabil "
                           "(id_lancamento_contabil, codigo_conta_contabil, tipo, valor, "
                           "origem_analitica) VALUES (%1, 9002, 'C', 50, '.')")
                .arg(entry("E2")));
        b->Q_Lancamento->open();
        e.B_Sair->performClick();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes().size(), 1);
    // The browser searched again: E2 is no longer unbalanced.
    b.searchMonth(2);
    EXPECT_TRUE(b.listed().isEmpty());

    // A user without the update right is told and may leave.
    run(QStringLiteral("DELETE FROM orvik_fis.item_lancamento_contabil WHERE tipo = 'C' AND "
                       "id_lancamento_contabil = %1")
            .arg(entry("E2")));
    run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (session_user, 0, 1, 0)"));
    clearBoxes();
    b.searchMonth();
    bool closed = false;
    openEntry(b, "E2", [&](TF_LancamentoDetalhe& e) {
        e.B_Sair->performClick();
        closed = !e.isVisible();
        if (!closed)
            e.hide();
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Warning);
    EXPECT_EQ(boxes()[0].text,
              QStringLiteral("Não é permitido partida simples para este histórico !"));
}

// What the user types into the header is stored as the editor shows it, or refused in
// Portuguese with nothing written: a history with decimals is no history to look up (it was
// written as history 1, whose single-sided check it had skipped), an amount that is no finite
// number never reaches the header, an amount under a cent is held as the cents it is written
// with, and a NUL typed amid the document is dropped instead of cutting it.
TEST_F(HeaderEditorTest, TypedValuesAreStoredAsShownOrRefused) {
    Browser b;
    b.searchMonth();
    QStringList focusAfterRefusal;
    QString valueShown;
    // E2: debits only, under a history that forbids single-sided entries.
    openEntry(b, "E2", [&](TF_LancamentoDetalhe& e) {
        typeAndLeave(e.DBEdit20, QStringLiteral("1,4"));
        focusAfterRefusal << e.activeControl()->objectName();
        typeAndLeave(e.DBEdit20, QStringLiteral("13"));
        typeAndLeave(e.DBEdit1, QStringLiteral("NaN"));
        focusAfterRefusal << e.activeControl()->objectName();
        typeAndLeave(e.DBEdit1, QStringLiteral("0,005"));
        valueShown = e.DBEdit1->text();
        e.DBEdit2->setFocus();
        e.DBEdit2->selectAll();
        sendAsOneKey(e.DBEdit2, QStringLiteral("NF") + QChar(0) + QStringLiteral(" 88"));
        e.B_Grava->performClick();
    });
    EXPECT_EQ(focusAfterRefusal, (QStringList{"DBEdit20", "DBEdit1"}));
    EXPECT_EQ(boxTexts(),
              (QStringList{"'1,4' não é um número inteiro válido para o campo 'Histórico'.",
                           "'NaN' não é um número válido para o campo 'Valor'."}));
    EXPECT_EQ(valueShown, QStringLiteral("0,01"));
    EXPECT_EQ(committed(QStringLiteral("SELECT h.codigo_historico || ' ' || l.valor || ' ' || "
                                       "l.documento FROM orvik_fis.lancamento_contabil l JOIN "
                                       "orvik_fis.historico h USING (id_historico) "
                                       "WHERE id_lancamento_contabil = %1")
                            .arg(entry("E2"))),
              QStringLiteral("13 0.01 NF 88"));
}

// Every way of saving a new entry, while its history field holds a text the field refuses (typed,
// not left): the refusal once, the focus back in the field, the editor open and nothing written,
// neither the header nor, for the item commands, an item editor or a double entry opened on it.
TEST_F(HeaderEditorTest, EverySaveWithARefusedTextHeldIsRefusedOnceAndWritesNothing) {
    const struct {
        const char* name;
        std::function<void(TF_LancamentoDetalhe&)> save;
    } saves[] = {
        {"Grava", [](TF_LancamentoDetalhe& e) { e.B_Grava->click(); }},
        {"Grava1 menu item", [](TF_LancamentoDetalhe& e) { e.Grava1->trigger(); }},
        {"Ctrl+S",
         [](TF_LancamentoDetalhe& e) { pressKey(e.DBEdit20, Qt::Key_S, Qt::ControlModifier); }},
        {"Novo", [](TF_LancamentoDetalhe& e) { e.B_Novo->click(); }},
        {"Insert", [](TF_LancamentoDetalhe& e) { pressKey(e.DBEdit20, Qt::Key_Insert); }},
        {"Inserir item", [](TF_LancamentoDetalhe& e) { e.SpeedButton1->click(); }},
        {"Ctrl+O",
         [](TF_LancamentoDetalhe& e) { pressKey(e.DBEdit20, Qt::Key_O, Qt::ControlModifier); }},
    };
    Browser b;
    b.searchMonth();
    QStringList opened;
    // A form opened on the header would wait for the user: note it and end it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const char* name : {"F_ItemLancamento", "F_LancamentoDetalhePartidaDobrada"})
            if (QWidget* w = findForm(QString::fromUtf8(name)); w != nullptr && w->isVisible()) {
                opened << w->objectName();
                w->hide();
            }
    });
    watch.start(20);
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        clearBoxes();
        opened.clear();
        QString focus;
        bool open = false;
        bool closed = false;
        whileModal([&] { b->B_Novo->performClick(); },
                   [&] {
                       TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                       typeAndLeave(e.DBEdit20, QStringLiteral("13"));
                       e.DBEdit20->setFocus();
                       e.DBEdit20->selectAll();
                       typeText(e.DBEdit20, QStringLiteral("1,4"));
                       s.save(e);
                       QApplication::processEvents();
                       focus = e.activeControl() ? e.activeControl()->objectName() : QString();
                       open = e.isVisible();
                       answer({Button::No});
                       e.B_Sair->performClick();
                       closed = !e.isVisible();
                       if (!closed)
                           e.hide();
                   });
        EXPECT_EQ(boxTexts(),
                  (QStringList{"'1,4' não é um número inteiro válido para o campo 'Histórico'.",
                               "Dados alterados. Deseja gravar o registro?"}));
        EXPECT_EQ(focus, QStringLiteral("DBEdit20"));
        EXPECT_TRUE(open);
        EXPECT_TRUE(closed) << "leaving after the refusal";
        EXPECT_EQ(opened, QStringList());
        EXPECT_EQ(count(QStringLiteral("documento IS NULL")), QStringLiteral("0"));
    }
}

TEST_F(HeaderEditorTest, AlterAndDeleteItemsFromTheGrid) {
    run(QStringLiteral("UPDATE orvik_fis.item_lancamento_contabil SET origem_analitica = 'DAC', "
                       "codigo_analitico = 501 WHERE tipo = 'C' AND id_lancamento_contabil = %1")
            .arg(entry("E1")));
    Browser b;
    b.searchMonth();
    QString codeName;
    QString deleted;
    openEntry(b, "E1", [&](TF_LancamentoDetalhe& e) {
        const int tipo = b->Q_Lancamento->fieldByName(QStringLiteral("Tipo")).index();
        for (int row = 0; row < b->Q_Lancamento->recordCount(); ++row)
            if (b->Q_Lancamento->valueAt(row, tipo).toString() == QLatin1String("C"))
                b->Q_Lancamento->moveTo(row);
        whenItemEditorShown([&](TF_ItemLancamento& item) {
            codeName = item.Label11->text();
            item.B_Sair->performClick();
        });
        e.DBGrid1DblClick(e.DBGrid1);
        answer({Button::Yes});
        e.Exclui1->performClick();
        deleted =
            committed(QStringLiteral("SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                                     "WHERE id_lancamento_contabil = %1")
                          .arg(entry("E1")));
        // Unbalanced now, with a history that forbids it: balance it back by leaving through
        // a history that allows single-sided entries.
        b->MainTable->fieldByName(QStringLiteral("Histórico")).setValue(13);
        answer({Button::No});
        e.B_Sair->performClick();
        if (e.isVisible())
            e.hide();
    });
    EXPECT_EQ(codeName, QStringLiteral("Mercado Central"));
    EXPECT_EQ(deleted, QStringLiteral("1"));
}

TEST_F(HeaderEditorTest, ConsultationAfterAViewOnlyShowingRunsTheEditorsOwnShowing) {
    Browser b;
    b.searchMonth();
    // Without the update right an alteration of the manual E1 is view-only.
    run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (session_user, 0, 1, 0)"));
    openEntry(b, "E1", [&](TF_LancamentoDetalhe& e) {
        EXPECT_FALSE(e.B_Grava->isEnabled());
        e.B_Sair->performClick();
    });
    // The integration entry E3 is only consulted; its showing follows the configuration of now.
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'N'"));
    bool doubleEntryShown = true;
    openEntry(b, "E3", [&](TF_LancamentoDetalhe& e) {
        doubleEntryShown = e.b_PartidaDobrada->isVisibleTo(&e);
        e.B_Sair->performClick();
    });
    EXPECT_FALSE(doubleEntryShown);
}

TEST_F(HeaderEditorTest, DoubleEntryOfANewEntryBeforeAnySearchWritesItsItems) {
    run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'N'"));
    // Nothing was searched yet: the list and the totals have no period.
    Browser b;
    bool dialogShown = false;
    whileModal([&] { b->B_Novo->performClick(); },
               [&] {
                   TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                   b->MainTable->fieldByName(QStringLiteral("Histórico")).setValue(13);
                   e.DBEdit20Exit(e.DBEdit20);
                   b->MainTable->fieldByName(QStringLiteral("Valor")).setValue(250);
                   whenVisible(QStringLiteral("F_LancamentoDetalhePartidaDobrada"), [&](QWidget*) {
                       dialogShown = true;
                       TF_LancamentoDetalhePartidaDobrada& d = *F_LancamentoDetalhePartidaDobrada;
                       d.NumContaDebito->setValue(1001);
                       d.NumContaCredito->setValue(1001);
                       d.NumValor->setValue(250);
                       d.SpeedButton2->click();
                       if (d.modalResult() == 0) {
                           ADD_FAILURE() << "the dialog refused its input";
                           d.SpeedButton1->click();
                       }
                   });
                   platform::ui::Application::dispatch(
                       [&] { e.b_PartidaDobrada->performClick(); });
                   e.B_Sair->performClick();
                   if (e.isVisible()) {
                       ADD_FAILURE() << "the header editor stayed open";
                       e.Cancela();
                       e.hide();
                   }
               });
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(committed(QStringLiteral("SELECT string_agg(i.tipo || ' ' || i.valor, ', ' ORDER BY "
                                       "i.tipo DESC) FROM orvik_fis.item_lancamento_contabil i "
                                       "JOIN orvik_fis.lancamento_contabil l USING "
                                       "(id_lancamento_contabil) WHERE l.valor = 250")),
              QStringLiteral("D 250.00, C 250.00"));
    EXPECT_FALSE(b->F_LancamentoDetalhe->isVisible());
}

// The rows a user writes carry the version the server gave them back, so none of the user's own
// saves is ever taken for another user's change: a new entry stored before its first item, its
// items saved and one of them altered twice in the same showing, the header changed and saved
// (a new day, so the server numbers it again and stamps it) at the end; an entry altered twice
// in a row; a double entry on a new header that is then saved.
TEST_F(HeaderEditorTest, TheUsersOwnSavesAreNeverTakenForAnotherUsersChanges) {
    Browser b;
    b.searchMonth();
    auto set = [&](platform::data::Query* q, const char* field, const QVariant& v) {
        q->fieldByName(QString::fromUtf8(field)).setValue(v);
    };
    auto item = [&](const char* tipo, double valor) {
        set(b->Q_Lancamento, "Tipo", QString::fromUtf8(tipo));
        set(b->Q_Lancamento, "Conta", 1001);
        set(b->Q_Lancamento, "Valor", valor);
    };
    auto newHeader = [&](TF_LancamentoDetalhe& e, double valor) {
        set(b->MainTable, "Histórico", 13);
        e.DBEdit20Exit(e.DBEdit20);
        e.setActiveControl(e.DBEdit1);
        typeText(e.DBEdit1, QString::number(valor));
    };
    auto saveAndClose = [](TF_LancamentoDetalhe& e) {
        e.B_Grava->click();
        if (e.isVisible()) {
            ADD_FAILURE() << "the header editor stayed open";
            e.Cancela();
            e.hide();
        }
    };
    const QDateTime nextDay(fixtureDay().addDays(1), QTime(0, 0));
    whileModal([&] { b->B_Novo->performClick(); },
               [&] {
                   TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                   newHeader(e, 40);
                   // Leaving the value stores the header and opens the item editor.
                   whenItemEditorShown([&](TF_ItemLancamento& editor) {
                       item("D", 40);
                       editor.B_Novo->click();
                       item("C", 40);
                       editor.B_Grava->click();
                   });
                   pressKey(e.DBEdit1, Qt::Key_Tab);
                   for (const char* complemento : {"uma vez", "duas vezes"}) {
                       b->Q_Lancamento->first();
                       whenItemEditorShown([&](TF_ItemLancamento& editor) {
                           set(b->Q_Lancamento, "Complemento", QString::fromUtf8(complemento));
                           editor.B_Grava->click();
                       });
                       e.SpeedButton2->click();
                   }
                   set(b->MainTable, "Documento", QStringLiteral("Próprio"));
                   set(b->MainTable, "Data", nextDay);
                   saveAndClose(e);
               });
    EXPECT_EQ(boxTexts(), QStringList());
    // Each row's version counts its changes: the header's insert and update, the altered item's
    // insert and two updates.
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT to_char(l.data, 'DD') || ' v' || l.versao || ': ' || "
                  "string_agg(coalesce(i.complemento, '-') || ' v' || i.versao, "
                  "', ' ORDER BY i.versao DESC) FROM orvik_fis.lancamento_contabil l "
                  "JOIN orvik_fis.item_lancamento_contabil i USING (id_lancamento_contabil) "
                  "WHERE l.documento = 'Próprio' GROUP BY l.data, l.versao")),
              QStringLiteral("15 v2: duas vezes v3, - v1"));

    for (const char* documento : {"E4 uma vez", "E4 duas vezes"}) {
        openEntry(b, "E4", [&](TF_LancamentoDetalhe& e) {
            set(b->MainTable, "Documento", QString::fromUtf8(documento));
            e.B_Grava->click();
        });
    }
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(count(QStringLiteral("documento = 'E4 duas vezes' AND versao = 3")),
              QStringLiteral("1"));

    run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'N'"));
    whileModal([&] { b->B_Novo->performClick(); },
               [&] {
                   TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                   newHeader(e, 60);
                   whenVisible(QStringLiteral("F_LancamentoDetalhePartidaDobrada"), [&](QWidget*) {
                       TF_LancamentoDetalhePartidaDobrada& d = *F_LancamentoDetalhePartidaDobrada;
                       d.NumContaDebito->setValue(1001);
                       d.NumContaCredito->setValue(1001);
                       d.NumValor->setValue(60);
                       d.SpeedButton2->click();
                       if (d.modalResult() == 0) {
                           ADD_FAILURE() << "the dialog refused its input";
                           d.SpeedButton1->click();
                       }
                   });
                   pressKey(e.DBEdit1, Qt::Key_Tab);
                   set(b->MainTable, "Documento", QStringLiteral("Partida dobrada"));
                   saveAndClose(e);
               });
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(committed(QStringLiteral("SELECT l.versao || ' ' || count(*) FROM "
                                       "orvik_fis.lancamento_contabil l JOIN "
                                       "orvik_fis.item_lancamento_contabil i USING "
                                       "(id_lancamento_contabil) WHERE l.documento = "
                                       "'Partida dobrada' GROUP BY l.versao")),
              QStringLiteral("2 2"));
}

// The library on a connection that another session ends while the screens are open, as an
// administrator or a server restart ends it.
class LostConnectionTest : public HeaderEditorTest {
protected:
    void TearDown() override {
        useConnection(s_conn);
        HeaderEditorTest::TearDown();
    }
    // The library's statements run on a connection of their own from now on.
    void connectAgain() {
        PGconn* fresh = testsupport::connect(s_conninfo);
        testsupport::exec(fresh, QStringLiteral("SELECT pkg_orvik.set_empresa(2)"));
        useConnection(fresh);
    }
    void endConnection() {
        run(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(PQbackendPID(m_doomed)));
    }

private:
    void useConnection(PGconn* conn) {
        platform::data::Database& db = *DataModule_Library->Database1;
        db.detach();
        if (m_doomed != nullptr)
            PQfinish(std::exchange(m_doomed, nullptr));
        db.attach(conn);
        if (conn != s_conn)
            m_doomed = conn;
    }

    PGconn* m_doomed = nullptr;
};

TEST_F(LostConnectionTest, EveryWindowClosesAfterTheFailureIsShown) {
    run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'S'"));
    // The connection ends while the user works in one of the journal's windows, which then
    // fails to save; every window closes after that, also the header of an entry that is
    // unbalanced under a history that forbids it (E2), which cannot be left while connected.
    const struct {
        const char* where;
        std::function<void(Browser&, TF_LancamentoDetalhe&)> steps;
        const char* window;
    } cases[] = {
        {"item editor",
         [this](Browser& b, TF_LancamentoDetalhe& e) {
             whenItemEditorShown([&](TF_ItemLancamento& item) {
                 endConnection();
                 b->Q_Lancamento->fieldByName(QStringLiteral("Complemento"))
                     .setValue(QStringLiteral("revisto"));
                 item.B_Grava->click();
                 item.B_Sair->click();
                 if (item.isVisible()) {
                     ADD_FAILURE() << "the item editor stayed open";
                     item.Cancela();
                     item.hide();
                 }
             });
             platform::ui::Application::dispatch([&] { e.DBGrid1DblClick(e.DBGrid1); });
         },
         "F_ItemLancamento"},
        {"double-entry dialog",
         [this](Browser&, TF_LancamentoDetalhe& e) {
             whenVisible(QStringLiteral("F_LancamentoDetalhePartidaDobrada"), [&](QWidget*) {
                 TF_LancamentoDetalhePartidaDobrada& d = *F_LancamentoDetalhePartidaDobrada;
                 endConnection();
                 d.NumContaDebito->setValue(1001);
                 d.NumContaCredito->setValue(1001);
                 d.NumValor->setValue(50);
                 d.SpeedButton2->click();
                 d.SpeedButton1->click();
                 if (d.modalResult() == 0) {
                     ADD_FAILURE() << "the dialog stayed open";
                     d.setModalResult(platform::ui::modal_result::Cancel);
                 }
             });
             e.b_PartidaDobrada->click();
         },
         "F_LancamentoDetalhePartidaDobrada"},
        {"header editor",
         [this](Browser& b, TF_LancamentoDetalhe& e) {
             endConnection();
             b->MainTable->fieldByName(QStringLiteral("Documento")).setValue(QStringLiteral("X"));
             e.B_Grava->click();
         },
         "F_LancamentoDetalhe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        connectAgain();
        clearBoxes();
        Browser b;
        b.searchMonth();
        QStringList failures;
        QStringList stillOpen;
        openEntry(b, "E2", [&](TF_LancamentoDetalhe& e) {
            c.steps(b, e);
            failures = boxTexts();
            clearBoxes();
            e.B_Sair->click();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName().startsWith(QLatin1String("F_")) &&
                    w != b.operator->())
                    stillOpen << w->objectName();
            if (e.isVisible())
                e.hide();
        });
        EXPECT_EQ(stillOpen, QStringList());
        // The failed save was told (the dialog's cancel, which leaves its field, tells it
        // again); closing the header told nothing more.
        ASSERT_FALSE(failures.isEmpty());
        // libpq reports the server's own notice when it had read it before the socket closed.
        EXPECT_TRUE(failures[0].contains(QRegularExpression(
            QStringLiteral("server closed the connection|terminating connection"))))
            << failures[0].toStdString();
        for (const QString& failure : failures)
            EXPECT_TRUE(failure.contains(QLatin1String("connection"))) << failure.toStdString();
        EXPECT_EQ(boxTexts(), QStringList());
        // Nor does closing the browser: the failure was told once.
        b->B_Sair->click();
        QApplication::processEvents();
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(boxTexts(), QStringList());
    }
}

} // namespace
