// The ICMS history screen end to end, as a host uses it: both modules loaded in one host on the
// host's connection, each synchronised with its own session rows, the screen opened through
// Ex_F_HistoricoICMS and driven by objectNames, its real message boxes answered, and what it
// wrote read over a second connection.
#include "tests/fiscal/icms_history/IcmsChart.h"
#include "tests/support/ModuleDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace {

using testsupport::LoadedModule;
using testsupport::modulePath;

// A host with both modules on its one connection, working for company 901.
struct Host {
    explicit Host(PGconn* conn) {
        accounting.dbSync(conn);
        fiscal.dbSync(conn);
        testsupport::exec(conn, "SELECT pkg_orvik.set_empresa(901)");
    }
    LoadedModule accounting{modulePath("Ravenmoor")};
    LoadedModule fiscal{modulePath("Ravenmoor_2")};
};

class HistoricoIcmsScreen : public testsupport::ModuleSuite {
protected:
    static void SetUpTestSuite() {
        ModuleSuite::SetUpTestSuite();
        run("INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social)"
            " VALUES (901, 'Filial Fiscal')");
        run(icmsChartSql());
    }
    void SetUp() override {
        ModuleSuite::SetUp();
        run("DELETE FROM orvik_fis.historico_icms");
        run("DELETE FROM orvik.direito_usuario");
    }

    static void click(const QWidget* form, const char* name) {
        if (auto* b = control<QAbstractButton>(form, name))
            b->click();
    }
    // Types into a field of the form after giving it the focus. The window is made active
    // first: the offscreen platform does not give it back when a box or a dialog over it
    // closes, and without it the field would see no focus change.
    static void type(const QWidget* form, const char* name, const QString& text) {
        QWidget* field = control(form, name);
        activate(field->window());
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        typeText(field, text);
    }
    // Opens the screen modally and runs `steps` on it once it is up with its rows. The browse
    // base lets pending events run while it is shown, before it opens its query, and steps
    // queued for the modal loop would run there; queued once more, they run in the loop.
    static void onScreen(Host& host, const std::function<void(QWidget* browser)>& steps) {
        host.fiscal.openModal("Ex_F_HistoricoICMS", [&] {
            whenShown([&] {
                QWidget* browser = findForm("F_HistoricoICMS");
                ASSERT_NE(browser, nullptr);
                steps(browser);
            });
        });
    }
    // Chooses the search dialog's row whose first column shows `value` and accepts it; cancels
    // when no row does.
    static void pick(QWidget* search, const QString& value) {
        auto* grid = control<QTableView>(search, "DBGrid1");
        for (int row = 0; grid != nullptr && row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, 0);
            if (cell.data().toString() == value) {
                grid->setCurrentIndex(cell);
                click(search, "B_OK");
                return;
            }
        }
        ADD_FAILURE() << "no row " << value.toStdString();
        click(search, "B_Cancela");
    }
    // The control that holds the focus in the form's window.
    static QString focused(const QWidget* form) {
        QApplication::processEvents();
        QWidget* w = form->focusWidget();
        return w != nullptr ? w->objectName() : QString();
    }
    // Opens the screen modally, clicks `button` on it and runs `steps` in the editor it opens.
    static void inEditor(Host& host, const char* button,
                         const std::function<void(QWidget* editor)>& steps) {
        onScreen(host, [&](QWidget* browser) {
            whileModal([&] { click(browser, button); },
                       [&] {
                           QWidget* editor = findForm("F_HistoricoICMSDetalhe");
                           ASSERT_NE(editor, nullptr);
                           steps(editor);
                           if (editor->isVisible())
                               click(editor, "B_Sair");
                       });
            click(browser, "B_Sair");
        });
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const testsupport::ShownBox& b : shownBoxes())
            texts << b.text;
        return texts;
    }
};

