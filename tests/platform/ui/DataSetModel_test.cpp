#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/DataSetModel.h"

#include <QDate>
#include <QSignalSpy>

using namespace platform::data;
using namespace platform::ui;
using testsupport::addRow;

namespace {

class DataSetModelTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        ds.addField("codigo", FieldType::Integer);
        ds.addField("nome", FieldType::String, 40);
        ds.addField("valor", FieldType::Float).setDisplayFormat(",0.00");
        ds.addField("data", FieldType::Date);
        ds.addField("oculto", FieldType::String, 10);
        ds.open();
        ds.field(4).setVisible(false);
        ds.field(0).setDisplayLabel("Código");
        addRow(ds, {1, "Ana", 1234.5, QDate(2026, 1, 31), "x"});
        addRow(ds, {2, "Bruno", QVariant(), QVariant(), "y"});
        addRow(ds, {3, "Carla", -0.5, QDate(2025, 12, 1), "z"});
        source.setDataSet(&ds);
        model.setDataSource(&source);
    }

    QString text(int row, int column) const {
        return model.data(model.index(row, column)).toString();
    }
    int alignment(int row, int column) const {
        return model.data(model.index(row, column), Qt::TextAlignmentRole).toInt();
    }

    MemoryDataSet ds;
    DataSource source;
    DataSetModel model;
};

} // namespace

TEST_F(DataSetModelTest, ShowsVisibleFieldsWithTheirDisplayText) {
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4); // the hidden field has no column
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "data");
    EXPECT_EQ(text(0, 2), "1.234,50");
    EXPECT_EQ(text(2, 2), "-0,50");
    EXPECT_EQ(text(0, 3), "31/01/2026");
    EXPECT_EQ(text(1, 2), "") << "null shows as nothing";
    EXPECT_EQ(text(1, 3), "");
    EXPECT_EQ(text(2, 1), "Carla");
    EXPECT_EQ(alignment(0, 0) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(alignment(0, 2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(alignment(0, 1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(alignment(0, 3) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(DataSetModelTest, DeclaredColumnsChooseOrderTitlesAndAlignment) {
    DataSetModel::Column value;
    value.fieldName = "VALOR"; // field names match without regard to case
    value.title = "Valor";
    value.titleAlignment = Qt::AlignCenter;
    DataSetModel::Column hidden;
    hidden.fieldName = "oculto";
    DataSetModel::Column unbound;
    unbound.fieldName = "nao_existe";
    unbound.title = "Nada";
    model.setColumns({value, hidden, unbound});
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter));
    EXPECT_EQ(text(0, 0), "1.234,50");
    EXPECT_EQ(text(1, 1), "y") << "a declared column shows a field hidden from the defaults";
    EXPECT_EQ(text(0, 2), "");
    EXPECT_EQ(model.field(2), nullptr);
    EXPECT_EQ(model.fieldName(0), "valor");
}

TEST_F(DataSetModelTest, FollowsRowChangesWithoutResetting) {
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    ds.append();
    EXPECT_EQ(model.rowCount(), 4) << "the new record is a row while it is being inserted";
    ds.field(1).setValue("Davi");
    EXPECT_EQ(text(3, 1), "Davi") << "the edit buffer shows before posting";
    ds.post();
    EXPECT_EQ(text(3, 1), "Davi");

    ds.moveTo(0);
    ds.edit();
    ds.field(2).setValue(10.0);
    ds.cancel();
    EXPECT_EQ(text(0, 2), "1.234,50") << "a cancelled edit shows the old value again";

    ds.append();
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 4);

    ds.moveTo(1);
    ds.remove();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(1, 1), "Carla");

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_GE(changed.count(), 3);

    ds.close();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DataSetModelTest, PublishesTheCursorAndFollowsASourceSwitch) {
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);
    ds.moveTo(0);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.takeFirst().at(0).toInt(), 0);

    MemoryDataSet other;
    other.addField("x", FieldType::String, 5);
    other.open();
    addRow(other, {"a"});
    source.setDataSet(&other);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(text(0, 0), "a");

    // Rows that come while the source is switched off show when it is switched on again.
    source.setEnabled(false);
    addRow(other, {"b"});
    source.setEnabled(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(text(1, 0), "b");
}

TEST_F(DataSetModelTest, CheckBoxColumnReadsAndWritesItsValues) {
    DataSetModel::Column tick;
    tick.fieldName = "oculto";
    tick.checkBox = true;
    tick.checkedValue = "y";
    tick.uncheckedValue = "n";
    tick.editable = true;
    model.setColumns({tick});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(text(1, 0), "") << "a check-box cell has no text";

    EXPECT_TRUE(model.setData(model.index(2, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), DataSet::State::Browse) << "the tick is posted at once";
    EXPECT_EQ(ds.field(4).asString(), "y");

    source.setAutoEdit(false);
    EXPECT_EQ(ds.field(4).asString(), "y");
    model.setData(model.index(2, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    EXPECT_EQ(ds.valueAt(2, 4).toString(), "y") << "without autoEdit the grid does not edit";
}
