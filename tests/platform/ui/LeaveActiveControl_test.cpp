#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/Abort.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/Form.h"
#include "platform/ui/LeaveActiveControl.h"

#include <QRadioButton>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;

namespace {

// One record and a control of each kind on it, as a record editor has them.
class LeaveActiveControlTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        record.addField("Texto", FieldType::String, 20);
        record.addField("Data", FieldType::Date);
        record.addField("Origem", FieldType::Integer);
        record.addField("Estorno", FieldType::String, 1);
        record.addField("Tipo", FieldType::String, 1);
        record.open();
        testsupport::addRow(record, {"NF 10", QDate(2026, 3, 5), 1, "0", "D"});
        source.setDataSet(&record);
        origins.addField("ORIGEM", FieldType::Integer);
        origins.addField("DESCRICAO", FieldType::String, 20);
        origins.open();
        testsupport::addRow(origins, {0, "Nenhum"});
        testsupport::addRow(origins, {1, "Diário Banco"});
        originSource.setDataSet(&origins);

        auto* column = new QVBoxLayout(&form);
        edit = new DBEdit(&form);
        memo = new DBMemo(&form);
        date = new DBDateEdit(&form);
        lookup = new DBLookupComboBox(&form);
        lookup->setListSource(&originSource);
        lookup->setKeyField("ORIGEM");
        lookup->setListField("DESCRICAO");
        check = new DBCheckBox("Estorno", &form);
        check->setValueChecked("1");
        check->setValueUnchecked("0");
        radio = new DBRadioGroup(&form);
        radio->setItems({"Débito", "Crédito"});
        radio->setValues({"D", "C"});
        QWidget* const bound[] = {edit, memo, date, lookup, check, radio};
        for (QWidget* w : bound)
            column->addWidget(w);
        edit->setDataSource(&source);
        edit->setDataField("Texto");
        memo->setDataSource(&source);
        memo->setDataField("Texto");
        date->setDataSource(&source);
        date->setDataField("Data");
        lookup->setDataSource(&source);
        lookup->setDataField("Origem");
        check->setDataSource(&source);
        check->setDataField("Estorno");
        radio->setDataSource(&source);
        radio->setDataField("Tipo");
        showActive(&form);
    }

    MemoryDataSet record;
    DataSource source;
    MemoryDataSet origins;
    DataSource originSource;
    Form form;
    DBEdit* edit = nullptr;
    DBMemo* memo = nullptr;
    DBDateEdit* date = nullptr;
    DBLookupComboBox* lookup = nullptr;
    DBCheckBox* check = nullptr;
    DBRadioGroup* radio = nullptr;
};

TEST_F(LeaveActiveControlTest, ExitHandlerRunsOnceAndItsRefusalReachesTheCaller) {
    struct Case {
        const char* name;
        QWidget* focus;
        FocusHandlers* handlers;
    };
    const Case cases[] = {
        {"edit", edit, edit},        {"memo", memo, memo},
        {"date", date, date},        {"lookup", lookup, lookup},
        {"check box", check, check}, {"radio group", radio->button(1), radio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int exits = 0;
        bool refuse = false;
        c.handlers->onExit = [&] {
            ++exits;
            if (refuse)
                silentAbort();
        };
        c.focus->setFocus();
        ASSERT_EQ(form.activeControl(), c.focus);
        leaveActiveControl(form);
        EXPECT_EQ(exits, 1) << "once, not again from the focus change";
        EXPECT_EQ(form.activeControl(), c.focus) << "the caret goes back";
        EXPECT_TRUE(bool(c.handlers->onExit)) << "the handler is attached again";

        refuse = true;
        EXPECT_THROW(leaveActiveControl(form), Abort);
        EXPECT_EQ(exits, 2);
        EXPECT_EQ(form.activeControl(), c.focus);
        EXPECT_TRUE(bool(c.handlers->onExit));

        // Leaving by the user runs the attached handler again, through dispatch.
        c.handlers->onExit = [&] { ++exits; };
        form.setActiveControl(nullptr);
        EXPECT_EQ(exits, 3);
    }
}

TEST_F(LeaveActiveControlTest, TypedTextIsWrittenFirstAndARefusedValueStopsTheCaller) {
    QString seenByExit;
    edit->onExit = [&] { seenByExit = record.fieldByName("Texto").asString(); };
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "NF 12");
    leaveActiveControl(form);
    EXPECT_EQ(seenByExit, "NF 12");

    // A field that refuses the value: the caller stops, the exit handler does not run, and
    // the typed text stays in the edit for the user to correct.
    seenByExit.clear();
    edit->end(false);
    QTest::keyClicks(edit, "3");
    record.fieldByName("Texto").setReadOnly(true);
    EXPECT_ANY_THROW(leaveActiveControl(form));
    EXPECT_TRUE(seenByExit.isEmpty());
    EXPECT_EQ(form.activeControl(), edit);
    EXPECT_EQ(edit->text(), "NF 123");
    EXPECT_TRUE(boxTexts().isEmpty()) << "the caller reports it, not the control";
}

// A number refused when its edit was left takes the focus back only once the event loop runs;
// a save asked for before that is refused with it instead of going on with the field's earlier
// value while the edit shows the typed text.
TEST_F(LeaveActiveControlTest, AValueRefusedOnLeavingStopsTheCallerUntilItIsCorrected) {
    auto* number = new DBEdit(&form);
    form.layout()->addWidget(number);
    number->setDataSource(&source);
    number->setDataField("Origem");
    number->show();
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "abc");
    edit->setFocus();
    ASSERT_EQ(boxTexts().size(), 1) << "reported on leaving";
    ASSERT_EQ(form.activeControl(), edit);
    EXPECT_THROW(leaveActiveControl(form), DataError);
    EXPECT_EQ(record.fieldByName("Origem").asInteger(), 1);
    EXPECT_EQ(number->text(), "abc");
    QApplication::processEvents();
    EXPECT_EQ(form.activeControl(), number) << "the focus is back on the refused value";

    number->selectAll();
    QTest::keyClicks(number, "5");
    leaveActiveControl(form);
    EXPECT_EQ(record.fieldByName("Origem").asInteger(), 5);
}

} // namespace
