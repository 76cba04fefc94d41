#pragma once

#include "platform/ui/Application.h"
#include "tests/framework/forms/SampleBrowser.h"

// The sample browser for the length of a test: shown modeless at once, or, as Hidden, left for
// the test to show after it has set the stage (rights, statement).
struct TestBrowser {
    enum Showing { Shown, Hidden };
    explicit TestBrowser(Showing showing = Shown)
        : form(platform::ui::Form::make<SampleBrowser>(
              platform::ui::Application::instance()->owner())) {
        if (showing == Shown)
            form->showModeless();
    }
    ~TestBrowser() { form->release(); }
    TestBrowser(const TestBrowser&) = delete;
    TestBrowser& operator=(const TestBrowser&) = delete;
    SampleBrowser* operator->() const { return form; }
    // Shown again without closing (the form's show handler runs again).
    void show() {
        form->hide();
        form->showModeless();
    }
    // Closed and shown again, as a user reopens the screen.
    void reshow() {
        form->close();
        form->showModeless();
    }
    SampleBrowser* form;
};
