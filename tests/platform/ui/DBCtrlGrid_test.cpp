/*
 * Checks a control grid that shows one live panel of bound controls for the current record and
 * paints the other records' panels to look the same. The fixture builds ten records in memory,
 * with tipo alternating D and C and nome "Item i", and feeds them through one DataSource to both
 * the grid and a navigator. It then shows the form with the focus on the edit above the grid. Each
 * test drives the data set, the scroll bar, keys, the mouse or the navigator, then checks the
 * record number, the data set's state, the focus and where the live panel sits. Four rows of
 * 300x30 panels make the viewport 300x120, so a record in view at row k has its panel at y = 30k.
 */
#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Form.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;
using testsupport::addRow;

namespace {

// A form with a control grid of four panels between two edits, each panel a caption, a
// drop-down list and a line edit, and a navigator under it.
class CtrlGridForm : public Form {
public:
    // The controls are children of grid->panel(), the one live panel, and bindField ties each of
    // them to a field by name; the data source is set only after both bindings. The edits before
    // and after the grid are what Tab and Shift+Tab reach on leaving the grid at either end.
    explicit CtrlGridForm(DataSource* source) {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        before->setObjectName("before");
        grid = new DBCtrlGrid(this);
        // 300x30 panels times four rows give the 300x120 viewport that the first test checks.
        grid->setPanelSize(QSize(300, 30));
        grid->setRowCount(4);
        // The caption is bound to no field, so it reads the same on every panel.
        auto* caption = new QLabel("Item", grid->panel());
        caption->setGeometry(4, 7, 40, 16);
        tipo = new QComboBox(grid->panel());
        tipo->setObjectName("tipo");
        // Only D and C are listed, which are the two values the fixture writes into tipo.
        tipo->addItems({"D", "C"});
        tipo->setGeometry(50, 3, 60, 24);
        nome = new QLineEdit(grid->panel());
        nome->setObjectName("nome");
        nome->setGeometry(115, 3, 180, 24);
        grid->bindField(tipo, "tipo");
        grid->bindField(nome, "nome");
        grid->setDataSource(source);
        after = new QLineEdit(this);
        after->setObjectName("after");
        navigator = new DBNavigator(this);
        navigator->setDataSource(source);
        // The layout order before, grid, after, navigator is the focus chain the key tests rely
        // on: Shift+Tab out of record 0 reaches before, and Tab out of record 9 reaches after.
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        layout->addWidget(navigator);
    }

    QLineEdit* before;
    DBCtrlGrid* grid;
    QComboBox* tipo;
    QLineEdit* nome;
    QLineEdit* after;
    DBNavigator* navigator;
};

class DBCtrlGridTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        ds.addField("tipo", FieldType::String, 1);
        ds.addField("nome", FieldType::String, 20);
        ds.open();
        // Even records get D and odd ones get C, so record 1 holds C and record 9 holds C, as the
        // tests expect.
        for (int i = 0; i < 10; ++i)
            addRow(ds, {i % 2 ? "C" : "D", QString("Item %1").arg(i)});
        // The data set starts on record 0, so the grid opens with record 0's panel live at the
        // top.
        ds.first();
        source.setDataSet(&ds);
        form = std::make_unique<CtrlGridForm>(&source);
        showActive(form.get());
        // The focus starts outside the grid, so a test that needs the grid or a panel control
        // focused must set that itself.
        form->before->setFocus();
    }
    void TearDown() override {
        // The form and its bound controls are destroyed before the base class tears down.
        form.reset();
        UiDataTest::TearDown();
    }

    // Grabs the viewport area that panelRect gives for a record number. The picture is the same
    // whether the panel there is the live one or a painted copy, which is what lets the tests
    // compare the two.
    QImage panelPicture(int row) const {
        return form->grid->viewport()->grab(form->grid->panelRect(row)).toImage();
    }
    // Reports the live panel's position in viewport coordinates as "x,y", for example "0,90" when
    // the current record sits on the fourth visible row.
    QString panelTop() const {
        const QPoint at = form->grid->panel()->pos();
        return QString("%1,%2").arg(at.x()).arg(at.y());
    }

    MemoryDataSet ds;
    DataSource source;
    std::unique_ptr<CtrlGridForm> form;
};

