#include "tests/platform/ui/UiFixture.h"

#include "platform/ui/ConnectHandler.h"
#include "platform/ui/Form.h"

#include <QTemporaryFile>
#include <QTimer>
#include <stdexcept>

using namespace platform::ui;

namespace {

struct DispatchCase {
    const char* name;
    bool installHandler;
    bool handlerFails;
    bool throwAbort;
    int handlerCalls;
    QStringList shownTexts; // error boxes expected, in order
};

class DispatchTest : public UiTest, public ::testing::WithParamInterface<DispatchCase> {};

} // namespace

TEST_P(DispatchTest, RoutesExceptions) {
    const DispatchCase& c = GetParam();
    int calls = 0;
    QString seen;
    if (c.installHandler) {
        app->setExceptionHandler([&](const std::exception& e) {
            ++calls;
            seen = QString::fromUtf8(e.what());
            if (c.handlerFails)
                throw std::runtime_error("handler lost its connection");
        });
    }
    bool after = false;
    Application::dispatch([&] {
        if (c.throwAbort)
            silentAbort();
        throw std::runtime_error("Falha na gravação");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(calls, c.handlerCalls);
    if (c.handlerCalls > 0) {
        EXPECT_EQ(seen, "Falha na gravação");
    }
    QStringList shown;
    for (const MessageRecord& r : records()) {
        EXPECT_EQ(r.type, MessageType::Error);
        EXPECT_EQ(r.buttons, Buttons(Button::Ok));
        shown << r.text;
    }
    EXPECT_EQ(shown, c.shownTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchTest,
    ::testing::Values(
        DispatchCase{"AbortWithoutHandler", false, false, true, 0, {}},
        DispatchCase{"AbortWithHandler", true, false, true, 0, {}},
        DispatchCase{"NoHandlerPlainBox", false, false, false, 0, {"Falha na gravação"}},
        DispatchCase{"HandlerShows", true, false, false, 1, {}},
        DispatchCase{"FailingHandlerRawMessage", true, true, false, 1, {"Falha na gravação"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, ClearedHandlerFallsBackToPlainBox) {
    int calls = 0;
    app->setExceptionHandler([&](const std::exception&) { ++calls; });
    app->clearExceptionHandler();
    Application::dispatch([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].text, "boom");
}

TEST_F(UiTest, ConnectHandlerDispatchesAndPassesArguments) {
    QTimer timer;
    QObject context;
    int fired = 0;
    connectHandler(&timer, &QTimer::timeout, &context, [&] {
        ++fired;
        throw std::runtime_error("timer failure");
    });
    timer.setSingleShot(true);
    timer.start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }));
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].text, "timer failure");

    QObject sender;
    QString name;
    connectHandler(&sender, &QObject::objectNameChanged, &context,
                   [&](const QString& n) { name = n; });
    sender.setObjectName("B_Novo");
    EXPECT_EQ(name, "B_Novo");
}

namespace {

class RecordingForm : public Form {
public:
    RecordingForm(QWidget* parent, RecordingForm** reference, bool failInCreate)
        : Form(parent)
        , m_reference(reference)
        , m_failInCreate(failInCreate) {}
    RecordingForm* referenceAtCreate = nullptr;
    bool created = false;
    int destroyed = 0;

protected:
    void formCreate() override {
        referenceAtCreate = *m_reference;
        if (m_failInCreate)
            throw std::runtime_error("creation handler failed");
        created = true;
    }
    void formDestroy() override { ++destroyed; }

private:
    RecordingForm** m_reference;
    bool m_failInCreate;
};

class BrokenForm : public Form {
public:
    explicit BrokenForm(QWidget* parent)
        : Form(parent) {
        throw std::runtime_error("component could not be built");
    }
};

} // namespace

TEST_F(UiTest, CreateFormSetsReferenceBeforeCreationHandler) {
    RecordingForm* ref = nullptr;
    RecordingForm* form = app->createForm(ref, &ref, false);
    EXPECT_EQ(ref, form);
    EXPECT_EQ(form->referenceAtCreate, form);
    EXPECT_TRUE(form->created);
    EXPECT_EQ(form->parentWidget(), app->owner());
    EXPECT_TRUE(form->isWindow());
}

TEST_F(UiTest, FailingCreationHandlerIsReportedAndFormLives) {
    RecordingForm* ref = nullptr;
    RecordingForm* form = app->createForm(ref, &ref, true);
    ASSERT_EQ(ref, form);
    EXPECT_FALSE(form->created);
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].text, "creation handler failed");
}

