#pragma once

#include "platform/ui/Application.h"
#include "tests/framework/forms/AmostraLista.h"

// The sample browser for the length of a test: shown modeless at once, or, as Hidden, left for
// the test to show after it has set the stage (rights, statement).
struct Lista {
    enum Showing { Shown, Hidden };
    explicit Lista(Showing showing = Shown)
        : form(platform::ui::Form::make<TF_AmostraLista>(
              platform::ui::Application::instance()->owner())) {
        if (showing == Shown)
            form->showModeless();
    }
    ~Lista() { form->release(); }
    Lista(const Lista&) = delete;
    Lista& operator=(const Lista&) = delete;
    TF_AmostraLista* operator->() const { return form; }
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
    TF_AmostraLista* form;
};
