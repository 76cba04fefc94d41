/*
 * Tests TFilter5, the OK and Cancel dialog that screens derive from: its components and texts,
 * Enter moving through the controls and wrapping, OK handing the typed value to the data set and
 * returning Ok, OK staying ineffective while a control refuses to be left, and Cancel.
 * SampleDialog stacks a plain edit, a TNumEdit and two DBEdits bound to the suite's company row
 * 901. companyName reads that row back through the suite's committed helper. Modal runs put their
 * steps in whenShown, and the tests that edit the row cancel the query before releasing the
 * dialog.
 */
#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TFilter5.h"
#include "framework/forms/TNumEdit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Abort.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using platform::data::DataSet;

namespace {

// A dialog as the screens derive them: a plain edit, a numeric edit and a data edit on the
// company row of the suite, in tab order.
class SampleDialog : public TFilter5 {
public:
    explicit SampleDialog(QWidget* parent)
        : TFilter5(parent) {
        query = new platform::data::Query(this);
        query->setDatabaseName(QStringLiteral("Data_Base"));
        // The suite's company row 901 is the only row; name edits razao_social and number edits
        // codigo_empresa.
        query->setSql(QStringLiteral("SELECT codigo_empresa, razao_social FROM orvik_fis.empresa "
                                     "WHERE codigo_empresa = 901"));
        source = new platform::data::DataSource(query, this);
        first = new QLineEdit(this);
        amount = new TNumEdit(this);
        name = new platform::ui::DBEdit(this);
        name->setDataSource(source);
        name->setDataField(QStringLiteral("razao_social"));
        number = new platform::ui::DBEdit(this);
        number->setDataSource(source);
        number->setDataField(QStringLiteral("codigo_empresa"));
        // The widgets are created and added in this order, so number is the last control in tab
        // order and first is the one Enter wraps to.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(amount),
                           static_cast<QWidget*>(name), static_cast<QWidget*>(number)})
            clientLayout()->addWidget(w);
        query->open();
    }
    platform::data::Query* query;
    platform::data::DataSource* source;
    QLineEdit* first;
    TNumEdit* amount;
    platform::ui::DBEdit* name;
    platform::ui::DBEdit* number;
};

} // namespace

class TFilter5Test : public FormsSuite {
protected:
    // The Cancel test compares this name with the value the row held before the dialog ran.
    QString companyName() {
        return committed(QStringLiteral(
            "SELECT razao_social FROM orvik_fis.empresa WHERE codigo_empresa = 901"));
    }
};