TEST_F(UiTest, FailingConstructionPropagatesAndClearsReference) {
    BrokenForm* ref = reinterpret_cast<BrokenForm*>(this); // a stale value from an earlier call
    EXPECT_THROW(app->createForm(ref), std::runtime_error);
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(app->owner()->findChildren<Form*>().isEmpty());
}

TEST_F(UiTest, MainFormIsFirstCreatedWhileNoneAlive) {
    RecordingForm* a = nullptr;
    RecordingForm* b = nullptr;
    RecordingForm* c = nullptr;
    app->createForm(a, &a, false);
    app->createForm(b, &b, false);
    EXPECT_EQ(app->mainForm(), a);
    a->release();
    EXPECT_EQ(app->mainForm(), nullptr);
    app->createForm(c, &c, false);
    EXPECT_EQ(app->mainForm(), c);
}

namespace {

struct CountingForm : Form {
    CountingForm(QWidget* parent, QStringList* log)
        : Form(parent)
        , m_log(log) {}
    void formDestroy() override { m_log->append(objectName()); }
    QStringList* m_log;
};

} // namespace

TEST_F(UiTest, ReleaseRunsDestroyHandlersOfFormAndOwnedForms) {
    QStringList log;
    CountingForm* parent = nullptr;
    app->createForm(parent, &log);
    parent->setObjectName("browser");
    auto* child = Form::make<CountingForm>(parent, &log);
    child->setObjectName("editor");
    QPointer<CountingForm> watch(child);
    parent->release();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(log, QStringList({"browser", "editor"}));
}

TEST_F(UiTest, ApplicationReleasesItsFormsWithDestroyHandlers) {
    QStringList log;
    CountingForm* a = nullptr;
    CountingForm* b = nullptr;
    app->createForm(a, &log);
    app->createForm(b, &log);
    a->setObjectName("a");
    b->setObjectName("b");
    app.reset();
    log.sort();
    EXPECT_EQ(log, QStringList({"a", "b"}));
}
TEST_F(UiTest, HostsQApplicationIsKept) {
    QCoreApplication* host = QCoreApplication::instance();
    app->ensureQApplication();
    EXPECT_FALSE(app->createdQApplication());
    app.reset();
    EXPECT_EQ(QCoreApplication::instance(), host);
}

TEST_F(UiTest, SecondApplicationObjectInOneModuleIsRefused) {
    EXPECT_THROW(Application second, std::logic_error);
    EXPECT_EQ(Application::instance(), app.get());
}

TEST_F(UiTest, PauseKeepsEventLoopRunning) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    Application::pause(30);
    EXPECT_TRUE(fired);
}

TEST_F(UiTest, MissingToolkitTranslationIsNoFailure) {
    EXPECT_FALSE(app->installToolkitTranslation("/nonexistent/qtbase_pt.qm"));
    EXPECT_FALSE(app->installToolkitTranslation(QString()));
    QTemporaryFile broken;
    ASSERT_TRUE(broken.open());
    broken.write("not a translation");
    broken.close();
    EXPECT_FALSE(app->installToolkitTranslation(broken.fileName()));
}

TEST_F(UiTest, ShortDateFormatIsDayMonthYear) {
    EXPECT_EQ(Application::formatShortDate(QDate(2026, 3, 7)), "07/03/2026");
    EXPECT_EQ(Application::parseShortDate("31/12/2026"), QDate(2026, 12, 31));
    EXPECT_FALSE(Application::parseShortDate("12/31/2026").isValid());
}
