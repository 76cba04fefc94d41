#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Each test gets a fresh application object whose dialogs are answered by a responder that
// records every box and presses the first of the answers queued in `answers` (Ok otherwise).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<platform::ui::Application>();
        app->dialogs().setResponder([this](const platform::ui::MessageRecord& r) {
            if (!answers.isEmpty())
                return answers.takeFirst();
            return r.buttons.testFlag(platform::ui::Button::Ok) ? platform::ui::Button::Ok
                                                                : platform::ui::Button::NoButton;
        });
    }
    void TearDown() override { app.reset(); }

    const QList<platform::ui::MessageRecord>& records() { return app->dialogs().records(); }

    // Shows a window and waits until it is the active one, so focus and keys behave as on a
    // desktop.
    static void showActive(QWidget* w) {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    std::unique_ptr<platform::ui::Application> app;
    QList<platform::ui::Button> answers;
};
