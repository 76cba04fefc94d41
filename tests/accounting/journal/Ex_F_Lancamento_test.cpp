// The journal screen as the host opens it: Ravenmoor.so loaded with dlopen, synchronised with
// the host's connection and Ex_F_Lancamento called modally; the screen is driven through Qt
// alone, its real boxes answered by caption, and what it wrote read over a second connection.
#include "tests/accounting/journal/JournalScreen.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTableView>

namespace {

using testsupport::LoadedModule;

// The whole test runs inside one modal showing of the browser. Every screen check sits in the
// callback that runs while the export's modal call is open. The checks after it read what was
// committed over the second connection.
TEST_F(JournalScreen, ListsSearchesFiltersConsultsLocksAndDeletesThroughTheExport) {
    LoadedModule module(testsupport::modulePath("Ravenmoor"));
    module.dbSync(s_conn);
    // The date fields open on the current day, so the expected text is that day in the boxes'
    // day/month/year pattern.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString kept = QStringLiteral("SELECT count(*) FROM orvik_fis.lancamento_contabil "
                                        "WHERE documento = 'E4'");
    // The two delete questions are answered in order: the first "No" must leave E4 stored, and the
    // second "Yes" removes it.
    answer({"No", "Yes"});
    QString afterNo;
    module.openModal("Ex_F_Lancamento", [&] {
        whenVisible("F_Lancamento", [&](QWidget* form) {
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
            // Until B_Localiza is clicked nothing is listed and the items grid is empty, so
            // editing and deleting are off while a new entry can still be started.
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
            // Filtering narrows the list only: the totals stay those of the month's search, 180,00
            // against 130,00 with 50,00 apart.
            chooseFilter(form, "Com Diferença");
            EXPECT_EQ(listed(form), QStringList{"E2"});
            EXPECT_EQ(totals(form), (QStringList{"180,00", "130,00", "50,00"}));
            chooseFilter(form, "Manual");
            EXPECT_EQ(listed(form), (QStringList{"E1", "E2", "E4"}));
            chooseFilter(form, "Todos");

            focusEntry(form, "E1");
            QAbstractItemModel* items = control<QTableView>(form, "DBGrid2")->model();
            ASSERT_EQ(items->rowCount(), 2);
            // The first column holds the item's type, and its text colour follows it: red for "D",
            // blue for any other.
            for (int row = 0; row < 2; ++row) {
                const QString tipo = items->index(row, 0).data().toString();
                EXPECT_EQ(items->index(row, 0).data(Qt::ForegroundRole).value<QColor>(),
                          tipo == "D" ? QColor(Qt::red) : QColor(Qt::blue));
            }
            screenshot(form, "journal_browser_month");

            // E3 can only be consulted: the edit button's caption changes, deleting stays off, and
            // its editor opens with B_Grava disabled.
            focusEntry(form, "E3");
            EXPECT_EQ(button(form, "B_Altera")->text(), "Consult&a");
            EXPECT_FALSE(button(form, "B_Exclui")->isEnabled());
            bool viewOnly = false;
            // The click opens the editor modally, so its checks run in the second callback, and
            // its B_Sair ends that showing before the test goes on.
            whileModal([&] { button(form, "B_Altera")->click(); },
                       [&] {
                           QWidget* editor = findForm("F_LancamentoDetalhe");
                           ASSERT_NE(editor, nullptr);
                           viewOnly = !button(editor, "B_Grava")->isEnabled();
                           button(editor, "B_Sair")->click();
                       });
            EXPECT_TRUE(viewOnly);

            // Company 10 is its own only branch, so the branch box is disabled and shows the
            // company itself. Going back to 1 enables it again, and "<Todas>" is chosen before
            // searching anew.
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
            // This read falls between the two clicks, so the first answer, "No", must have left E4
            // committed.
            afterNo = committed(kept);
            button(form, "B_Exclui")->click();
            EXPECT_EQ(listed(form), (QStringList{"E1", "E2", "E3"}));
            button(form, "B_Sair")->click();
        });
    });
    EXPECT_EQ(findForm("F_Lancamento"), nullptr);
    EXPECT_EQ(afterNo, "1");
    EXPECT_EQ(committed(kept), "0");
    // Exactly one box per B_Exclui click was shown, and both asked the same delete question.
    ASSERT_EQ(shownBoxes().size(), 2);
    for (const testsupport::ShownBox& box : shownBoxes()) {
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.text, "Deseja excluir registro?");
    }
}

} // namespace
