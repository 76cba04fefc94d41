#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/BandedGridTableView.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/GridTableView.h"

#include <QDate>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;
using testsupport::addRow;

namespace {

// The columns of the posting-inconsistency list, over a memory copy of its rows.
class GridTableViewTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        ds.addField("codigo_empresa", FieldType::Integer);
        ds.addField("data", FieldType::Date);
        ds.addField("chave", FieldType::Integer);
        ds.addField("especie", FieldType::String, 20);
        ds.addField("documento", FieldType::String, 20);
        ds.addField("descricao", FieldType::String, 250);
        ds.addField("valor", FieldType::Float);
        ds.addField("sel", FieldType::String, 1);
        ds.open();
        source.setDataSet(&ds);
    }

    void fill(int rows) {
        const QStringList species = {"NF", "CTE", "NFS", "RPA"};
        for (int i = 0; i < rows; ++i)
            addRow(ds, {1 + i % 3, QDate(2026, 1, 1).addDays(i % 28), 1000 + i, species.at(i % 4),
                        QString("DOC-%1").arg(i, 5, 10, QChar('0')),
                        QString("Conta contábil não encontrada para o lançamento %1").arg(i), 1.25,
                        "0"});
        ds.first();
    }

    // Builds the view as the inconsistency screen declares it.
    void declare(GridTableView& view) {
        view.setDataSource(&source);
        struct C {
            const char* field;
            const char* caption;
            int width;
        };
        const C columns[] = {{"CODIGO_EMPRESA", "Empresa", 76},
                             {"DATA", "Data", 74},
                             {"CHAVE", "Chave", 69},
                             {"ESPECIE", "Espécie", 126},
                             {"DOCUMENTO", "Documento", 146},
                             {"DESCRICAO", "Descrição", -1}};
        for (const C& c : columns) {
            GridColumn* col = view.addColumn(QString("cxGrid1DBTableView1") + c.field, c.field,
                                             QString::fromUtf8(c.caption), c.width);
            col->setHeaderAlignment(Qt::AlignCenter);
        }
        view.column(0)->setFooterSummary(GridColumn::Summary::Count, "Total:,0");
        view.setFooterVisible(true);
    }

    QPoint headerPoint(GridTableView& view, int column) {
        QHeaderView* header = view.tableView()->horizontalHeader();
        return {header->sectionViewportPosition(column) + 10, header->height() / 2};
    }

    MemoryDataSet ds;
    DataSource source;
};

} // namespace

TEST_F(GridTableViewTest, FooterCountReadsWithTheLocalesThousandsSeparator) {
    fill(1500);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new GridTableView(&window);
    view->setObjectName("cxGrid1DBTableView1");
    layout->addWidget(view);
    declare(*view);
    window.resize(885, 560);
    showActive(&window);

    GridColumn* empresa = window.findChild<GridColumn*>("cxGrid1DBTableView1CODIGO_EMPRESA");
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(empresa->footerText(), "Total:1.500");
    EXPECT_EQ(view->footerText(view->column(1)), "") << "no summary, no text";

    addRow(ds, {9, QDate(2026, 2, 1), 1, "NF", "X", "Y", 1.0, "0"});
    EXPECT_EQ(empresa->footerText(), "Total:1.501") << "the footer follows the rows";

    // Header captions and alignment as declared.
    QAbstractItemModel* m = view->tableView()->model();
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Espécie");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter));
    EXPECT_EQ(view->column(4)->currentWidth(), 146);
    EXPECT_EQ(view->column(4)->width(), 146);
    EXPECT_GT(view->column(5)->currentWidth(), 146) << "the last column takes the room left";

    QApplication::processEvents();
    const QString shot = screenshotPath("grid_table_view_footer.png");
    ASSERT_TRUE(window.grab().save(shot));
}

TEST_F(GridTableViewTest, SumFooterWithDisplayFormat) {
    fill(3);
    ds.moveTo(1);
    ds.edit();
    ds.fieldByName("valor").setValue(1234.5);
    ds.post();
    ds.append();
    ds.fieldByName("valor").setValue(QVariant()); // a null adds nothing
    ds.post();
    GridTableView view;
    declare(view);
    GridColumn* valor = view.addColumn("cxGrid1DBTableView1VALOR", "valor", "Valor", 90);
    valor->setFooterSummary(GridColumn::Summary::Sum, ",0.00");
    EXPECT_EQ(valor->footerText(), "1.237,00");
    EXPECT_EQ(view.column(0)->footerText(), "Total:4");
}