TEST_F(DBCtrlGridTest, PaintedPanelsLookLikeTheLivePanelOnTheSameRecord) {
    EXPECT_EQ(form->grid->viewport()->size(), QSize(300, 120));
    for (int row : {1, 2, 3}) {
        // Making the record current grabs its live panel. Moving away, to 3 or to 0 for row 3,
        // leaves that same spot painted, and the two pictures must match.
        ds.moveTo(row);
        const QImage live = panelPicture(row);
        ds.moveTo(row == 3 ? 0 : 3);
        EXPECT_EQ(panelPicture(row), live) << "row " << row;
    }
    // The painted panels are not all one picture: each shows its own record.
    EXPECT_NE(panelPicture(1), panelPicture(2));
    // With the focus on the grid itself, its current record's panel shows it.
    const QImage unfocused = panelPicture(ds.recNo());
    // Focusing the grid itself changes the look of the current record's panel, which is how it
    // shows that the grid has the focus.
    form->grid->setFocus();
    EXPECT_NE(panelPicture(ds.recNo()), unfocused);
    form->before->setFocus();

    // Where there is no record there is no panel.
    while (ds.recordCount() > 2)
        ds.remove();
    // After the removals only records 0 and 1 remain, so the spot for record 3 must be a single
    // colour: every pixel matches the top-left one.
    ds.first();
    const QImage empty = panelPicture(3);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_EQ(empty.pixel(x, y), empty.pixel(0, 0)) << x << "," << y;
    EXPECT_NE(panelPicture(1), empty);
}

TEST_F(DBCtrlGridTest, TheCurrentRecordsPanelIsLiveAndStaysInView) {
    DBCtrlGrid* grid = form->grid;
    // Ten records with four in view give a scroll maximum of 10 - 4 = 6.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 6);
    ds.moveTo(9);
    // Moving to record 9 scrolls so that it is the last visible row: top row 9 - 3 = 6, panel at
    // (9 - 6) * 30 = 90.
    EXPECT_EQ(grid->topRow(), 6);
    EXPECT_EQ(panelTop(), "0,90");
    EXPECT_EQ(form->nome->text(), "Item 9");
    EXPECT_EQ(form->tipo->currentText(), "C");
    // Scrolling takes the current record along to the nearest panel in view.
    grid->verticalScrollBar()->setValue(0);
    // Scrolling to 0 shows records 0 to 3. Record 9 is out of view, so the cursor moves to the
    // nearest visible record, 3, on row 3 at y 90.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(panelTop(), "0,90");
    EXPECT_EQ(form->nome->text(), "Item 3");
    // Scrolling to 5 shows records 5 to 8. The old current record 3 is above the view, so record 5
    // becomes current, on the top row.
    grid->verticalScrollBar()->setValue(5);
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(panelTop(), "0,0");
    // A new record gets a panel of its own where it is inserted.
    ds.insert();
    // The inserted record makes eleven, so the maximum grows to 11 - 4 = 7. It takes record 5's
    // place at the top, with an empty nome.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 7);
    EXPECT_EQ(panelTop(), "0,0");
    EXPECT_EQ(form->nome->text(), "");
    ds.cancel();
    EXPECT_EQ(form->nome->text(), "Item 5");
    // Closing the data set disables the live panel and clears its controls.
    ds.close();
    EXPECT_FALSE(grid->panel()->isEnabled());
    EXPECT_EQ(form->nome->text(), "");
}

TEST_F(DBCtrlGridTest, ChangesGoIntoTheCurrentRecordAtOnce) {
    ds.moveTo(1);
    form->nome->setFocus();
    // Moves the cursor to the end without selecting, so the typed X is added after "Item 1".
    form->nome->end(false);
    typeText(form->nome, "X");
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Item 1X");
    form->tipo->setFocus();
    // Record 1 holds C, and Up on the drop-down list picks D. The list keeps the key, so the
    // record does not change.
    pressKey(form->tipo, Qt::Key_Up);
    EXPECT_EQ(ds.fieldByName("tipo").asString(), "D");
    EXPECT_EQ(ds.recNo(), 1) << "a drop-down list keeps the arrow keys";
    // A value set by code shows at once.
    ds.fieldByName("nome").setValue("Outro");
    EXPECT_EQ(form->nome->text(), "Outro");
    ds.post();

    // Typing into an empty grid starts its first record.
    ds.close();
    // Closing drops the rows, so the reopened data set is empty when typing begins.
    ds.open();
    form->nome->setFocus();
    typeText(form->nome, "Novo");
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Novo");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);

    // A source that lets no control edit refuses the change.
    source.setAutoEdit(false);
    // With auto-edit off the typed character is refused: the text, the state and the field all
    // stay as they were.
    typeText(form->nome, "!");
    EXPECT_EQ(form->nome->text(), "Novo");
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Novo");
}

