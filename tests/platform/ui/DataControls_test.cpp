/*
 * Checks the single-field data-aware controls: edit, text, lookup combo box, date edit, check box,
 * radio group and memo. Each is bound through a DataSource to a field of an item record. The
 * fixture opens two items, the first with every field filled and the second with most fields null,
 * and a list of four origins keyed 0 to 3 for the lookup. ItemForm lays out one control per field
 * plus an unbound QLineEdit, other, which the tests focus to make a control leave and write.
 * Across the controls, typing starts Edit, leaving or Enter writes, a refused value is reported
 * and keeps the focus, and a disabled source clears every control.
 */
#include "tests/platform/ui/UiFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/Form.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace platform::data;
using namespace platform::ui;
using testsupport::addRow;

namespace {

// An item record and its editor's controls, in the manner of the record editors.
class ItemForm : public Form {
public:
    // Builds every control first and binds them all at the end. The radio group's item and value
    // lists run in parallel: button i shows items[i] and stores values[i].
    explicit ItemForm(DataSource* items, DataSource* origins, QWidget* parent = nullptr)
        : Form(parent) {
        setWindowTitle("Lançamento Itens");
        auto* form = new QFormLayout(this);
        tipo = new DBRadioGroup(this);
        tipo->setObjectName("rgTipo");
        tipo->setTitle("Tipo");
        tipo->setItems({"Débito", "Crédito", "Dedução", "Declaratório"});
        tipo->setValues({"D", "C", "E", "T"});
        tipo->setColumns(4);
        conta = new DBEdit(this);
        conta->setObjectName("DBEdit3");
        descricao = new DBText(this);
        descricao->setObjectName("DBText3");
        origem = new DBLookupComboBox(this);
        origem->setObjectName("cxDBLookupComboBox1");
        complemento = new DBEdit(this);
        complemento->setObjectName("DBEdit8");
        valor = new DBEdit(this);
        valor->setObjectName("DBEdit5");
        valor->setAlignment(Qt::AlignRight);
        dataCambio = new DBDateEdit(this);
        dataCambio->setObjectName("TervokDBDateTimeEdit1");
        estorno = new DBCheckBox("Estorno", this);
        estorno->setObjectName("DBCheckBox1");
        // The check box stores "1" when checked and "0" when not, written into an integer field.
        estorno->setValueChecked("1");
        estorno->setValueUnchecked("0");
        obs = new DBMemo(this);
        obs->setObjectName("DBMemo1");
        obs->setFixedHeight(60);
        other = new QLineEdit(this);
        form->addRow(tipo);
        form->addRow("Conta", conta);
        form->addRow("", descricao);
        form->addRow("Origem Analítica", origem);
        form->addRow("Complemento", complemento);
        form->addRow("Valor", valor);
        form->addRow("Data Câmbio", dataCambio);
        form->addRow("", estorno);
        form->addRow("Observação", obs);
        form->addRow("Outro", other);
        for (auto* c : std::initializer_list<QWidget*>{conta, complemento, valor, dataCambio})
            c->setMinimumWidth(120);
        bind(items, origins);
    }

    // The lookup shows DESCRICAO from the origins list and writes the matching ORIGEM key into the
    // item's "Origem Analítica" field. The other controls each bind one field by its exact name,
    // spaces and accents included.
    void bind(DataSource* items, DataSource* origins) {
        tipo->setDataSource(items);
        tipo->setDataField("Tipo");
        conta->setDataSource(items);
        conta->setDataField("Conta");
        descricao->setDataSource(items);
        descricao->setDataField("Descrição Conta");
        origem->setListSource(origins);
        origem->setKeyField("ORIGEM");
        origem->setListField("DESCRICAO");
        origem->setDataSource(items);
        origem->setDataField("Origem Analítica");
        complemento->setDataSource(items);
        complemento->setDataField("Complemento");
        valor->setDataSource(items);
        valor->setDataField("Valor");
        dataCambio->setDataSource(items);
        dataCambio->setDataField("Data Câmbio");
        estorno->setDataSource(items);
        estorno->setDataField("Estorno");
        obs->setDataSource(items);
        obs->setDataField("Obs");
    }

