// The journal screen as the host opens it: Ravenmoor.so loaded with dlopen, synchronised with
// the host's connection and Ex_F_Lancamento called modally; the screen is driven through Qt
// alone, its real boxes answered by caption, and what it wrote read over a second connection.
#include "tests/accounting/journal/JournalFixture.h"
#include "tests/support/ModuleDriver.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace {

using testsupport::LoadedModule;

class JournalScreen : public testsupport::ModuleSuite {
protected:
    static void SetUpTestSuite() {
        ModuleSuite::SetUpTestSuite();
        loadJournalMasterData(s_conn);
    }
    void SetUp() override {
        ModuleSuite::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        loadJournalEntries(s_conn);
        run("SELECT pkg_orvik.set_empresa(2)");
    }
    void TearDown() override {
        QLocale::setDefault(m_locale);
        ModuleSuite::TearDown();
    }

    static QTableView* headers(QWidget* form) {
        QWidget* view = control(form, "cxGrid1DBTVLancamento");
        return view != nullptr ? view->findChild<QTableView*>() : nullptr;
    }
    // The listed entries by their document, which is the fixture's name of each.
    static QStringList listed(QWidget* form) {
        QStringList names;
        QTableView* view = headers(form);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names << view->model()->index(row, 5).data().toString();
        return names;
    }
    static QStringList totals(QWidget* form) {
        QStringList shown;
        for (const char* name : {"DBText1", "DBText2", "DBText3"})
            shown << control<QLabel>(form, name)->text();
        return shown;
    }
    static void focusEntry(QWidget* form, const QString& name) {
        QTableView* view = headers(form);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 5).data().toString() == name) {
                view->setCurrentIndex(view->model()->index(row, 0));
                return;
            }
        ADD_FAILURE() << "entry " << name.toStdString() << " is not listed";
    }
    static QAbstractButton* button(QWidget* form, const char* name) {
        return control<QAbstractButton>(form, name);
    }
    static void chooseFilter(QWidget* form, const QString& caption) {
        for (QRadioButton* r : control(form, "TervokRadioGroup1")->findChildren<QRadioButton*>())
            if (r->text() == caption)
                r->click();
    }
    // Picks a company from the list as a user does: open the list, choose, close it.
    static void chooseCompany(QWidget* form, const QString& text) {
        auto* box = control<QComboBox>(form, "DBLookupComboBox1");
        box->setFocus();
        box->showPopup();
        box->setCurrentIndex(box->findText(text));
        box->hidePopup();
        // The close-up handler runs once the closing is through.
        QCoreApplication::processEvents();
    }

    // Runs `steps` once the screen's show handler has finished: the browse base lets pending
    // events run in the middle of it, which is where the driver's first turn of the loop comes.
    static void onceShown(std::function<void()> steps, int tries = 200) {
        QWidget* form = findForm("F_Lancamento");
        auto* start =
            form != nullptr ? form->findChild<QDateEdit*>("TervokDateTimeEdit1") : nullptr;
        if (start != nullptr && !start->text().trimmed().isEmpty()) {
            steps();
            return;
        }
        if (tries == 0) {
            ADD_FAILURE() << "the journal screen never finished showing";
            if (form != nullptr)
                form->close();
            return;
        }
        QTimer::singleShot(10, [steps = std::move(steps), tries] { onceShown(steps, tries - 1); });
    }

private:
    QLocale m_locale;
};

