#include "tests/platform/ui/UiFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

class TestForm : public Form {
public:
    explicit TestForm(QWidget* parent = nullptr)
        : Form(parent) {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        first->setObjectName("first");
        second = new QLineEdit(this);
        second->setObjectName("second");
        layout->addWidget(first);
        layout->addWidget(second);
    }

    QLineEdit* first;
    QLineEdit* second;
    bool allowClose = true;
    bool abandonInClose = false;
    bool failInShow = false;
    int closeQueries = 0;
    int shows = 0;
    int activations = 0;

protected:
    bool canClose() override {
        ++closeQueries;
        return allowClose;
    }
    void formClose(CloseAction& action) override {
        if (abandonInClose)
            action = CloseAction::None;
    }
    void formShow() override {
        ++shows;
        if (failInShow)
            throw std::runtime_error("rights could not be read");
    }
    void formActivate() override { ++activations; }
};

} // namespace

TEST_F(UiTest, ModalResultEndsModalShowing) {
    TestForm form;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(form.isModalShowing());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        form.setModalResult(modal_result::Ok);
    });
    EXPECT_EQ(form.showModal(), modal_result::Ok);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isModalShowing());
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.closeQueries, 1);
}

TEST_F(UiTest, ClosingModalFormAnswersCancel) {
    TestForm form;
    QTimer::singleShot(0, [&] { form.close(); });
    EXPECT_EQ(form.showModal(), modal_result::Cancel);
}

TEST_F(UiTest, ModalCloseRefusedKeepsFormOpen) {
    struct Case {
        const char* name;
        bool allowClose;
        bool abandonInClose;
    };
    for (const Case& c :
         {Case{"canClose refuses", false, false}, Case{"formClose abandons", true, true}}) {
        SCOPED_TRACE(c.name);
        TestForm form;
        form.allowClose = c.allowClose;
        form.abandonInClose = c.abandonInClose;
        bool stillOpenAfterResult = false;
        bool stillOpenAfterClose = false;
        int resultAfterRefusal = -1;
        QTimer::singleShot(0, [&] {
            form.setModalResult(modal_result::Ok);
            resultAfterRefusal = form.modalResult();
            stillOpenAfterResult = form.isVisible() && form.isModalShowing();
            form.close();
            stillOpenAfterClose = form.isVisible() && form.isModalShowing();
            form.allowClose = true;
            form.abandonInClose = false;
            form.setModalResult(modal_result::Yes);
        });
        EXPECT_EQ(form.showModal(), modal_result::Yes);
        EXPECT_TRUE(stillOpenAfterResult);
        EXPECT_TRUE(stillOpenAfterClose);
        EXPECT_EQ(resultAfterRefusal, 0);
    }
}

TEST_F(UiTest, FailingCloseQueryIsReportedOnCloseAndRaisedFromSetModalResult) {
    struct Failing : TestForm {
        bool canClose() override { throw std::runtime_error("Exit validation failed"); }
    } form;
    bool raised = false;
    QTimer::singleShot(0, [&] {
        try {
            form.setModalResult(modal_result::Ok);
        } catch (const std::runtime_error&) {
            raised = true;
        }
        EXPECT_EQ(form.modalResult(), 0);
        form.close(); // reported through dispatch, form stays
        EXPECT_TRUE(form.isVisible());
        form.hide(); // ends the modal showing regardless
    });
    EXPECT_EQ(form.showModal(), modal_result::Cancel);
    EXPECT_TRUE(raised);
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].text, "Exit validation failed");
}

TEST_F(UiTest, VisibleFormCannotBeShownModally) {
    TestForm form;
    form.showModeless();
    EXPECT_THROW(form.showModal(), std::logic_error);
}

TEST_F(UiTest, ModelessCloseHidesAndCanBeRefused) {
    TestForm form;
    form.showModeless();
    EXPECT_EQ(form.shows, 1);
    form.allowClose = false;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.allowClose = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    form.showModeless();
    EXPECT_EQ(form.shows, 2);
}

