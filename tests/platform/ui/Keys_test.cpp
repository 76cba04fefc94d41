#include "tests/platform/ui/UiFixture.h"

#include "platform/ui/Abort.h"
#include "platform/ui/EnterKeyTarget.h"
#include "platform/ui/Form.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

// A grid that takes Enter as "next column", as the data grid does.
class ColumnGrid : public QTableWidget, public EnterKeyTarget {
public:
    ColumnGrid(QWidget* parent)
        : QTableWidget(2, 3, parent) {
        setCurrentCell(0, 2);
    }
    void moveToNextColumn() override {
        ++moves;
        setCurrentCell(currentRow(), (currentColumn() + 1) % columnCount());
    }
    int moves = 0;
};

// A form laid out with one control of each kind, in tab order, and a popup menu with the
// shortcuts the system's screens use.
class KeyForm : public Form {
public:
    explicit KeyForm(QWidget* parent = nullptr)
        : Form(parent) {
        setKeyPreview(true);
        setEnterMovesFocus(true);
        auto* layout = new QVBoxLayout(this);
        edit = add<QLineEdit>("edit");
        memo = add<QPlainTextEdit>("memo");
        check = add<QCheckBox>("check");
        grid = new ColumnGrid(this);
        grid->setObjectName("grid");
        layout->addWidget(grid);
        last = add<QLineEdit>("last");

        menu = new QMenu(this);
        for (auto [name, key] : {std::pair{"Novo1", QKeySequence(Qt::CTRL | Qt::Key_N)},
                                 std::pair{"Altera1", QKeySequence(Qt::Key_F2)},
                                 std::pair{"Exclui1", QKeySequence(Qt::Key_Delete)},
                                 std::pair{"Sair1", QKeySequence(Qt::Key_Escape)}}) {
            auto* item = new MenuItem(name, name, key, menu);
            item->setOnClick([this, n = QString(name)] { fired << n; });
            menu->addAction(item);
        }
        setPopupMenu(menu);
    }

    template <class W> W* add(const char* name) {
        auto* w = new W(this);
        w->setObjectName(name);
        layout()->addWidget(w);
        return w;
    }

    MenuItem* item(const char* name) { return findChild<MenuItem*>(name); }

    QLineEdit* edit;
    QPlainTextEdit* memo;
    QCheckBox* check;
    ColumnGrid* grid;
    QLineEdit* last;
    QMenu* menu;
    QStringList fired;
    QStringList keysSeen;

protected:
    void formKeyDown(QKeyEvent* e, bool& handled) override {
        Form::formKeyDown(e, handled);
        keysSeen << QKeySequence(e->keyCombination()).toString();
        if (e->key() == Qt::Key_F9)
            handled = true; // swallowed by the form, the control never sees it
    }
};

// Sends a key to the focused control, as the keyboard would.
void press(QKeyCombination key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
}

} // namespace

TEST_F(UiTest, MenuShortcutsWinOverFocusedLineEdit) {
    KeyForm form;
    showActive(&form);
    struct Case {
        QKeyCombination key;
        const char* item;
    };
    for (const Case& c :
         {Case{Qt::CTRL | Qt::Key_N, "Novo1"}, Case{QKeyCombination(Qt::Key_F2), "Altera1"},
          Case{QKeyCombination(Qt::Key_Delete), "Exclui1"},
          Case{QKeyCombination(Qt::Key_Escape), "Sair1"}}) {
        SCOPED_TRACE(c.item);
        form.edit->setFocus();
        form.edit->setText("abc");
        form.edit->setCursorPosition(0);
        form.fired.clear();
        press(c.key);
        EXPECT_EQ(form.fired, QStringList({c.item}));
        EXPECT_EQ(form.edit->text(), "abc"); // the line edit did not get the key
    }
}

TEST_F(UiTest, DisabledMenuItemLeavesKeyToControl) {
    KeyForm form;
    showActive(&form);
    form.item("Exclui1")->setEnabled(false);
    form.edit->setFocus();
    form.edit->setText("abc");
    form.edit->setCursorPosition(0);
    press(QKeyCombination(Qt::Key_Delete));
    EXPECT_TRUE(form.fired.isEmpty());
    EXPECT_EQ(form.edit->text(), "bc");
}