TEST_F(HistoricoIcmsScreen, NewRowsTakeTheirDefaults) {
    Host host(s_conn);
    inEditor(host, "B_Novo", [](QWidget* editor) {
        type(editor, "DBEdit3", "Art. 59 do RICMS");
        click(editor, "B_Grava");
    });
    EXPECT_TRUE(shownBoxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(committed("SELECT concat_ws('/', id_historico_icms = (SELECT last_value FROM"
                        " orvik_fis.sq_historico_icms), codigo_subitem = id_historico_icms,"
                        " descricao, tipo, estorno, efd_gia, dief, extra_apuracao,"
                        " coalesce(contabilizar::text, 'null')) FROM orvik_fis.historico_icms"),
              "t/t/Art. 59 do RICMS/D/0/1/0/0/null");

    // A credit history keeps no extra-assessment tick, and is not told so.
    run("DELETE FROM orvik_fis.historico_icms");
    inEditor(host, "B_Novo", [](QWidget* editor) {
        type(editor, "DBEdit3", "Art. 60");
        click(editor, "DBCkB_ExtraApuracao");
        for (QRadioButton* b :
             control(editor, "TervokDBRadioGroup1")->findChildren<QRadioButton*>())
            if (b->text() == "Crédito")
                b->click();
        EXPECT_FALSE(control(editor, "DBCkB_ExtraApuracao")->isEnabled());
        click(editor, "B_Grava");
    });
    EXPECT_TRUE(shownBoxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(committed("SELECT tipo || extra_apuracao FROM orvik_fis.historico_icms"), "C0");
}

TEST_F(HistoricoIcmsScreen, PostingRefusesEachMissingFieldInTurn) {
    Host host(s_conn);
    QStringList focus;
    answer({"OK", "OK", "OK", "No"});
    inEditor(host, "B_Novo", [&](QWidget* editor) {
        type(editor, "DBEdit3", "Art. 61");
        click(editor, "DBCkB_Contabilizar");
        click(editor, "B_Grava");
        focus << focused(editor);
        type(editor, "DBEdt_CONTABIL_DEBITO", "1101");
        click(editor, "B_Grava");
        focus << focused(editor);
        type(editor, "DBEdt_CONTABIL_CREDITO", "2201");
        click(editor, "B_Grava");
        focus << focused(editor);
    });
    EXPECT_EQ(boxTexts(), (QStringList{"Atenção! Conta Débito deve ser informada",
                                       "Atenção! Conta Crédito deve ser informada",
                                       "Atenção! Histórico deve ser informado",
                                       "Dados alterados. Deseja gravar o registro?"}));
    ASSERT_GE(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(focus,
              (QStringList{"DBEdt_CONTABIL_DEBITO", "DBEdt_CONTABIL_CREDITO", "DBEdt_HISTORICO"}));
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.historico_icms"), "0");
}

TEST_F(HistoricoIcmsScreen, F3PicksAnAccountAndTheFieldRefusesOthers) {
    Host host(s_conn);
    QStringList focus;
    QString description;
    answer({"OK", "OK"});
    inEditor(host, "B_Novo", [&](QWidget* editor) {
        type(editor, "DBEdit3", "Art. 62");
        click(editor, "DBCkB_Contabilizar");
        for (const char* refused : {"3101", "1100"}) {
            type(editor, "DBEdt_CONTABIL_DEBITO", refused);
            pressKey(control(editor, "DBEdt_CONTABIL_DEBITO"), Qt::Key_Tab);
            focus << focused(editor);
        }
        whileModal([&] { focusAndPressKey(control(editor, "DBEdt_CONTABIL_DEBITO"), Qt::Key_F3); },
                   [&] {
                       QWidget* search = findForm("F_PesquisaGlobal5");
                       ASSERT_NE(search, nullptr);
                       pick(search, "2201");
                   });
        EXPECT_EQ(qobject_cast<QLineEdit*>(control(editor, "DBEdt_CONTABIL_DEBITO"))->text(),
                  "2201");
        description = qobject_cast<QLabel*>(control(editor, "DBText3"))->text();
        type(editor, "DBEdt_CONTABIL_CREDITO", "1101");
        type(editor, "DBEdt_HISTORICO", "2");
        click(editor, "B_Grava");
    });
    EXPECT_EQ(boxTexts(),
              (QStringList{"Conta Débito não cadastrado.", "Conta Débito não cadastrado."}));
    EXPECT_EQ(focus, (QStringList{"DBEdt_CONTABIL_DEBITO", "DBEdt_CONTABIL_DEBITO"}));
    EXPECT_EQ(description, "ICMS a recolher");
    EXPECT_EQ(committed("SELECT concat_ws('/', contabilizar, codigo_conta_contabil_debito,"
                        " codigo_conta_contabil_credito, id_historico)"
                        " FROM orvik_fis.historico_icms"),
              "1/9007/9001/20");
}

TEST_F(HistoricoIcmsScreen, AlterKeepsTheDeclarationFlagsAndDeleteAsksFirst) {
    run("INSERT INTO orvik_fis.historico_icms (id_historico_icms, descricao, tipo, estorno,"
        " codigo_subitem, efd_gia, dief, extra_apuracao) VALUES (77, 'Art. 1', 'D', 0, 7, 1,"
        " 0, 0)");
    runElsewhere("UPDATE orvik_fis.historico_icms SET efd_gia = 0, dief = 1");
    Host host(s_conn);
    inEditor(host, "B_Altera", [](QWidget* editor) {
        type(editor, "DBEdit3", "Art. 2");
        click(editor, "DBCheckBox1");
        click(editor, "B_Grava");
    });
    EXPECT_EQ(committed("SELECT concat_ws('/', descricao, estorno, efd_gia, dief)"
                        " FROM orvik_fis.historico_icms WHERE id_historico_icms = 77"),
              "Art. 2/1/0/1");

    answer({"No", "Yes"});
    QString afterNo;
    onScreen(host, [&](QWidget* browser) {
        click(browser, "B_Exclui");
        afterNo = committed("SELECT count(*) FROM orvik_fis.historico_icms");
        click(browser, "B_Exclui");
        click(browser, "B_Sair");
    });
    EXPECT_EQ(afterNo, "1");
    EXPECT_EQ(committed("SELECT count(*) FROM orvik_fis.historico_icms"), "0");
    ASSERT_EQ(shownBoxes().size(), 2);
    EXPECT_EQ(shownBoxes()[0].text, "Deseja excluir registro?");
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Question);
}

TEST_F(HistoricoIcmsScreen, PrintListsTheGridAndTheModulesUnloadCleanly) {
    run("INSERT INTO orvik_fis.historico_icms (descricao, tipo, codigo_subitem)"
        " VALUES ('Art. 3', 'D', 3)");
    const QString pdf = scratchFile("icms_history", "listagem.pdf");
    auto host = std::make_unique<Host>(s_conn);
    onScreen(*host, [&](QWidget* browser) {
        whileModal([&] { click(browser, "B_Print"); },
                   [&] {
                       QPrintPreviewDialog* preview = nullptr;
                       for (QWidget* w : QApplication::topLevelWidgets())
                           if (auto* p = qobject_cast<QPrintPreviewDialog*>(w);
                               p && p->isVisible())
                               preview = p;
                       ASSERT_NE(preview, nullptr) << "no listing of DBGrid1";
                       screenshot(preview, "icms_history_listing");
                       auto* save = preview->findChild<QAction*>("saveAsPdf");
                       ASSERT_NE(save, nullptr);
                       // The save dialog shows a little after its loop starts: look for it until
                       // it is up.
                       QTimer poll;
                       poll.setInterval(10);
                       QObject::connect(&poll, &QTimer::timeout, [&] {
                           for (QWidget* w : QApplication::topLevelWidgets())
                               if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                                   poll.stop();
                                   d->selectFile(pdf);
                                   QMetaObject::invokeMethod(d, "accept");
                               }
                       });
                       poll.start();
                       save->trigger();
                       EXPECT_FALSE(poll.isActive()) << "no save dialog";
                       preview->reject();
                   });
        click(browser, "B_Sair");
    });
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    host->fiscal.libExit();
    EXPECT_EQ(host->fiscal.unload(), 0);
    EXPECT_EQ(host->accounting.unload(), 0);
    host.reset();
    EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.historico_icms"), "1")
        << "the host's connection still works";
}

} // namespace
