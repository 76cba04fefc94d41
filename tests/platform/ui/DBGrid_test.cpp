/*
 * Checks a table view over a DataSource whose rows are the data set's records and whose columns
 * come from declared DBGridColumn entries or, without those, from the visible fields. The fixture
 * opens six records: tipo alternates D and C, conta is 100 + i, descricao is "Conta i" and valor
 * is 10.5 * i shown with the ",0.00" display format. Each test builds its own GridForm or bare
 * grid and binds it to that source. The tests cover the two-way link between the cursor and the
 * current index, keeping the column layout across reopens, header clicks, Enter, the cell style
 * hook, cell editing, refused moves, double clicks and the painting of header titles.
 */
#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "tests/support/Ink.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;
using testsupport::addRow;

namespace {

// Puts the grid between two edits in a form that sees keys first and turns Enter into a focus
// move. This lets the tests check which keys the grid keeps for itself.
class GridForm : public Form {
public:
    explicit GridForm(QWidget* parent = nullptr)
        : Form(parent) {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        grid = new DBGrid(this);
        grid->setObjectName("DBGrid1");
        after = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(grid);
        layout->addWidget(after);
        setKeyPreview(true);
        setEnterMovesFocus(true);
        resize(500, 300);
    }
    QLineEdit* edit;
    DBGrid* grid;
    QLineEdit* after;
};

class DBGridTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        ds.addField("tipo", FieldType::String, 1);
        ds.addField("conta", FieldType::Integer);
        ds.addField("descricao", FieldType::String, 60);
        // The display format is what turns a zero into "0,00" in the model's display data later
        // on.
        ds.addField("valor", FieldType::Float).setDisplayFormat(",0.00");
        ds.open();
        for (int i = 0; i < 6; ++i)
            addRow(ds, {i % 2 ? "C" : "D", 100 + i, QString("Conta %1").arg(i), 10.5 * i});
        ds.first();
        source.setDataSet(&ds);
    }

    MemoryDataSet ds;
    DataSource source;
};

} // namespace

TEST_F(DBGridTest, CursorAndGridFollowEachOther) {
    GridForm form;
    // Set read-only before the source is bound, as in most of these tests, so clicks and keys move
    // the cursor without opening editors.
    form.grid->setReadOnly(true);
    form.grid->setDataSource(&source);
    showActive(&form);
    EXPECT_EQ(form.grid->currentIndex().row(), 0);

    ds.moveTo(4);
    EXPECT_EQ(form.grid->currentIndex().row(), 4) << "the grid follows the data set";

    form.grid->setFocus();
    // Up from record 4 moves the data set to record 3.
    QTest::keyClick(form.grid, Qt::Key_Up);
    EXPECT_EQ(ds.recNo(), 3) << "the data set follows the grid's keys";

    // Clicking row 1, column 2 moves the cursor to record 1 and makes column 2 the selected one.
    const QRect cell = form.grid->visualRect(form.grid->model()->index(1, 2));
    QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.recNo(), 1) << "and a click";
    EXPECT_EQ(form.grid->selectedIndex(), 2);

    // Closing drops the rows, so after reopening the model has no rows and no current index.
    ds.close();
    ds.open();
    EXPECT_EQ(form.grid->model()->rowCount(), 0);
    EXPECT_FALSE(form.grid->currentIndex().isValid());
}

