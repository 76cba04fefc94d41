/*
 * Tests what a TF_Single_Form5 screen gives the screens derived from it: its named toolbar
 * components and their texts, what Enter does for each kind of focused control, and closing by Esc
 * or the B_Sair button. KindsForm builds such a derived screen, with its controls stacked in the
 * client layout in tab order and both grids bound to one query. Each case makes a fresh form
 * through Form::make, drives it and releases it. Modal cases run their steps from whenShown,
 * because showModal does not return until the form has closed.
 */
#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TF_Single_Form5.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A screen with one control of each kind that Enter treats apart, in tab order.
class KindsForm : public TF_Single_Form5 {
public:
    explicit KindsForm(QWidget* parent)
        : TF_Single_Form5(parent) {
        // The query yields one row with three columns, a, b and c, so the DBGrid has column
        // indices 0 to 2 for the Enter cases; it is opened only after both grids are bound to the
        // source.
        query = new platform::data::Query(this);
        query->setDatabaseName(QStringLiteral("Data_Base"));
        query->setSql(QStringLiteral("SELECT 1 AS a, 2 AS b, 3 AS c"));
        source = new platform::data::DataSource(query, this);
        edit1 = add(new QLineEdit(this));
        memo = add(new QPlainTextEdit(this));
        grid = add(new platform::ui::DBGrid(this));
        grid->setDataSource(source);
        view = add(new platform::ui::GridTableView(this));
        view->addColumn(QStringLiteral("viewA"), QStringLiteral("a"), QStringLiteral("A"));
        view->setDataSource(source);
        edit2 = add(new QLineEdit(this));
        query->open();
        resize(500, 400);
    }
    // Puts the widget in the client layout and hands it back with its own type, so each field is
    // filled in creation order, which is also the default Qt tab order.
    template <class W> W* add(W* w) {
        clientLayout()->addWidget(w);
        return w;
    }
    platform::data::Query* query;
    platform::data::DataSource* source;
    QLineEdit* edit1;
    QPlainTextEdit* memo;
    platform::ui::DBGrid* grid;
    platform::ui::GridTableView* view;
    QLineEdit* edit2;
};

// start picks and prepares the control that takes the focus, focusAfter names the widget that must
// hold the focus after Return, and check asserts what else Enter did or left alone.
struct EnterCase {
    const char* name;
    std::function<QWidget*(KindsForm&)> start;
    std::function<QWidget*(KindsForm&)> focusAfter;
    std::function<void(KindsForm&)> check;
};

} // namespace

class TF_Single_Form5Test : public FormsSuite {};