    DBRadioGroup* tipo;
    DBEdit* conta;
    DBText* descricao;
    DBLookupComboBox* origem;
    DBEdit* complemento;
    DBEdit* valor;
    DBDateEdit* dataCambio;
    DBCheckBox* estorno;
    DBMemo* obs;
    QLineEdit* other;
};

class DataControlsTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        items.addField("Tipo", FieldType::String, 1);
        items.addField("Conta", FieldType::Integer);
        items.addField("Descrição Conta", FieldType::String, 60);
        items.addField("Origem Analítica", FieldType::Integer);
        // Size 10, which the edit takes as its maximum length.
        items.addField("Complemento", FieldType::String, 10);
        items.addField("Valor", FieldType::Float).setDisplayFormat(",0.00");
        items.addField("Data Câmbio", FieldType::Date);
        items.addField("Estorno", FieldType::Integer);
        items.addField("Obs", FieldType::Memo);
        items.open();
        // The first item sets origin 1 and has the check box value 1, so the lookup starts on list
        // row 1 and the check box starts checked.
        addRow(items, {"D", 1101, "Caixa geral", 1, "NF 10", 1234.5, QDate(2026, 3, 5), 1,
                       "primeira linha"});
        // The second item leaves origin, complemento, valor, date and obs null, for the tests of
        // empty controls.
        addRow(items, {"C", 2101, "Fornecedores", QVariant(), QVariant(), QVariant(), QVariant(),
                       0, QVariant()});
        items.first();
        itemSource.setDataSet(&items);

        origins.addField("ORIGEM", FieldType::Integer);
        origins.addField("DESCRICAO", FieldType::String, 40);
        origins.open();
        const QStringList names = {"Nenhum", "D.A.B. - Diário Banco", "D.A.C. - Diário Cliente",
                                   "D.A.F. - Diário Fornecedor"};
        // Each origin's key equals its row number, so key k sits on list row k.
        for (int i = 0; i < names.size(); ++i)
            addRow(origins, {i, names.at(i)});
        origins.first();
        originSource.setDataSet(&origins);
    }

    // Converts from UTF-8 so that field names with accents in the source match the names given to
    // addField.
    Field& item(const char* name) { return items.fieldByName(QString::fromUtf8(name)); }

    MemoryDataSet items;
    DataSource itemSource;
    MemoryDataSet origins;
    DataSource originSource;
};

} // namespace

TEST_F(DataControlsTest, EditTypingStartsEditAndLeavingWritesTheText) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    QStringList exits;
    // Logs the field's value at the moment each exit runs.
    form.complemento->onExit = [&] { exits << item("Complemento").asString(); };
    EXPECT_EQ(form.complemento->text(), "NF 10");
    EXPECT_EQ(form.complemento->maxLength(), 10) << "the field's size";

    form.complemento->setFocus();
    // Selecting all first makes the typed text replace "NF 10".
    form.complemento->selectAll();
    QTest::keyClicks(form.complemento, "NF 11");
    EXPECT_EQ(items.state(), DataSet::State::Edit) << "typing puts the record into Edit";
    EXPECT_EQ(item("Complemento").asString(), "NF 10") << "nothing written while typing";

    form.other->setFocus();
    EXPECT_EQ(item("Complemento").asString(), "NF 11");
    EXPECT_EQ(exits, QStringList{"NF 11"}) << "the exit handler runs after the write";

    // Emptied text writes null; setting the active control to none hands the text on.
    form.complemento->setFocus();
    form.complemento->selectAll();
    QTest::keyClick(form.complemento, Qt::Key_Delete);
    // Setting the active control to none ends the edit just as a focus move does: the emptied text
    // is written as null and onExit runs a second time.
    form.setActiveControl(nullptr);
    EXPECT_TRUE(item("Complemento").isNull());
    EXPECT_EQ(exits.size(), 2);
}