// A detail reopened for each master row keeps the grid's column layout (a width the user gave
// included); fields of another kind under the same names lay the columns out again.
TEST_F(DBGridTest, ReopeningWithTheSameFieldsKeepsTheColumnLayout) {
    GridForm form;
    form.grid->setReadOnly(true);
    // descricao is declared without a title or a width, so its width is one the grid chooses.
    form.grid->setColumns({{"tipo", "Tipo", 30}, {"descricao"}, {"valor", "Valor", 80}});
    form.grid->setDataSource(&source);
    showActive(&form);
    // Stands for a width the user gave, which the reopens below must not undo.
    form.grid->setColumnWidth(1, 250);
    // Reopening with the same fields must never reset the model, since a reset would lay the
    // columns out again.
    QSignalSpy reset(form.grid->model(), &QAbstractItemModel::modelReset);
    // The three passes cover an empty set, several rows and a single row. Only an empty set leaves
    // the current index at -1.
    for (int rows : {0, 3, 1}) {
        SCOPED_TRACE(rows);
        ds.close();
        EXPECT_EQ(form.grid->model()->rowCount(), 0);
        ds.open();
        for (int i = 0; i < rows; ++i)
            addRow(ds, {"D", i, QString("Conta %1").arg(i), 1.5 * i});
        ds.first();
        EXPECT_EQ(form.grid->model()->rowCount(), rows);
        EXPECT_EQ(form.grid->currentIndex().row(), rows > 0 ? 0 : -1);
        EXPECT_EQ(form.grid->columnWidth(1), 250);
        EXPECT_EQ(form.grid->columnWidth(2), 80);
    }
    // After the last pass record 0 holds valor 1.5 * 0, shown through the display format.
    EXPECT_EQ(form.grid->model()->data(form.grid->model()->index(0, 2)).toString(), "0,00");
    EXPECT_EQ(reset.count(), 0);

    // The new fields differ in kind: conta is dropped and descricao is only 5 wide. So the model
    // resets exactly once and column 1 gets a new width.
    ds.close();
    ds.clearFields();
    ds.addField("tipo", FieldType::String, 1);
    ds.addField("descricao", FieldType::String, 5);
    ds.addField("valor", FieldType::Float);
    ds.open();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_NE(form.grid->columnWidth(1), 250) << "laid out for the new field";
}

TEST_F(DBGridTest, TitleClickGivesTheColumnsFieldName) {
    GridForm form;
    form.grid->setDataSource(&source);
    // Declared after the source is bound, unlike the other tests. The first column names its field
    // in capitals.
    form.grid->setColumns({{"DESCRICAO", "Descrição", 200}, {"valor", "Valor", 80}});
    showActive(&form);
    QSignalSpy spy(form.grid, &DBGrid::titleClicked);
    QHeaderView* header = form.grid->horizontalHeader();
    // Clicks ten pixels into section 1, halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(1).toString(), "valor") << "the field's own name";
}

// One Enter case: the hidden column (-1 for none), and the selected column before and after Enter.
TEST_F(DBGridTest, EnterInAFormMovesTheSelectedColumnAndWraps) {
    struct Case {
        const char* what;
        int hidden; // column hidden, -1 none
        int from;
        int to;
    };
    // Enter moves to the next visible column and wraps from the last. Hidden columns are skipped,
    // so with column 1 hidden, 0 goes to 2, and with column 0 hidden, 3 wraps to 1.
    const Case cases[] = {
        {"first to second", -1, 0, 1},
        {"middle on", -1, 2, 3},
        {"last back to first", -1, 3, 0},
        {"over a hidden column", 1, 0, 2},
        {"last to first with the first hidden", 0, 3, 1},
    };
    for (const Case& c : cases) {
        // A new form for each case, since each case declares its own set of hidden columns.
        GridForm form;
        form.grid->setReadOnly(true);
        form.grid->setDataSource(&source);
        QList<DBGridColumn> columns = {{"tipo"}, {"conta"}, {"descricao"}, {"valor"}};
        if (c.hidden >= 0)
            columns[c.hidden].visible = false;
        form.grid->setColumns(columns);
        showActive(&form);
        form.grid->setFocus();
        form.grid->setSelectedIndex(c.from);
        QTest::keyClick(form.grid, Qt::Key_Return);
        EXPECT_EQ(form.grid->selectedIndex(), c.to) << c.what;
        EXPECT_EQ(form.grid->currentIndex().column(), c.to) << c.what;
        // The form moves the focus on Enter, yet the grid keeps the key, so the focus and the row
        // both stay.
        EXPECT_EQ(QApplication::focusWidget(), form.grid) << c.what << ": the focus stays";
        EXPECT_EQ(ds.recNo(), 0) << c.what << ": the row stays";
    }
}

