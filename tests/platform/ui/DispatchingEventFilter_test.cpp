#include "tests/platform/ui/UiFixture.h"

#include "platform/ui/DispatchingEventFilter.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

using namespace platform::ui;

// The handler runs on the chosen events only, its failure is reported through dispatch, and
// the control still gets the event.
TEST_F(UiTest, DispatchingEventFilterRunsTheHandlerAndLetsTheEventOn) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    column->addWidget(edit);
    column->addWidget(other);
    showActive(&window);
    other->setFocus();
    QStringList seen;
    new DispatchingEventFilter(edit, {QEvent::KeyPress, QEvent::FocusIn}, [&](QEvent* event) {
        seen << (event->type() == QEvent::FocusIn ? "focus" : "key");
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_B)
            throw std::runtime_error("handler failed");
    });
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    other->setFocus();
    EXPECT_EQ(seen, (QStringList{"focus", "key", "key"}));
    EXPECT_EQ(edit->text(), "ab") << "the key goes on to the control";
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().at(0).text, "handler failed");
}