TEST_F(DBCtrlGridTest, KeysMoveBetweenRecordsAsInAControlGrid) {
    // One key step: the widget that gets the focus and the key, then the expected record number
    // and focused widget after the key.
    struct Step {
        QWidget* to;
        int key;
        Qt::KeyboardModifiers modifiers;
        int row;
        QWidget* focus;
    };
    QLineEdit* nome = form->nome;
    QComboBox* tipo = form->tipo;
    DBCtrlGrid* grid = form->grid;
    // Traced from record 0: Down gives 1, PageDown adds four rows to give 5, Up gives 4. Tab from
    // nome goes to 5 on tipo, and Shift+Tab from tipo goes back to 4 on nome. PageUp gives 0, Up
    // stays at 0, and Shift+Tab from record 0's first control leaves for before. On the grid
    // itself, End gives 9, Up gives 8, Home gives 0 and PageDown gives 4.
    const Step steps[] = {
        {nome, Qt::Key_Down, Qt::NoModifier, 1, nome},
        {nome, Qt::Key_PageDown, Qt::NoModifier, 5, nome},
        {nome, Qt::Key_Up, Qt::NoModifier, 4, nome},
        // Tab from the panel's last control enters the next record's panel ...
        {nome, Qt::Key_Tab, Qt::NoModifier, 5, tipo},
        // ... Shift+Tab from its first one goes back to the previous record's last control.
        {tipo, Qt::Key_Backtab, Qt::ShiftModifier, 4, nome},
        {nome, Qt::Key_PageUp, Qt::NoModifier, 0, nome},
        {nome, Qt::Key_Up, Qt::NoModifier, 0, nome},
        {tipo, Qt::Key_Backtab, Qt::ShiftModifier, 0, form->before},
        // The grid itself takes the keys of a list.
        {grid, Qt::Key_End, Qt::NoModifier, 9, grid},
        {grid, Qt::Key_Up, Qt::NoModifier, 8, grid},
        {grid, Qt::Key_Home, Qt::NoModifier, 0, grid},
        {grid, Qt::Key_PageDown, Qt::NoModifier, 4, grid},
    };
    nome->setFocus();
    for (const Step& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key | s.modifiers).toString().toStdString());
        s.to->setFocus();
        pressKey(s.to, s.key, s.modifiers);
        EXPECT_EQ(ds.recNo(), s.row);
        EXPECT_EQ(QApplication::focusWidget(), s.focus);
        // After every step the live panel lies inside the current record's panel rectangle, so the
        // current record has been scrolled into view.
        EXPECT_TRUE(grid->panelRect(ds.recNo()).contains(grid->panel()->geometry()));
    }
    // On the last record Tab leaves the grid.
    ds.last();
    nome->setFocus();
    pressKey(nome, Qt::Key_Tab);
    EXPECT_EQ(ds.recNo(), 9);
    EXPECT_EQ(QApplication::focusWidget(), form->after);
}