TEST_F(DBGridTest, ColumnsDescribeWhatAListingPrints) {
    // The grid is never shown: columns() and the model are read straight from the bound grid.
    DBGrid grid;
    grid.setDataSource(&source);
    DBGridColumn hidden{"conta", "Conta", 57};
    hidden.visible = false;
    // The third column gets neither a title nor a width (-1), so the grid fills in the field's
    // label and a width of its own.
    grid.setColumns({{"tipo", "Tipo", 31}, hidden, {"descricao", QString(), -1}});
    const QList<DBGridColumn> columns = grid.columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].title, "Tipo");
    EXPECT_EQ(columns[0].width, 31);
    EXPECT_EQ(columns[1].fieldName, "conta");
    EXPECT_FALSE(columns[1].visible) << "hidden columns stay in the list";
    EXPECT_EQ(columns[2].title, "descricao") << "no title: the field's label";
    EXPECT_GT(columns[2].width, 31);
    // columnField gives the Field under a column, here conta's integer field.
    EXPECT_EQ(grid.columnField(1)->type(), FieldType::Integer);
    EXPECT_TRUE(grid.horizontalHeader()->font().bold());

    // Without declared columns the grid shows the visible fields.
    DBGrid plain;
    // Hides tipo and reopens before a second grid is bound, so that grid's automatic columns start
    // at conta.
    ds.field(0).setVisible(false);
    ds.close();
    ds.open();
    plain.setDataSource(&source);
    EXPECT_EQ(plain.columnCount(), 3);
    EXPECT_EQ(plain.columnFieldName(0), "conta");
}