TEST_F(DataControlsTest, EditShowsDisplayTextAndEditsThePlainNumber) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    // While unfocused the edit shows the display format. On focus it switches to the plain number
    // for editing.
    EXPECT_EQ(form.valor->text(), "1.234,50");
    form.valor->setFocus();
    EXPECT_EQ(form.valor->text(), "1234,5");
    form.valor->selectAll();
    QTest::keyClicks(form.valor, "2500,75");
    QTest::keyClick(form.valor, Qt::Key_Return); // Enter hands the text on as well
    EXPECT_DOUBLE_EQ(item("Valor").asFloat(), 2500.75);
    form.other->setFocus();
    EXPECT_EQ(form.valor->text(), "2.500,75");

    // Another record shows at once, and the control follows it.
    items.post();
    items.next();
    // The second item's valor is null, so the edit shows nothing.
    EXPECT_EQ(form.valor->text(), "");
    EXPECT_EQ(form.conta->text(), "2101");
    EXPECT_EQ(form.descricao->text(), "Fornecedores");
}

TEST_F(DataControlsTest, EditRefusedValueIsReportedAndKeepsTheFocus) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    bool exitRan = false;
    form.valor->onExit = [&] { exitRan = true; };
    form.valor->setFocus();
    form.valor->selectAll();
    // The focus is taken away, then the pending events run so that the refusal and the focus's
    // return can take place.
    QTest::keyClicks(form.valor, "abc");
    form.other->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts().at(0), "'abc' não é um número válido para o campo 'Valor'.");
    EXPECT_FALSE(exitRan);
    EXPECT_EQ(QApplication::focusWidget(), form.valor);
    // The refused text changes nothing: onExit does not run, the focus returns to valor and the
    // field keeps the first item's value.
    EXPECT_DOUBLE_EQ(item("Valor").asFloat(), 1234.5);
}

// One line of text, whatever brings it in: a key event carrying several characters (as an input
// method sends them) with a NUL among them, a paste with tabs and line breaks. A NUL goes where
// it stands; tabs and line breaks between pieces of text become one space and go at the ends,
// so pasted cells stay apart; the field gets what the edit shows.
TEST_F(DataControlsTest, EditKeepsOneLineOfTextWhateverBringsItIn) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    form.complemento->setFocus();
    form.complemento->selectAll();
    // A single key event whose text holds A, a NUL and B; the edit shows only the letters.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
    QApplication::sendEvent(form.complemento, &typed);
    EXPECT_EQ(form.complemento->text(), "AB");
    // Traced from "AB" with the cursor at its end: a tab before C and the CR LF before D each
    // become one space, giving "AB C D" with the cursor at 6. A trailing CR LF is dropped, giving
    // "AB C". A paste of only a line break adds nothing, leaving "AB" at 2.
    const struct {
        const char* pasted;
        const char* shown;
        int cursor;
    } pastes[] = {
        {"\tC\r\nD", "AB C D", 6},
        {"\tC\r\n", "AB C", 4},
        {"\r\n", "AB", 2},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.pasted);
        // Every paste starts again from "AB" with the cursor at the end.
        form.complemento->setText(QStringLiteral("AB"));
        form.complemento->end(false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(p.pasted));
        QTest::keyClick(form.complemento, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form.complemento->text(), QString::fromUtf8(p.shown));
        EXPECT_EQ(form.complemento->cursorPosition(), p.cursor);
    }
    form.other->setFocus();
    // The last paste leaves "AB" on show, and that is what leaving writes.
    EXPECT_EQ(item("Complemento").asString(), "AB");
}

// Numbers pasted from two cells or lines stay two pieces, which a number field refuses, instead
// of running together into another number; a copied cell's own line break goes.
TEST_F(DataControlsTest, PastedLinesNeverRunTogetherIntoOneNumber) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    // A line break or tab inside the number becomes a space, so "12 34" is refused and the field
    // keeps 1234.5. A trailing CR LF goes, so "12" is taken and stored.
    const struct {
        const char* pasted;
        const char* refusal; // empty: taken
        double stored;
    } pastes[] = {
        {"12\n34", "'12 34' não é um número válido para o campo 'Valor'.", 1234.5},
        {"12\t34", "'12 34' não é um número válido para o campo 'Valor'.", 1234.5},
        {"12\r\n", "", 12},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.pasted);
        // Only message boxes added during this paste are compared.
        const qsizetype before = boxTexts().size();
        // Discards any edit from the earlier paste, so each case starts from the stored 1234.5.
        items.cancel();
        form.valor->setFocus();
        form.valor->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(p.pasted));
        QTest::keyClick(form.valor, Qt::Key_V, Qt::ControlModifier);
        form.other->setFocus();
        QApplication::processEvents();
        const QStringList shown = boxTexts().mid(before);
        if (*p.refusal == 0) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.at(0), QString::fromUtf8(p.refusal));
        }
        EXPECT_DOUBLE_EQ(item("Valor").asFloat(), p.stored);
    }
}