TEST_F(UiTest, PopupOfFocusedControlComesBeforeFormPopup) {
    KeyForm form;
    auto* gridMenu = new QMenu(&form);
    auto* add = new MenuItem("Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Delete), gridMenu);
    QStringList gridFired;
    add->setOnClick([&] { gridFired << "Adiciona1"; });
    gridMenu->addAction(add);
    form.setPopupMenu(form.grid, gridMenu);
    showActive(&form);
    form.grid->setFocus();
    press(QKeyCombination(Qt::Key_Delete));
    EXPECT_EQ(gridFired, QStringList({"Adiciona1"}));
    EXPECT_TRUE(form.fired.isEmpty());
    form.edit->setFocus();
    press(QKeyCombination(Qt::Key_Delete));
    EXPECT_EQ(form.fired, QStringList({"Exclui1"}));
}

TEST_F(UiTest, EnterMovesFocusByControlKind) {
    KeyForm form;
    showActive(&form);
    struct Case {
        const char* name;
        QWidget* from;
        QWidget* expectedFocus;
    };
    for (const Case& c :
         {Case{"line edit", form.edit, form.memo}, Case{"memo", form.memo, form.memo},
          Case{"check box", form.check, form.grid}, Case{"grid", form.grid, form.grid},
          Case{"keypad enter in line edit", form.last, nullptr}}) {
        SCOPED_TRACE(c.name);
        c.from->setFocus();
        ASSERT_TRUE(c.from->hasFocus());
        const bool keypad = c.expectedFocus == nullptr;
        if (keypad)
            QTest::keyClick(c.from, Qt::Key_Enter, Qt::KeypadModifier);
        else
            press(QKeyCombination(Qt::Key_Return));
        if (keypad)
            EXPECT_FALSE(form.last->hasFocus());
        else
            EXPECT_TRUE(c.expectedFocus->hasFocus());
    }
    EXPECT_EQ(form.memo->toPlainText(), "\n"); // the memo got its new line
    EXPECT_EQ(form.grid->moves, 1);
    EXPECT_EQ(form.grid->currentColumn(), 0); // from the last column back to the first
}

TEST_F(UiTest, EnterIsLeftAloneWithoutTheOption) {
    KeyForm form;
    form.setEnterMovesFocus(false);
    showActive(&form);
    form.edit->setFocus();
    press(QKeyCombination(Qt::Key_Return));
    EXPECT_TRUE(form.edit->hasFocus());
}

TEST_F(UiTest, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
    KeyForm form;
    showActive(&form);
    form.edit->setFocus();
    press(QKeyCombination(Qt::Key_A));
    press(QKeyCombination(Qt::Key_F9));
    EXPECT_EQ(form.keysSeen, QStringList({"A", "F9"})); // once each, not once per parent
    EXPECT_EQ(form.edit->text(), "a");

    form.keysSeen.clear();
    form.setKeyPreview(false);
    press(QKeyCombination(Qt::Key_B));
    EXPECT_TRUE(form.keysSeen.isEmpty());
    EXPECT_EQ(form.edit->text(), "ab");
}

// The single-window screens close with Esc through their exit item, modal or not.
TEST_F(UiTest, EscapeItemClosesModalForm) {
    KeyForm form;
    form.item("Sair1")->setOnClick([&] { form.close(); });
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
        press(QKeyCombination(Qt::Key_Escape));
        if (form.isVisible()) {
            ADD_FAILURE() << "Esc did not close the form";
            form.hide();
        }
    });
    EXPECT_EQ(form.showModal(), modal_result::Cancel);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(UiTest, MenuItemFollowsButton) {
    KeyForm form;
    auto* button = new SpeedButton("B_Novo", "&Novo", "Cria um novo registro", &form);
    MenuItem* item = form.item("Novo1");
    item->followButton(button, MenuItem::FollowEnabled | MenuItem::FollowVisible);
    button->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    button->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    button->hide();
    EXPECT_FALSE(item->isVisible());
    button->show();
    EXPECT_TRUE(item->isVisible());
}

// "Only while enabled": the handler runs for an enabled item or button, hidden or not, and its
// failure reaches the caller; a disabled one does nothing.
TEST_F(UiTest, ClickIfEnabledRunsOnlyWhileEnabled) {
    KeyForm form;
    auto* button = new SpeedButton("b_PartidaDobrada", "Partida Dobrada", QString(), &form);
    MenuItem* item = form.item("Novo1");
    int buttonRuns = 0;
    int itemRuns = 0;
    button->setOnClick([&] { ++buttonRuns; });
    item->setOnClick([&] { ++itemRuns; });
    button->hide();
    EXPECT_TRUE(button->performClickIfEnabled());
    EXPECT_TRUE(item->performClickIfEnabled());
    button->setEnabled(false);
    item->setEnabled(false);
    EXPECT_FALSE(button->performClickIfEnabled());
    EXPECT_FALSE(item->performClickIfEnabled());
    EXPECT_EQ(buttonRuns, 1);
    EXPECT_EQ(itemRuns, 1);

    item->setEnabled(true);
    item->setOnClick([] { silentAbort(); });
    EXPECT_THROW(item->performClickIfEnabled(), Abort);
}