TEST_F(GridTableViewTest, HeaderClickGivesTheViewAndColumnThenMarksTheSort) {
    fill(5);
    GridTableView view;
    declare(view);
    view.resize(700, 300);
    showActive(&view);
    QList<GridColumn::SortOrder> seenAtClick;
    QSignalSpy spy(&view, &GridTableView::headerClicked);
    QObject::connect(&view, &GridTableView::headerClicked, &view,
                     [&](GridTableView*, GridColumn* c) { seenAtClick << c->sortOrder(); });
    QWidget* headerViewport = view.tableView()->horizontalHeader()->viewport();

    QTest::mouseClick(headerViewport, Qt::LeftButton, {}, headerPoint(view, 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<GridTableView*>(), &view);
    EXPECT_EQ(spy.at(0).at(1).value<GridColumn*>(), view.column(2));
    EXPECT_EQ(view.column(2)->sortOrder(), GridColumn::SortOrder::Ascending);

    QTest::mouseClick(headerViewport, Qt::LeftButton, {}, headerPoint(view, 2));
    EXPECT_EQ(view.column(2)->sortOrder(), GridColumn::SortOrder::Descending);
    QTest::mouseClick(headerViewport, Qt::LeftButton, {}, headerPoint(view, 2));
    EXPECT_EQ(view.column(2)->sortOrder(), GridColumn::SortOrder::Ascending);

    QTest::mouseClick(headerViewport, Qt::LeftButton, {}, headerPoint(view, 0));
    EXPECT_EQ(view.column(0)->sortOrder(), GridColumn::SortOrder::Ascending);
    EXPECT_EQ(view.column(2)->sortOrder(), GridColumn::SortOrder::None);

    // Receivers see the order from before the click, so alternating directions follow.
    const QList<GridColumn::SortOrder> expected = {
        GridColumn::SortOrder::None, GridColumn::SortOrder::Ascending,
        GridColumn::SortOrder::Descending, GridColumn::SortOrder::None};
    EXPECT_EQ(seenAtClick, expected);
    EXPECT_EQ(view.focusedColumn(), view.column(0)) << "a header click does not focus a column";
    EXPECT_EQ(ds.recNo(), 0) << "nor does it reorder or move the rows";
}

TEST_F(GridTableViewTest, FocusedRowAndColumnFollowTheDataSet) {
    fill(6);
    GridTableView view;
    declare(view);
    view.resize(700, 300);
    showActive(&view);
    QSignalSpy focused(&view, &GridTableView::focusedRecordChanged);
    ds.moveTo(4);
    EXPECT_EQ(view.tableView()->currentIndex().row(), 4);
    EXPECT_EQ(view.focusedRow(), 4);
    ASSERT_GE(focused.count(), 1);
    EXPECT_EQ(focused.last().at(1).toInt(), 4);

    view.setFocus();
    QTest::keyClick(view.tableView(), Qt::Key_Down);
    EXPECT_EQ(ds.recNo(), 5);

    const QRect cell = view.tableView()->visualRect(view.tableView()->model()->index(2, 3));
    QTest::mouseClick(view.tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(view.focusedColumn(), view.column(3));

    QSignalSpy dbl(&view, &GridTableView::cellDoubleClicked);
    QTest::mouseDClick(view.tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(1).toInt(), 2);
    EXPECT_EQ(dbl.at(0).at(2).value<GridColumn*>(), view.column(3));
}

TEST_F(GridTableViewTest, CheckBoxColumnTogglesTheFieldOnAClick) {
    fill(4);
    ds.setCachedUpdates(true);
    GridTableView view;
    view.setDataSource(&source);
    GridColumn* sel = view.addColumn("grdColunSelecionado", "SEL", QString(), 41);
    sel->setCheckBox("1", "0");
    sel->setEditable(true);
    GridColumn* doc = view.addColumn("cxGrid1DBTableView1Column2", "documento", "Documento", 120);
    view.resize(400, 250);
    showActive(&view);
    QTableView* table = view.tableView();

    auto click = [&](int row, int column) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(2, 0);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldByName("sel").asString(), "1");
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_TRUE(ds.updatesPending()) << "the tick went into the cache";
    EXPECT_EQ(table->model()->data(table->model()->index(2, 0), Qt::CheckStateRole).toInt(),
              Qt::Checked);
    click(2, 0);
    EXPECT_EQ(ds.valueAt(2, ds.fieldByName("sel").index()).toString(), "0");

    click(1, 1); // a display column toggles nothing
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.valueAt(1, ds.fieldByName("sel").index()).toString(), "0");

    sel->setEditable(false);
    click(3, 0);
    EXPECT_EQ(ds.valueAt(3, ds.fieldByName("sel").index()).toString(), "0")
        << "a column that is not editable only shows the tick";
    Q_UNUSED(doc);
}

TEST_F(GridTableViewTest, AutoWidthSharesTheViewsWidth) {
    fill(2);
    GridTableView view;
    declare(view);
    view.column(5)->setWidth(200);
    view.setColumnAutoWidth(true);
    view.resize(1200, 300);
    showActive(&view);
    QApplication::processEvents();
    QTableView* table = view.tableView();
    int total = 0;
    for (int i = 0; i < 6; ++i)
        total += table->columnWidth(i);
    EXPECT_EQ(total, table->viewport()->width());
    EXPECT_GT(table->columnWidth(4), table->columnWidth(0)) << "in proportion";
}

TEST_F(GridTableViewTest, BandedViewGroupsItsVisibleColumns) {
    fill(3);
    BandedGridTableView view;
    declare(view);
    const int first = view.addBand("Lançamento");
    const int second = view.addBand("Documento");
    for (int i = 0; i < 3; ++i)
        view.column(i)->setBandIndex(first);
    for (int i = 3; i < 6; ++i)
        view.column(i)->setBandIndex(second);
    view.column(4)->setVisible(false);
    EXPECT_EQ(view.bandColumns(second), (QList<GridColumn*>{view.column(3), view.column(5)}));
    EXPECT_EQ(view.bandCaption(first), "Lançamento");
    EXPECT_TRUE(view.tableView()->isColumnHidden(4));
    EXPECT_EQ(view.columns().size(), 6) << "hidden columns stay columns of the view";
}
