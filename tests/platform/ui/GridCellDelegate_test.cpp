#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridTableView.h"

#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;
using testsupport::addRow;

namespace {

const QString kLong = QStringLiteral(
    "Conta contábil 1.1.01.002 inativa no período: o lançamento <NF-123> da filial 2 não pode "
    "ser contabilizado & deve ser revisto");

enum class Grid { Plain, TableView };

struct TipCase {
    const char* what;
    Grid grid;
    int row;
    int width;
    // The tip expected: the row's whole text, or none.
    bool tip;
};

// Rows: a short text, the long one, two lines.
const TipCase kTipCases[] = {
    {"long text in a narrow column", Grid::Plain, 1, 120, true},
    {"short text in the same column", Grid::Plain, 0, 120, false},
    {"long text in a column that holds it", Grid::Plain, 1, 1400, false},
    {"a second line the row leaves out", Grid::Plain, 2, 1400, true},
    {"long text in a narrow column", Grid::TableView, 1, 120, true},
    {"short text in the same column", Grid::TableView, 0, 120, false},
    {"long text in a column that holds it", Grid::TableView, 1, 1400, false},
    {"a second line the row leaves out", Grid::TableView, 2, 1400, true},
};

class GridCellTip : public UiDataTest, public ::testing::WithParamInterface<TipCase> {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        ds.addField("conta", FieldType::Integer);
        ds.addField("descricao", FieldType::String, 250);
        ds.open();
        addRow(ds, {1001, "Caixa"});
        addRow(ds, {1002, kLong});
        addRow(ds, {1003, "Primeira linha\nSegunda linha"});
        ds.first();
        source.setDataSet(&ds);
    }
    void TearDown() override {
        QToolTip::hideText();
        UiDataTest::TearDown();
    }

    MemoryDataSet ds;
    DataSource source;
};

TEST_P(GridCellTip, ACellWhoseTextItsColumnCutsShowsTheWholeTextAsItsTip) {
    const TipCase& c = GetParam();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    QAbstractItemView* view = nullptr;
    if (c.grid == Grid::Plain) {
        auto* grid = new DBGrid(&form);
        grid->setDataSource(&source);
        grid->setColumns(
            {DBGridColumn("conta", "Conta", 60), DBGridColumn("descricao", "Descrição", c.width)});
        layout->addWidget(grid);
        view = grid;
    } else {
        auto* grid = new GridTableView(&form);
        grid->setDataSource(&source);
        grid->addColumn("ColunaConta", "conta", "Conta", 60);
        grid->addColumn("ColunaDescricao", "descricao", "Descrição", c.width);
        layout->addWidget(grid);
        view = grid->tableView();
    }
    form.resize(1600, 300);
    showActive(&form);

    const QString whole = ds.displayTextAt(c.row, 1);
    EXPECT_EQ(toolTipOf(view, c.row, 1), c.tip ? whole : QString()) << c.what;
    EXPECT_EQ(toolTipOf(view, c.row, 0), QString()) << "the number shows whole";
}

INSTANTIATE_TEST_SUITE_P(Cases, GridCellTip, ::testing::ValuesIn(kTipCases));

} // namespace