TEST_F(TF_Single_Form5Test, TemplateComponentsAndTexts) {
    // Each component is looked up by object name, so a renamed component fails here under its
    // name.
    KindsForm* form = platform::ui::Form::make<KindsForm>(nullptr);
    for (const char* name : {"Panel_ToolBar", "Bevel_Panel", "Panel_TopToolBar", "ToolBar1",
                             "Panel_Separator_1", "B_Sair", "PopupMenu3"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form->B_Sair->text(), "&Sair");
    EXPECT_EQ(form->B_Sair->toolTip(), "Fechar a tela");
    EXPECT_EQ(form->Sair1->text(), "&Sair");
    EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(form->popupMenu(), form->PopupMenu3);
    EXPECT_TRUE(form->keyPreview());
    // B_Sair is the first button of the toolbar, right after its separator.
    EXPECT_LT(form->Panel_Separator_1->x(), form->B_Sair->x() + 1);
    form->release();
}

TEST_F(TF_Single_Form5Test, EnterByKindOfFocusedControl) {
    const EnterCase cases[] = {
        {"line edit: next control, nothing typed", [](KindsForm& f) { return f.edit1; },
         [](KindsForm& f) { return f.memo; },
         [](KindsForm& f) { EXPECT_EQ(f.edit1->text(), "x"); }},
        {"memo: a new line, the focus stays", [](KindsForm& f) { return f.memo; },
         [](KindsForm& f) { return f.memo; },
         [](KindsForm& f) { EXPECT_EQ(f.memo->toPlainText(), "x\n"); }},
        {"data grid on its first column: the next column",
         [](KindsForm& f) {
             // Column 0 is the first of the three, so Enter should move the selection to 1.
             f.grid->setSelectedIndex(0);
             return f.grid;
         },
         [](KindsForm& f) { return f.grid; },
         [](KindsForm& f) { EXPECT_EQ(f.grid->selectedIndex(), 1); }},
        {"data grid on its last column: back to the first",
         [](KindsForm& f) {
             // Index 2 is the last column of the query's three, so Enter wraps the selection back
             // to 0.
             f.grid->setSelectedIndex(2);
             return f.grid;
         },
         [](KindsForm& f) { return f.grid; },
         [](KindsForm& f) { EXPECT_EQ(f.grid->selectedIndex(), 0); }},
        {"table view: next control", [](KindsForm& f) { return f.view->tableView(); },
         [](KindsForm& f) { return f.edit2; }, [](KindsForm&) {}},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        KindsForm* form = platform::ui::Form::make<KindsForm>(nullptr);
        form->show();
        activate(form);
        // The texts are set before the focus moves: the line edit keeping "x" shows that Enter
        // typed nothing, and with the caret at the end the memo becomes "x\n".
        form->edit1->setText(QStringLiteral("x"));
        form->memo->setPlainText(QStringLiteral("x"));
        form->memo->moveCursor(QTextCursor::End);
        QWidget* start = c.start(*form);
        start->setFocus(Qt::OtherFocusReason);
        // Stops the case when the focus could not be placed, so the key press is never judged
        // against the wrong widget.
        ASSERT_EQ(QApplication::focusWidget(), start);
        pressKey(start, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter(*form));
        c.check(*form);
        // In none of the cases does Enter close the form.
        EXPECT_TRUE(form->isVisible());
        form->release();
    }
}

TEST_F(TF_Single_Form5Test, EscAndSairCloseModalOrNot) {
    struct CloseCase {
        const char* name;
        bool modal;
        std::function<QWidget*(KindsForm&)> focus;
        std::function<void(KindsForm&)> close;
    };
    const auto inEdit = [](KindsForm& f) -> QWidget* { return f.edit2; };
    const auto inGrid = [](KindsForm& f) -> QWidget* { return f.grid; };
    // Escape goes to whichever widget holds the focus, so in the grid case the grid receives it
    // first.
    const auto esc = [](KindsForm&) { pressKey(QApplication::focusWidget(), Qt::Key_Escape); };
    const auto sair = [](KindsForm& f) { f.B_Sair->click(); };
    const CloseCase cases[] = {
        {"Esc in a field, modal", true, inEdit, esc},
        {"Esc in the grid, modal", true, inGrid, esc},
        {"Esc in a field, modeless", false, inEdit, esc},
        {"B_Sair, modal", true, inEdit, sair},
        {"B_Sair, modeless", false, inEdit, sair},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        KindsForm* form = platform::ui::Form::make<KindsForm>(nullptr);
        bool ranInside = false;
        // The form pointer is captured by value and the rest by reference, so the steps can run
        // later inside the modal loop and still set ranInside.
        auto steps = [&, form] {
            activate(form);
            QWidget* field = c.focus(*form);
            field->setFocus(Qt::OtherFocusReason);
            EXPECT_EQ(QApplication::focusWidget(), field);
            ranInside = true;
            c.close(*form);
        };
        if (c.modal) {
            whenShown(steps);
            form->showModal(); // returns only once the form has closed
        } else {
            form->showModeless();
            steps();
        }
        // Shows that the steps really ran, and so that the form closed by Esc or B_Sair and not
        // some other way.
        EXPECT_TRUE(ranInside);
        // Both modal and modeless forms end hidden after closing.
        EXPECT_FALSE(form->isVisible());
        form->release();
    }
}