TEST_F(DataControlsTest, WithoutAutoEditTypingIsRefused) {
    // Auto-edit is turned off before the form binds, so typing and clicks cannot start editing the
    // record.
    itemSource.setAutoEdit(false);
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    form.complemento->setFocus();
    QTest::keyClicks(form.complemento, "X");
    EXPECT_EQ(form.complemento->text(), "NF 10");
    EXPECT_EQ(items.state(), DataSet::State::Browse);
    // The first item holds 1, so the box is checked and the click is undone.
    form.estorno->click();
    EXPECT_TRUE(form.estorno->isChecked()) << "the box keeps what the record holds";

    items.edit(); // once the record is being edited, the controls write into it
    form.complemento->end(false);
    QTest::keyClicks(form.complemento, "X");
    form.other->setFocus();
    EXPECT_EQ(item("Complemento").asString(), "NF 10X");
}

TEST_F(DataControlsTest, CheckBoxShowsAndWritesItsValues) {
    struct Case {
        QVariant stored;
        bool checked;
    };
    // Only the checked value 1 checks the box. 0, null and a value matching neither 1 nor 0, such
    // as 7, all show it unchecked.
    const Case cases[] = {{1, true}, {0, false}, {QVariant(), false}, {7, false}};
    ItemForm form(&itemSource, &originSource);
    for (const Case& c : cases) {
        items.edit();
        item("Estorno").setValue(c.stored);
        EXPECT_EQ(form.estorno->isChecked(), c.checked) << c.stored.toString().toStdString();
        // Cancelling after each case brings back the stored 1, so the box is checked before the
        // click below.
        items.cancel();
    }
    int clicks = 0;
    form.estorno->onClick = [&] {
        ++clicks;
        EXPECT_EQ(item("Estorno").asInteger(), 0) << "the value is written before the handler";
    };
    ASSERT_TRUE(form.estorno->isChecked());
    // Unchecking writes 0 and puts the record into Edit; onClick then sees the 0 already written.
    form.estorno->click();
    EXPECT_FALSE(form.estorno->isChecked());
    EXPECT_EQ(items.state(), DataSet::State::Edit);
    EXPECT_EQ(item("Estorno").asInteger(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DataControlsTest, RadioGroupShowsAndWritesItemValues) {
    ItemForm form(&itemSource, &originSource);
    EXPECT_EQ(form.tipo->itemIndex(), 0);
    items.next();
    EXPECT_EQ(form.tipo->itemIndex(), 1);
    EXPECT_EQ(form.tipo->value(), "C");

    QString seen;
    form.tipo->onClick = [&] { seen = item("Tipo").asString(); };
    // Button 3's value in the parallel list is T, written into the field before onClick reads it.
    form.tipo->button(3)->click();
    EXPECT_EQ(item("Tipo").asString(), "T");
    EXPECT_EQ(seen, "T");
    EXPECT_EQ(items.state(), DataSet::State::Edit);

    item("Tipo").setValue("X"); // a value of no item selects none
    EXPECT_EQ(form.tipo->itemIndex(), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(form.tipo->button(i)->isChecked());
}

TEST_F(DataControlsTest, LookupWritesTheChosenKeyAndMovesTheList) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    ASSERT_EQ(form.origem->count(), 4);
    // The first item's origin is key 1, which sits on list row 1.
    EXPECT_EQ(form.origem->itemIndex(), 1) << "the row whose key the field holds";
    EXPECT_EQ(form.origem->currentText(), "D.A.B. - Diário Banco");
    EXPECT_EQ(form.origem->listText(3), "D.A.F. - Diário Fornecedor");

    QList<QVariant> changes;
    form.origem->onChange = [&] { changes << item("Origem Analítica").value(); };
    int closeUps = 0;
    int listRowAtCloseUp = -1;
    form.origem->onCloseUp = [&] {
        ++closeUps;
        listRowAtCloseUp = origins.recNo();
    };
    form.origem->setFocus();
    form.origem->showPopup();
    QAbstractItemView* list = form.origem->view();
    // Down in the open list moves from row 1 to row 2, and Return chooses it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form.origem->itemIndex(), 2);
    EXPECT_EQ(item("Origem Analítica").asInteger(), 2);
    EXPECT_EQ(items.state(), DataSet::State::Edit);
    // Choosing writes key 2, puts the item into Edit and moves the origins data set to row 2.
    // onChange runs once, with the field's integer value.
    EXPECT_EQ(origins.recNo(), 2);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(listRowAtCloseUp, 2) << "the choice is made before the drop-down closes";
    EXPECT_EQ(changes, QList<QVariant>{qint64(2)});

    form.origem->setItemIndex(0);
    EXPECT_EQ(item("Origem Analítica").asInteger(), 0);

    items.cancel();
    // The second item's origin is null, so nothing is chosen and keyValue is null.
    items.next(); // null key: nothing chosen
    EXPECT_EQ(form.origem->itemIndex(), -1);
    EXPECT_TRUE(form.origem->keyValue().isNull());
}

TEST_F(DataControlsTest, UnboundLookupFollowsTheListsCurrentRow) {
    DBLookupComboBox combo;
    combo.setListSource(&originSource);
    combo.setKeyField("ORIGEM");
    combo.setListField("DESCRICAO");
    // Unbound, the combo shows whichever row the list data set is on, here row 0.
    EXPECT_EQ(combo.itemIndex(), 0);
    origins.moveTo(3);
    EXPECT_EQ(combo.itemIndex(), 3);
    combo.setItemIndex(1);
    EXPECT_EQ(origins.recNo(), 1) << "choosing moves the list";
    EXPECT_EQ(combo.keyValue().toInt(), 1);
    addRow(origins, {4, "A.C. - Diário Adiantamento Cliente"});
    EXPECT_EQ(combo.count(), 5) << "new list rows show";
}

TEST_F(DataControlsTest, UnboundLookupChoosesARowByKey) {
    DBLookupComboBox combo;
    combo.setListSource(&originSource);
    combo.setKeyField("ORIGEM");
    combo.setListField("DESCRICAO");
    int changes = 0;
    combo.onChange = [&] { ++changes; };
    combo.setKeyValue(3);
    EXPECT_EQ(combo.itemIndex(), 3);
    EXPECT_EQ(origins.recNo(), 3) << "the list moves to the chosen row";
    EXPECT_EQ(combo.currentText(), "D.A.F. - Diário Fornecedor");
    EXPECT_EQ(changes, 1);
    // 3.0 compares equal to key 3, so the choice and the change count both stay.
    combo.setKeyValue(3.0); // a key read as a floating-point number is the same key
    EXPECT_EQ(combo.itemIndex(), 3);
    EXPECT_EQ(changes, 1) << "no change, no handler";
    combo.setKeyValue(0);
    EXPECT_EQ(combo.keyValue().toInt(), 0);
    EXPECT_EQ(origins.recNo(), 0);
    // An unknown key and a null key both clear the choice without moving the list off row 2.
    for (const QVariant& unknown : {QVariant(99), QVariant()}) {
        combo.setKeyValue(2);
        combo.setKeyValue(unknown);
        EXPECT_EQ(combo.itemIndex(), -1);
        EXPECT_TRUE(combo.keyValue().isNull());
        EXPECT_EQ(origins.recNo(), 2) << "the list stays where it was";
    }
}

TEST_F(DataControlsTest, DateEditHoldsNullAndWritesDates) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    // The edit shows the date in day/month/year order.
    EXPECT_EQ(form.dataCambio->date(), QDate(2026, 3, 5));
    EXPECT_EQ(form.dataCambio->text(), "05/03/2026");
    items.next();
    EXPECT_TRUE(form.dataCambio->isNull());
    // Trimmed, since an empty date edit may still show its separators.
    EXPECT_EQ(form.dataCambio->text().trimmed(), "");

    // Typing into the empty edit gives a date, written when the edit is left.
    form.dataCambio->setFocus();
    // The eight digits fill day, month and year in that order.
    QTest::keyClicks(form.dataCambio, "10042026");
    EXPECT_EQ(form.dataCambio->date(), QDate(2026, 4, 10));
    EXPECT_EQ(items.state(), DataSet::State::Edit);
    form.other->setFocus();
    EXPECT_EQ(item("Data Câmbio").value().toDate(), QDate(2026, 4, 10));

    // Delete over the whole date empties it, and null is written.
    form.dataCambio->setFocus();
    // Delete over the whole selection makes the edit null, and ending the edit writes null into
    // the field.
    form.dataCambio->selectAll();
    QTest::keyClick(form.dataCambio, Qt::Key_Delete);
    EXPECT_TRUE(form.dataCambio->isNull());
    form.setActiveControl(nullptr);
    EXPECT_TRUE(item("Data Câmbio").isNull());

    // An unbound date edit starts empty and accepts a date set by code.
    DBDateEdit plain;
    EXPECT_TRUE(plain.isNull());
    plain.setDate(QDate(2026, 12, 31));
    EXPECT_EQ(plain.text(), "31/12/2026");
}

TEST_F(DataControlsTest, MemoKeepsEnterAndWritesItsLines) {
    ItemForm form(&itemSource, &originSource);
    // With the form turning Enter into a focus move, the memo still keeps Enter as a line break.
    form.setKeyPreview(true);
    form.setEnterMovesFocus(true);
    showActive(&form);
    EXPECT_EQ(form.obs->toPlainText(), "primeira linha");
    form.obs->setFocus();
    form.obs->moveCursor(QTextCursor::End);
    QTest::keyClick(form.obs, Qt::Key_Return);
    QTest::keyClicks(form.obs, "segunda");
    EXPECT_EQ(QApplication::focusWidget(), form.obs);
    form.other->setFocus();
    EXPECT_EQ(item("Obs").asString(), "primeira linha\nsegunda");
}

// A source switched off clears its controls at once; switched on, they show the record again.
TEST_F(DataControlsTest, SourceSwitchedOffClearsTheControlsAtOnce) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    ASSERT_EQ(form.complemento->text(), "NF 10");
    // Disabling the source clears every control at once, and typing then starts no edit.
    itemSource.setEnabled(false);
    EXPECT_EQ(form.complemento->text(), "");
    EXPECT_EQ(form.valor->text(), "");
    EXPECT_EQ(form.descricao->text(), "");
    EXPECT_EQ(form.obs->toPlainText(), "");
    EXPECT_TRUE(form.dataCambio->isNull());
    form.complemento->setFocus();
    QTest::keyClicks(form.complemento, "X");
    EXPECT_EQ(items.state(), DataSet::State::Browse) << "nothing to type into";

    // Enabling it again refills the controls from the current record.
    itemSource.setEnabled(true);
    EXPECT_EQ(form.complemento->text(), "NF 10");
    EXPECT_EQ(form.obs->toPlainText(), "primeira linha");
    EXPECT_EQ(form.dataCambio->date(), QDate(2026, 3, 5));
}

