#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridTableView.h"
#include "tests/support/TestDatabase.h"

#include <QScrollBar>

using namespace platform::data;
using namespace platform::ui;

namespace {

// Grids over a streaming query on the suite's own database.
class GridFetchTest : public testsupport::DatabaseSuite, public testsupport::UiDriver {
protected:
    void SetUp() override {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        app = std::make_unique<Application>();
        app->dialogs().setResponder([](const MessageRecord&) { return Button::Ok; });
        db = std::make_unique<Database>("Data_Base");
        db->setConnectInfo(s_conninfo);
        db->open();
        query.setDatabase(db.get());
        source.setDataSet(&query);
    }
    void TearDown() override {
        query.close();
        db.reset();
        app.reset();
        QLocale::setDefault(m_savedLocale);
    }

    void openRows(int rows, int batch) {
        query.setSql(QStringLiteral("select g as codigo, 'Linha ' || g as nome, g * 0.25 as valor"
                                    "  from generate_series(1, %1) g order by g")
                         .arg(rows));
        query.setFetchBatch(batch);
        query.open();
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<Database> db;
    Query query;
    DataSource source;

private:
    QLocale m_savedLocale;
};

} // namespace

TEST_F(GridFetchTest, GridFetchesRowsAsItScrolls) {
    openRows(10000, 100);
    DBGrid grid;
    grid.setReadOnly(true);
    grid.dataSetModel()->setFetchBatch(300);
    grid.setDataSource(&source);
    grid.resize(400, 300);
    showActive(&grid);

    const int shownFirst = grid.model()->rowCount();
    EXPECT_GE(shownFirst, 100);
    EXPECT_LT(shownFirst, 10000) << "opening shows the first rows without reading them all";
    EXPECT_EQ(shownFirst, query.fetchedCount());
    EXPECT_TRUE(grid.model()->canFetchMore(QModelIndex()));

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int afterScroll = grid.model()->rowCount();
    EXPECT_GT(afterScroll, shownFirst) << "scrolling to the end reads the next rows";
    EXPECT_LT(afterScroll, 10000);
    EXPECT_EQ(grid.model()->data(grid.model()->index(afterScroll - 1, 0)).toString(),
              QString::number(afterScroll));

    query.last(); // reads the rest
    EXPECT_EQ(grid.model()->rowCount(), 10000);
    EXPECT_EQ(grid.currentIndex().row(), 9999);
    EXPECT_EQ(grid.model()->data(grid.model()->index(9999, 1)).toString(), "Linha 10000");
    EXPECT_EQ(grid.model()->data(grid.model()->index(9999, 2)).toString(), "2500");
    EXPECT_FALSE(grid.model()->canFetchMore(QModelIndex()));
    EXPECT_TRUE(app->dialogs().records().isEmpty());
}

TEST_F(GridFetchTest, FooterCountsEveryRowOfAStreamingQuery) {
    openRows(1500, 100);
    GridTableView view;
    view.setDataSource(&source);
    GridColumn* codigo = view.addColumn("cxGrid1DBTableView1CODIGO", "codigo", "Código", 80);
    GridColumn* valor = view.addColumn("cxGrid1DBTableView1VALOR", "valor", "Valor", 100);
    codigo->setFooterSummary(GridColumn::Summary::Count, "Total:,0");
    valor->setFooterSummary(GridColumn::Summary::Sum, ",0.00");
    view.setFooterVisible(true);
    EXPECT_EQ(codigo->footerText(), "Total:1.500");
    EXPECT_EQ(valor->footerText(), "281.437,50"); // 0.25 * 1500 * 1501 / 2
    EXPECT_EQ(view.tableView()->model()->rowCount(), 1500);
}