TEST_F(TFilter5Test, ComponentsAndTexts) {
    TFilter5* form = platform::ui::Form::make<TFilter5>(nullptr);
    EXPECT_EQ(form->windowTitle(), "Filter5");
    EXPECT_EQ(form->size(), QSize(405, 187));
    EXPECT_TRUE(form->keyPreview());
    for (const char* name : {"Panel_ToolBar", "Panel_TopToolBar", "Bevel_Panel", "ToolBar1",
                             "SpeedButton2", "SpeedButton1"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form->SpeedButton2->text(), "&OK");
    EXPECT_EQ(form->SpeedButton1->text(), "&Cancela");
    EXPECT_EQ(form->SpeedButton2->size(), QSize(67, 25));
    EXPECT_EQ(form->Panel_ToolBar->height(), 37);
    // OK comes first on the toolbar.
    form->show();
    EXPECT_LT(form->SpeedButton2->x(), form->SpeedButton1->x());
    form->release();
}

TEST_F(TFilter5Test, EnterMovesOnAndWrapsFromLastToFirst) {
    auto* dialog = platform::ui::Form::make<SampleDialog>(nullptr);
    dialog->show();
    activate(dialog);
    dialog->number->setFocus(Qt::OtherFocusReason);
    // number is the last control, so Return on it takes the focus back to first.
    pressKey(dialog->number, Qt::Key_Return);
    EXPECT_TRUE(dialog->first->hasFocus());
    pressKey(dialog->first, Qt::Key_Return);
    EXPECT_TRUE(dialog->amount->hasFocus());
    // The numeric edit does not see the Enter as a refused key: its text stays.
    EXPECT_EQ(dialog->amount->text(), "0,00");
    dialog->release();
}

TEST_F(TFilter5Test, OkHandsOverTheTypedValueAndReturnsOk) {
    auto* dialog = platform::ui::Form::make<SampleDialog>(nullptr);
    int amountExits = 0;
    // Counts how many times the numeric edit's exit handler runs, to show OK runs it exactly once.
    dialog->amount->onExit = [&] { ++amountExits; };
    QString handedOver;
    whenShown([&] {
        activate(dialog);
        dialog->name->setFocus(Qt::OtherFocusReason);
        typeText(dialog->name, QStringLiteral("Nova Razao"));
        dialog->SpeedButton2->click();
        // Read from the query inside the modal loop, just after OK, to see the value the data edit
        // handed over.
        handedOver = dialog->query->fieldByName(QStringLiteral("razao_social")).asString();
    });
    EXPECT_EQ(dialog->showModal(), platform::ui::modal_result::Ok);
    EXPECT_EQ(handedOver, "Nova Razao");

    // The numeric edit's exit handling runs once, from OK.
    whenShown([&] {
        activate(dialog);
        dialog->amount->setFocus(Qt::OtherFocusReason);
        // The numeric edit still holds the focus when OK is clicked, so OK has to run its exit
        // handling itself.
        typeText(dialog->amount, QStringLiteral("42"));
        dialog->SpeedButton2->click();
    });
    EXPECT_EQ(dialog->showModal(), platform::ui::modal_result::Ok);
    EXPECT_EQ(amountExits, 1);
    EXPECT_DOUBLE_EQ(dialog->amount->Value(), 42);
    // Discards the pending edit, so the stored company row stays as it was for the other tests.
    dialog->query->cancel();
    dialog->release();
}

TEST_F(TFilter5Test, RefusedExitKeepsTheDialogOpen) {
    int notices = 0;
    // arrange focuses one control and fills it so that leaving it is refused, then returns that
    // control; notices is how many out-of-range reports the case expects.
    const struct {
        const char* name;
        std::function<QWidget*(SampleDialog&)> arrange;
        int notices;
    } cases[] = {
        {"number out of range",
         [&notices](SampleDialog& d) -> QWidget* {
             // Told once, although the form takes the focus away outright when the control
             // takes it back.
             d.amount->OnOutOfRange = [&notices](QObject*) { ++notices; };
             // With a maximum of 100, the 150 typed next is out of range.
             d.amount->setMaxValue(100);
             d.amount->setFocus(Qt::OtherFocusReason);
             typeText(d.amount, QStringLiteral("150"));
             return d.amount;
         },
         1},
        {"exit handler refuses",
         [](SampleDialog& d) -> QWidget* {
             // The exit handler aborts silently, so the exit is refused without any notice.
             d.name->onExit = [] { platform::ui::silentAbort(); };
             d.name->setFocus(Qt::OtherFocusReason);
             typeText(d.name, QStringLiteral("X"));
             return d.name;
         },
         0},
        {"field refuses the value",
         [](SampleDialog& d) -> QWidget* {
             d.number->setFocus(Qt::OtherFocusReason);
             d.number->selectAll();
             // Letters typed over the numeric company code are what the field refuses.
             typeText(d.number, QStringLiteral("abc"));
             return d.number;
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, because the handler adds to this variable by reference.
        notices = 0;
        auto* dialog = platform::ui::Form::make<SampleDialog>(nullptr);
        bool open = false;
        int resultAfterOk = -1;
        bool focusKept = false;
        whenShown([&] {
            activate(dialog);
            QWidget* control = c.arrange(*dialog);
            dialog->SpeedButton2->click();
            // Lets the queued focus changes settle before the dialog's state is read.
            QApplication::processEvents();
            open = dialog->isVisible();
            // A result of 0 means OK set none, so the modal loop keeps running.
            resultAfterOk = dialog->modalResult();
            focusKept = dialog->activeControl() == control;
            EXPECT_EQ(notices, c.notices);
            // Cancel is what ends the modal loop here, which is why showModal returns Cancel.
            dialog->SpeedButton1->click();
        });
        EXPECT_EQ(dialog->showModal(), platform::ui::modal_result::Cancel);
        EXPECT_TRUE(open);
        EXPECT_EQ(resultAfterOk, 0);
        EXPECT_TRUE(focusKept);
        dialog->query->cancel();
        dialog->release();
    }
}

TEST_F(TFilter5Test, CancelReturnsCancelAndWritesNothing) {
    auto* dialog = platform::ui::Form::make<SampleDialog>(nullptr);
    whenShown([&] {
        activate(dialog);
        dialog->name->setFocus(Qt::OtherFocusReason);
        // Selecting everything first makes the typed text replace the whole name.
        dialog->name->selectAll();
        typeText(dialog->name, QStringLiteral("Descartada"));
        dialog->SpeedButton1->click();
    });
    EXPECT_EQ(dialog->showModal(), platform::ui::modal_result::Cancel);
    // The stored name is unchanged, so Cancel wrote nothing to the row.
    EXPECT_EQ(companyName(), "Orvik Teste Ltda");
    EXPECT_NE(dialog->query->state(), DataSet::State::Browse); // handed over, not posted
    dialog->query->cancel();
    dialog->release();
}