// Every editing control runs onEnter on entering, and on leaving writes its value before
// onExit runs; a value the field refuses keeps the focus and skips onExit.
TEST_F(DataControlsTest, EnterAndExitHandlersWrapTheWrite) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    QStringList log;
    form.complemento->onEnter = [&] { log << "enter edit"; };
    form.complemento->onExit = [&] { log << "exit edit " + item("Complemento").asString(); };
    form.obs->onEnter = [&] { log << "enter memo"; };
    form.obs->onExit = [&] { log << "exit memo " + item("Obs").asString(); };
    form.dataCambio->onEnter = [&] { log << "enter date"; };
    form.dataCambio->onExit = [&] {
        log << "exit date " + item("Data Câmbio").value().toDate().toString("dd/MM/yyyy");
    };

    // Each focus move in turn enters one control and leaves the one before, so the log pairs enter
    // and exit in order, each exit seeing the value already written.
    form.complemento->setFocus();
    form.complemento->selectAll();
    QTest::keyClicks(form.complemento, "NF 12");
    form.obs->setFocus();
    form.obs->selectAll();
    QTest::keyClicks(form.obs, "nova");
    form.dataCambio->setFocus();
    form.dataCambio->setDate(QDate(2026, 5, 1));
    form.other->setFocus();
    EXPECT_EQ(log, (QStringList{"enter edit", "exit edit NF 12", "enter memo", "exit memo nova",
                                "enter date", "exit date 01/05/2026"}));

    // The memo's text is refused by a field made read-only meanwhile: the focus stays.
    log.clear();
    form.obs->setFocus();
    QTest::keyClicks(form.obs, "!");
    // The field turns read-only after the memo was typed into. Leaving is refused, so onExit does
    // not run, the focus stays on the memo and one message is shown.
    item("Obs").setReadOnly(true);
    form.other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(log.filter("exit").size()) << log.join(", ").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), form.obs);
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(DataControlsTest, EditKeyDownHandlerSeesKeysFirstAndMaySwallowThem) {
    ItemForm form(&itemSource, &originSource);
    showActive(&form);
    QStringList keys;
    int lookups = 0;
    // The handler sees each key before the edit does. F3 is counted and swallowed, and X throws.
    form.conta->onKeyDown = [&](QKeyEvent* event, bool& handled) {
        keys << QKeySequence(event->key()).toString();
        if (event->key() == Qt::Key_F3) {
            ++lookups;
            handled = true;
        }
        if (event->key() == Qt::Key_X)
            throw std::runtime_error("lookup failed");
    };
    form.conta->setFocus();
    form.conta->selectAll();
    QTest::keyClicks(form.conta, "77");
    QTest::keyClick(form.conta, Qt::Key_F3);
    EXPECT_EQ(lookups, 1);
    // The digits are not swallowed, so they reach the edit and start Edit. F3 is swallowed and
    // adds nothing.
    EXPECT_EQ(form.conta->text(), "77") << "typed keys reach the edit after the handler";
    EXPECT_EQ(items.state(), DataSet::State::Edit);

    // A failing handler is reported through dispatch and its key is not typed.
    QTest::keyClick(form.conta, Qt::Key_X);
    // The thrown key is reported in a message box and is not typed.
    EXPECT_EQ(form.conta->text(), "77");
    EXPECT_EQ(boxTexts(), QStringList{"lookup failed"});

    // A swallowed Enter does not write; an Enter let through does.
    form.conta->onKeyDown = [&](QKeyEvent* event, bool& handled) {
        // Swallows Return only while lookups is 1, increasing it each time. The first Return sees
        // 1 and is swallowed, so nothing is written; the second sees 2, goes through and writes
        // 77.
        handled = event->key() == Qt::Key_Return && lookups++ == 1;
    };
    QTest::keyClick(form.conta, Qt::Key_Return);
    EXPECT_EQ(item("Conta").asInteger(), 1101);
    QTest::keyClick(form.conta, Qt::Key_Return);
    EXPECT_EQ(item("Conta").asInteger(), 77);
    // Only the first handler logs keys, so the log holds the two digits, F3 and X.
    EXPECT_EQ(keys, (QStringList{"7", "7", "F3", "X"}));
}

TEST_F(DataControlsTest, FormWithDataControlsScreenshot) {
    items.next();
    items.prior();
    ItemForm form(&itemSource, &originSource);
    // The window is 520 wide, at the height its own size hint asks for.
    form.resize(520, form.sizeHint().height());
    showActive(&form);
    QApplication::processEvents();
    // The saved picture is the whole form on the first item, with every control filled.
    ASSERT_TRUE(form.grab().save(screenshotPath("data_controls_form.png")));
}