// With nothing else of the window to take the focus, Tab goes through the records one after the
// other and from the last back to the first, and adds none.
TEST_F(DBCtrlGridTest, TabGoesRoundTheRecordsWhenNothingElseTakesTheFocus) {
    // With both edits disabled, the only focus targets left in the chain are the panel's controls.
    form->before->setEnabled(false);
    form->after->setEnabled(false);
    QLineEdit* nome = form->nome;
    QComboBox* tipo = form->tipo;
    // Traced: tipo to nome stays on record 0; nome to tipo moves to record 1; Tab from record 9's
    // nome wraps to record 0's tipo; Shift+Tab from record 0's tipo wraps to record 9's nome;
    // record 5's tipo goes back to record 4's nome; record 4's nome goes back to its own tipo.
    const struct {
        int from;
        QWidget* at;
        int key;
        Qt::KeyboardModifiers modifiers;
        int row;
        QWidget* focus;
    } steps[] = {
        {0, tipo, Qt::Key_Tab, Qt::NoModifier, 0, nome},
        {0, nome, Qt::Key_Tab, Qt::NoModifier, 1, tipo},
        {9, nome, Qt::Key_Tab, Qt::NoModifier, 0, tipo},
        {0, tipo, Qt::Key_Backtab, Qt::ShiftModifier, 9, nome},
        {5, tipo, Qt::Key_Backtab, Qt::ShiftModifier, 4, nome},
        {4, nome, Qt::Key_Backtab, Qt::ShiftModifier, 4, tipo},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(QString("%1 from record %2 on %3")
                         .arg(QKeySequence(s.key | s.modifiers).toString())
                         .arg(s.from)
                         .arg(s.at->objectName())
                         .toStdString());
        ds.moveTo(s.from);
        s.at->setFocus();
        pressKey(s.at, s.key, s.modifiers);
        EXPECT_EQ(ds.recNo(), s.row);
        EXPECT_EQ(QApplication::focusWidget(), s.focus);
        // The record count and the Browse state show that wrapping neither appends a record nor
        // starts editing one.
        EXPECT_EQ(ds.recordCount(), 10);
        EXPECT_EQ(ds.state(), DataSet::State::Browse);
    }
}

TEST_F(DBCtrlGridTest, AClickOnAPaintedPanelGoesToItsRecordAndControl) {
    // The nome edit's geometry is relative to the live panel. Added to record 2's panel corner, it
    // gives the point where nome is painted on that record's panel.
    const QPoint onName = form->nome->geometry().center();
    QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {},
                      form->grid->panelRect(2).topLeft() + onName);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(QApplication::focusWidget(), form->nome);
    EXPECT_EQ(form->nome->text(), "Item 2");
}

TEST_F(DBCtrlGridTest, AMoveTheRecordRefusesIsReportedAndTheGridStays) {
    // The hook refuses to post a record whose nome is null. Clearing the edit and then pressing
    // Down makes the move from record 1 post, and the post fails.
    ds.beforePost = [](DataSet& d) {
        if (d.fieldByName("nome").isNull())
            throw DataError(QStringLiteral("Informe o nome"));
    };
    ds.moveTo(1);
    form->nome->setFocus();
    form->nome->selectAll();
    pressKey(form->nome, Qt::Key_Backspace);
    pressKey(form->nome, Qt::Key_Down);
    // The refusal shows as a message box. The cursor stays on record 1 in Edit, with its panel on
    // row 1 (y 30) and the focus still on nome.
    EXPECT_EQ(boxTexts(), QStringList{"Informe o nome"});
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    EXPECT_EQ(panelTop(), "0,30");
    EXPECT_EQ(QApplication::focusWidget(), form->nome);
}

TEST_F(DBCtrlGridTest, NavigatorInsertsAtTheCurrentRecordAndDeletesWithoutAsking) {
    QToolButton* insert = form->navigator->button(DBNavigator::Button::Insert);
    QToolButton* remove = form->navigator->button(DBNavigator::Button::Delete);
    // The hook fills tipo on every insert, so the new record's combo shows D.
    ds.afterInsert = [](DataSet& d) { d.fieldByName("tipo").setValue("D"); };
    ds.moveTo(2);
    insert->click();
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    // The insert takes the current record's place, 2, and the count grows to 11.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.recordCount(), 11);
    EXPECT_EQ(form->tipo->currentText(), "D");
    form->nome->setFocus();
    typeText(form->nome, "Novo");
    // Moving away and back leaves the typed name in record 2, so the inserted record was kept.
    ds.moveTo(4);
    ds.moveTo(2);
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Novo");
    remove->click();
    EXPECT_EQ(ds.recordCount(), 10);
    // Deleting takes out the inserted record, so the old record 2 is current again.
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Item 2");
    EXPECT_TRUE(records().isEmpty()) << "no question before deleting";

    // Deleting until the data set is empty leaves Insert enabled but Delete disabled. Closing the
    // data set then disables both.
    while (!ds.isEmpty())
        remove->click();
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_FALSE(remove->isEnabled()) << "nothing to delete";
    ds.close();
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

} // namespace