TEST_F(UiTest, SingleBorderKeepsItsSize) {
    TestForm form;
    form.setBorderStyle(Form::BorderStyle::Single);
    form.setClientSize(398, 210);
    form.showModeless();
    EXPECT_EQ(form.size(), QSize(398, 210));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST_F(UiTest, FailingShowHandlerIsReportedAndFormIsShown) {
    TestForm form;
    form.failInShow = true;
    form.showModeless();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].text, "rights could not be read");
}

TEST_F(UiTest, ActivationRunsActivateHandler) {
    TestForm form;
    showActive(&form);
    EXPECT_GE(form.activations, 1);
}

namespace {

// Stands in for a data control: it hands its text on when it loses the focus.
class CommittingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QString committed;
    int exits = 0;

protected:
    void focusOutEvent(QFocusEvent* e) override {
        committed = text();
        ++exits;
        QLineEdit::focusOutEvent(e);
    }
};

} // namespace

TEST_F(UiTest, NoActiveControlHandsPendingTextOnAtOnce) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active window" : "inactive window");
        TestForm form;
        auto* edit = new CommittingEdit(&form);
        form.layout()->addWidget(edit);
        if (active)
            showActive(&form);
        edit->setFocus();
        if (active) {
            ASSERT_TRUE(edit->hasFocus());
        }
        edit->setText("1.1.01");
        form.setActiveControl(nullptr);
        EXPECT_EQ(edit->committed, "1.1.01");
        EXPECT_EQ(edit->exits, 1);
        EXPECT_EQ(form.activeControl(), nullptr);
        form.setActiveControl(edit);
        EXPECT_EQ(form.activeControl(), edit);
    }
}

TEST_F(UiTest, SelectNextFollowsTabOrder) {
    TestForm form;
    showActive(&form);
    form.first->setFocus();
    form.selectNext();
    EXPECT_TRUE(form.second->hasFocus());
}

TEST_F(UiTest, PerformClickRunsHandlerOfDisabledButton) {
    TestForm form;
    auto* button = new SpeedButton("B_Sair", "&Sair", "Fechar a tela", &form);
    form.layout()->addWidget(button);
    int clicks = 0;
    button->setOnClick([&] { ++clicks; });
    showActive(&form);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0); // a user cannot click it
    button->performClick();
    EXPECT_EQ(clicks, 1); // code can
    button->hide();
    button->performClick();
    EXPECT_EQ(clicks, 2);

    button->show();
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiTest, ButtonHandlerFailures) {
    TestForm form;
    auto* button = new SpeedButton("B_Grava", "&Grava", {}, &form);
    form.layout()->addWidget(button);
    button->setOnClick([] { throw std::runtime_error("Update failed"); });
    showActive(&form);
    // From code the failure reaches the caller, which decides what happens next.
    EXPECT_THROW(button->performClick(), std::runtime_error);
    EXPECT_TRUE(records().isEmpty());
    // From the user it is reported.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].text, "Update failed");
}

namespace {

// Records the create and destroy handlers of every form made from it, by name.
class LifecycleForm : public Form {
public:
    LifecycleForm(QWidget* parent, QString name, QStringList& log)
        : Form(parent)
        , m_name(std::move(name))
        , m_log(log) {}

protected:
    void formCreate() override { m_log << "create " + m_name; }
    void formDestroy() override { m_log << "destroy " + m_name; }

private:
    QString m_name;
    QStringList& m_log;
};

} // namespace

// The owner releases the form however the scope ends: destroy handlers run, the forms it owns
// go with it.
TEST_F(UiTest, FormOwnerReleasesWithTheDestroyHandler) {
    QStringList log;
    {
        const auto owner = makeOwnedForm<LifecycleForm>(nullptr, "dialog", log);
        Form::make<LifecycleForm>(owner.get(), "list", log);
    }
    EXPECT_EQ(log,
              (QStringList{"create dialog", "create list", "destroy dialog", "destroy list"}));
    log.clear();
    EXPECT_THROW(
        {
            const auto owner = makeOwnedForm<LifecycleForm>(nullptr, "failing", log);
            throw std::runtime_error("failed while shown");
        },
        std::runtime_error);
    EXPECT_EQ(log, (QStringList{"create failing", "destroy failing"}));
}