TEST_F(JournalScreen, ListsSearchesFiltersConsultsLocksAndDeletesThroughTheExport) {
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString kept = QStringLiteral("SELECT count(*) FROM orvik_fis.lancamento_contabil "
                                        "WHERE documento = 'E4'");
    answer({"No", "Yes"});
    QString afterNo;
    module.openModal("Ex_F_Lancamento", [&] {
        onceShown([&] {
            QWidget* form = findForm("F_Lancamento");
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), "Lançamento");
            auto* company = control<QComboBox>(form, "DBLookupComboBox1");
            auto* branch = control<QComboBox>(form, "DBLookupComboBox2");
            auto* start = control<QDateEdit>(form, "TervokDateTimeEdit1");
            auto* end = control<QDateEdit>(form, "cxDateEdit1");
            EXPECT_EQ(company->currentText(), "1-Orvik Alimentos");
            EXPECT_EQ(branch->currentText(), "<Todas>");
            EXPECT_EQ(start->text(), today);
            EXPECT_EQ(end->text(), today);
            const QList<QRadioButton*> filters =
                control(form, "TervokRadioGroup1")->findChildren<QRadioButton*>();
            ASSERT_EQ(filters.size(), 3);
            EXPECT_EQ(filters[0]->text(), "Todos");
            EXPECT_TRUE(filters[0]->isChecked());
            EXPECT_TRUE(listed(form).isEmpty());
            EXPECT_EQ(control<QTableView>(form, "DBGrid2")->model()->rowCount(), 0);
            EXPECT_FALSE(button(form, "B_Altera")->isEnabled());
            EXPECT_FALSE(button(form, "B_Exclui")->isEnabled());
            EXPECT_TRUE(button(form, "B_Novo")->isEnabled());

            start->setDate(monthStart());
            end->setDate(monthEnd());
            button(form, "B_Localiza")->click();
            EXPECT_EQ(listed(form), (QStringList{"E1", "E2", "E3", "E4"}));
            EXPECT_EQ(totals(form), (QStringList{"180,00", "130,00", "50,00"}));
            chooseFilter(form, "Com Diferença");
            EXPECT_EQ(listed(form), QStringList{"E2"});
            EXPECT_EQ(totals(form), (QStringList{"180,00", "130,00", "50,00"}));
            chooseFilter(form, "Manual");
            EXPECT_EQ(listed(form), (QStringList{"E1", "E2", "E4"}));
            chooseFilter(form, "Todos");

            focusEntry(form, "E1");
            QAbstractItemModel* items = control<QTableView>(form, "DBGrid2")->model();
            ASSERT_EQ(items->rowCount(), 2);
            for (int row = 0; row < 2; ++row) {
                const QString tipo = items->index(row, 0).data().toString();
                EXPECT_EQ(items->index(row, 0).data(Qt::ForegroundRole).value<QColor>(),
                          tipo == "D" ? QColor(Qt::red) : QColor(Qt::blue));
            }
            screenshot(form, "journal_browser_month");

            focusEntry(form, "E3");
            EXPECT_EQ(button(form, "B_Altera")->text(), "Consult&a");
            EXPECT_FALSE(button(form, "B_Exclui")->isEnabled());
            bool viewOnly = false;
            whileModal([&] { button(form, "B_Altera")->click(); },
                       [&] {
                           QWidget* editor = findForm("F_LancamentoDetalhe");
                           ASSERT_NE(editor, nullptr);
                           viewOnly = !button(editor, "B_Grava")->isEnabled();
                           button(editor, "B_Sair")->click();
                       });
            EXPECT_TRUE(viewOnly);

            chooseCompany(form, "10-Catarinense Bebidas");
            EXPECT_FALSE(branch->isEnabled());
            EXPECT_EQ(branch->currentText(), "( 10) Catarinense Bebidas");
            chooseCompany(form, "1-Orvik Alimentos");
            EXPECT_TRUE(branch->isEnabled());
            branch->setCurrentIndex(branch->findText("<Todas>"));
            button(form, "B_Localiza")->click();

            focusEntry(form, "E4");
            EXPECT_TRUE(button(form, "B_Exclui")->isEnabled());
            button(form, "B_Exclui")->click();
            afterNo = committed(kept);
            button(form, "B_Exclui")->click();
            EXPECT_EQ(listed(form), (QStringList{"E1", "E2", "E3"}));
            button(form, "B_Sair")->click();
        });
    });
    EXPECT_EQ(findForm("F_Lancamento"), nullptr);
    EXPECT_EQ(afterNo, "1");
    EXPECT_EQ(committed(kept), "0");
    ASSERT_EQ(shownBoxes().size(), 2);
    for (const testsupport::ShownBox& box : shownBoxes()) {
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.text, "Deseja excluir registro?");
    }
}

} // namespace