TEST_F(DBGridTest, CellColoursComeFromTheScreensHook) {
    DBGrid grid;
    grid.setDataSource(&source);
    // The hook gets the row and column and fills a CellStyle. It reads tipo from the row: row 0
    // (D) comes out red and bold, row 1 (C) comes out blue.
    grid.setCellStyleHook([this](int row, int, CellStyle& style) {
        const QString tipo = ds.valueAt(row, 0).toString();
        style.bold = row == 0;
        if (tipo == "D")
            style.foreground = Qt::red;
        else if (tipo == "C")
            style.foreground = Qt::blue;
    });
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->data(m->index(0, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    const QFont bold = m->data(m->index(0, 1), Qt::FontRole).value<QFont>();
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.pointSize(), grid.font().pointSize()) << "bold in the grid's own size";
    // Rows the hook does not make bold return no font at all, so the view's own font applies.
    EXPECT_FALSE(m->data(m->index(1, 1), Qt::FontRole).isValid());

    // A hook that fails is reported, and painting goes on.
    grid.setCellStyleHook([](int, int, CellStyle&) { throw std::runtime_error("draw failed"); });
    // With the hook failing, the colour comes back empty and the exception's text goes to a
    // message box.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_TRUE(boxTexts().contains("draw failed"));
}

TEST_F(DBGridTest, EditableGridWritesTypedCellsIntoTheRecord) {
    GridForm form;
    form.grid->setDataSource(&source);
    showActive(&form);
    ds.moveTo(2);
    form.grid->setFocus();
    // Column 2 is descricao on record 2.
    form.grid->setSelectedIndex(2);
    // The typed key goes into the editor as its first character. The rest is typed into whatever
    // widget now has the focus, which is the editor.
    QTest::keyClick(form.grid, 'N'); // a typed key opens the cell's editor
    QTest::keyClicks(QApplication::focusWidget(), "ova");
    // Tab commits the editor, which puts the record into Edit and writes "Nova".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    EXPECT_EQ(ds.fieldByName("descricao").asString(), "Nova");

    DBGrid readOnly;
    readOnly.setReadOnly(true);
    readOnly.setDataSource(&source);
    // A read-only grid's cells never carry the editable flag.
    EXPECT_FALSE(readOnly.model()->flags(readOnly.model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(DBGridTest, RowThatCannotBeLeftKeepsTheGridOnIt) {
    GridForm form;
    form.grid->setReadOnly(true);
    form.grid->setDataSource(&source);
    showActive(&form);
    ds.moveTo(1);
    // Record 1 is left in Edit with a change, and every post will now fail.
    ds.edit();
    ds.fieldByName("descricao").setValue("sem conta");
    ds.beforePost = [](DataSet&) { throw std::runtime_error("Conta obrigatória"); };

    const QRect cell = form.grid->visualRect(form.grid->model()->index(4, 0));
    // Clicking row 4 tries to leave record 1, which means posting it; the refused post keeps the
    // cursor there.
    QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Runs the pending events before the checks, so any message box already shown is counted.
    QApplication::processEvents();
    EXPECT_EQ(boxTexts(), QStringList{"Conta obrigatória"});
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    // The grid's current row goes back to 1, matching the data set rather than the clicked row.
    EXPECT_EQ(form.grid->currentIndex().row(), 1) << "the grid shows the row the data set is on";
}

// The first double click on a row other than the current one moves the cursor there and is
// reported once: the move selects the row without resetting the model under Qt's pressed cell.
// The events are those a desktop delivers for a double click: a click, then the double-click
// press (QTest's mouseDClick alone leaves out the first click, and even a plain table view
// reports nothing for it on a row not yet pressed).
TEST_F(DBGridTest, DoubleClickOnAnotherRowMovesThereAndIsReportedOnce) {
    GridForm form;
    form.grid->setReadOnly(true);
    form.grid->setDataSource(&source);
    showActive(&form);
    ASSERT_EQ(ds.recNo(), 0);
    // The spies count double clicks reported by the view and any model reset or layout change the
    // moves cause.
    QSignalSpy doubles(form.grid, &QAbstractItemView::doubleClicked);
    QSignalSpy resets(form.grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(form.grid->model(), &QAbstractItemModel::layoutChanged);

    const QPoint cell = form.grid->visualRect(form.grid->model()->index(3, 1)).center();
    // A click and then a double-click press on row 3, column 1, as a desktop delivers them.
    QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(form.grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toModelIndex().row(), 3);
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(form.grid->currentIndex().row(), 3);

    // Again on another row, the grid now having the focus.
    const QPoint other = form.grid->visualRect(form.grid->model()->index(1, 2)).center();
    QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, other);
    QTest::mouseDClick(form.grid->viewport(), Qt::LeftButton, {}, other);
    ASSERT_EQ(doubles.count(), 2);
    EXPECT_EQ(doubles.at(1).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(ds.recNo(), 1);

    // A move of the data set's own selects the row without a reset either.
    ds.moveTo(5);
    EXPECT_EQ(form.grid->currentIndex().row(), 5);
    // Neither the clicks nor the data set's own move reset the model or changed its layout.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
}

// Fields hidden or relabelled by the afterOpen handler reach a grid with automatic columns.
TEST_F(DBGridTest, AfterOpenHandlerShapesTheAutomaticColumns) {
    GridForm form;
    form.grid->setReadOnly(true);
    form.grid->setDataSource(&source);
    showActive(&form);
    ASSERT_EQ(form.grid->columnCount(), 4);
    bool openInHandler = false;
    // The handler runs with the data set already active. It hides tipo, relabels descricao and
    // adds two rows.
    ds.afterOpen = [&openInHandler](DataSet& d) {
        openInHandler = d.active();
        d.fieldByName("tipo").setVisible(false);
        d.fieldByName("descricao").setDisplayLabel("Descrição");
        // Rows the handler adds reach the grid as well.
        addRow(d, {"D", 200, "Caixa", 1.0});
        addRow(d, {"C", 201, "Bancos", 2.0});
    };
    ds.close();
    // Closing drops the fixture's six rows, so only the handler's two are left.
    ds.open();
    EXPECT_TRUE(openInHandler);
    EXPECT_EQ(form.grid->model()->rowCount(), 2);
    // tipo is hidden, so three automatic columns remain, starting at conta, with descricao's new
    // label on column 1.
    ASSERT_EQ(form.grid->columnCount(), 3);
    EXPECT_EQ(form.grid->columnFieldName(0), "conta");
    EXPECT_EQ(form.grid->model()->headerData(1, Qt::Horizontal).toString(), "Descrição");
    EXPECT_EQ(form.grid->currentIndex().row(), ds.recNo()) << "and the row it moved to";

    // A failing handler leaves the data set open and the views told so.
    ds.afterOpen = [](DataSet& d) {
        // Hides valor as well. tipo stays hidden from the earlier handler, so after the exception
        // only two columns are left.
        d.fieldByName("valor").setVisible(false);
        throw std::runtime_error("falhou");
    };
    ds.close();
    // The handler's exception leaves open, but the data set stays active and the grid still shows
    // its rows.
    EXPECT_THROW(ds.open(), std::runtime_error);
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(form.grid->columnCount(), 2);
    EXPECT_EQ(form.grid->model()->rowCount(), ds.recordCount());
}

// Switching the source off empties the grid at once; switching it on shows the rows again.
TEST_F(DBGridTest, SourceSwitchedOffClearsTheGridAtOnce) {
    GridForm form;
    form.grid->setReadOnly(true);
    form.grid->setDataSource(&source);
    showActive(&form);
    ASSERT_EQ(form.grid->model()->rowCount(), 6);
    // Disabling the source empties the model and clears the current index at once; enabling it
    // restores both.
    source.setEnabled(false);
    EXPECT_EQ(form.grid->model()->rowCount(), 0);
    EXPECT_FALSE(form.grid->currentIndex().isValid());
    source.setEnabled(true);
    EXPECT_EQ(form.grid->model()->rowCount(), 6);
    EXPECT_EQ(form.grid->currentIndex().row(), ds.recNo());
}

// Titles at widths that hold them and at one that cannot: a title that fits reads whole, one
// that does not is shortened at its end, and neither is cut at the column's edges (a centred
// title too wide for its column used to lose its first letter as well as its last).
TEST_F(DBGridTest, TitlesReadWholeOrEndInAnEllipsis) {
    GridForm form;
    DBGrid* grid = form.grid;
    grid->setDataSource(&source);
    // One header title: its field, its text, its section width, its alignment, and whether the
    // text fits that width.
    struct Title {
        const char* field;
        const char* title;
        int width;
        Qt::Alignment alignment;
        bool fits;
    };
    // Two titles fit their widths and two are too long for them. Centred and left-aligned titles
    // are each tried both ways.
    const Title titles[] = {
        {"tipo", "Tipo", 60, Qt::AlignCenter, true},
        {"conta", "Conta Contábil Analítica", 70, Qt::AlignCenter, false},
        {"descricao", "Descrição", 150, Qt::AlignLeft | Qt::AlignVCenter, true},
        {"valor", "Valor do Lançamento", 60, Qt::AlignLeft | Qt::AlignVCenter, false},
    };
    QList<DBGridColumn> columns;
    for (const Title& t : titles) {
        DBGridColumn c(t.field, QString::fromUtf8(t.title), t.width);
        c.titleAlignment = t.alignment;
        columns << c;
    }
    grid->setColumns(columns);
    showActive(&form);
    QHeaderView* header = grid->horizontalHeader();
    // The header is grabbed once, and each section's inked area is taken from that one picture.
    const QImage picture = header->grab().toImage();
    screenshot(header, "grid_titles");
    const QFontMetrics metrics(header->font());
    for (int i = 0; i < int(std::size(titles)); ++i) {
        const Title& t = titles[i];
        SCOPED_TRACE(t.title);
        // titleInk finds where section i's title left ink, and expectedTitleInk gives where it may
        // go; both edges must agree within a pixel.
        const QRect ink = testsupport::titleInk(picture, header, i);
        const QRect expected = testsupport::expectedTitleInk(header, i);
        ASSERT_FALSE(ink.isNull());
        EXPECT_NEAR(ink.left(), expected.left(), 1);
        EXPECT_NEAR(ink.right(), expected.right(), 1);
        // The full text width in the header's font is the measure for "whole" and "shortened".
        const int whole = metrics.horizontalAdvance(QString::fromUtf8(t.title));
        if (t.fits) {
            // Within 3 pixels of the full width counts as whole. An elided title must come out
            // more than 10 pixels short of it.
            EXPECT_GE(ink.width(), whole - 3) << "the whole title";
        } else {
            EXPECT_LT(ink.width(), whole - 10) << "shortened";
        }
    }
}

// A grid as wide as widthForColumns() shows its columns whole beside the vertical scroll bar of
// a list longer than it is high, with no sideways scroll bar.
TEST_F(DBGridTest, WidthForColumnsHoldsThemBesideTheScrollBar) {
    // Forty more rows make 46, more than the form's height shows, so the vertical scroll bar must
    // appear.
    for (int i = 0; i < 40; ++i)
        addRow(ds, {"D", 200 + i, QString("Mais %1").arg(i), 15000.0});
    GridForm form;
    DBGrid* grid = form.grid;
    grid->setDataSource(&source);
    grid->setColumns({{"tipo", "Tipo", 31},
                      {"conta", "Conta", 57},
                      {"descricao", "Descrição", 220},
                      {"valor", "Valor", 146}});
    // The grid is fixed at exactly the width widthForColumns gives for these columns.
    grid->setFixedWidth(grid->widthForColumns());
    showActive(&form);
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // The four declared widths sum to 31 + 57 + 220 + 146 = 454, and that length must fit in the
    // viewport.
    EXPECT_EQ(grid->horizontalHeader()->length(), 31 + 57 + 220 + 146);
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
}
