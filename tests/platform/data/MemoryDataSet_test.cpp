#include "platform/data/DataError.h"
#include "platform/data/MemoryDataSet.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace platform::data;

namespace {

TEST(MemoryDataSet, RowsLiveInMemory) {
    MemoryDataSet ds;
    ds.addField("CONECTOR", FieldType::String, 2);
    ds.addField("CAMPO", FieldType::String, 30);
    ds.addField("VALOR1", FieldType::Float);
    EXPECT_THROW(ds.addField("campo", FieldType::String), DataError);
    ds.open();
    EXPECT_THROW(ds.addField("OTHER", FieldType::String), DataError);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), -1);

    QSignalSpy inserted(&ds, &DataSet::rowInserted);
    for (int i = 0; i < 3; ++i) {
        ds.append();
        ds.fieldByName("campo").setValue(QString("C%1").arg(i));
        ds.fieldByName("valor1").setValue(i * 1.5);
        ds.post();
    }
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.moveTo(1);
    ds.edit();
    ds.fieldByName("CAMPO").setValue(QString("changed"));
    ds.next(); // moving on posts a changed record
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    ds.moveTo(1);
    EXPECT_EQ(ds.fieldByName("CAMPO").asString(), "changed");
    EXPECT_EQ(ds.fieldByName("CAMPO").oldValue(), QVariant("changed"));
    ds.remove();
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldByName("CAMPO").asString() + "=" + ds.fieldByName("VALOR1").asString();
    EXPECT_EQ(seen, QStringList({"C0=0", "C2=3"}));

    // An untouched new record is dropped when the cursor moves.
    ds.append();
    ds.first();
    EXPECT_EQ(ds.recordCount(), 2);

    ds.close();
    EXPECT_EQ(ds.fieldCount(), 3);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
}

// Views hear of an open once afterOpen ran, in one reset that carries what it did, and the
// open data set with them; a handler that closes it again leaves the views told it is closed.
TEST(MemoryDataSet, ViewsAreToldOfTheOpenAfterTheAfterOpenHandler) {
    MemoryDataSet ds;
    ds.addField("CAMPO", FieldType::String, 30);
    QStringList order;
    QObject::connect(&ds, &DataSet::opened, [&] { order << "opened"; });
    QObject::connect(&ds, &DataSet::dataReset, [&] {
        order << QString("reset %1").arg(ds.active() ? ds.fetchedCount() : -1);
    });
    QObject::connect(&ds, &DataSet::rowInserted, [&] { order << "inserted"; });
    QObject::connect(&ds, &DataSet::stateChanged, [&] { order << "state"; });
    ds.afterOpen = [&](DataSet& d) {
        order << QString("afterOpen %1").arg(d.active());
        d.append();
        d.fieldByName("CAMPO").setValue("novo");
        d.post();
    };
    ds.afterScroll = [&](DataSet&) { order << "afterScroll"; };
    ds.open();
    // (the append in the handler scrolls on its own; the views hear nothing of it)
    EXPECT_EQ(order.join(", ").toStdString(),
              "afterOpen 1, afterScroll, state, opened, reset 1, afterScroll");
    EXPECT_FALSE(ds.controlsDisabled());

    ds.close();
    order.clear();
    ds.afterOpen = [&](DataSet& d) { d.close(); };
    ds.afterScroll = nullptr;
    ds.open();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(order.join(", ").toStdString(), "state, reset -1");

    // Controls disabled by the caller stay quiet until it enables them again.
    ds.afterOpen = nullptr;
    order.clear();
    ds.disableControls();
    ds.open();
    EXPECT_TRUE(order.isEmpty());
    ds.enableControls();
    EXPECT_EQ(order.join(", ").toStdString(), "state, reset 0");
}

TEST(MemoryDataSet, CachedRowsAndEditOfAnEmptySet) {
    MemoryDataSet ds;
    ds.addField("N", FieldType::Integer);
    ds.setCachedUpdates(true);
    ds.open();
    ds.edit(); // nothing to edit: a new record
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    ds.field(0).setValue(QString("12"));
    ds.post();
    EXPECT_TRUE(ds.updatesPending());
    EXPECT_EQ(ds.field(0).asInteger(), 12);
    ds.applyUpdates();
    ds.commitUpdates();
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_THROW(ds.field(5), DataError);
}

} // namespace
