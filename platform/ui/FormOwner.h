#pragma once

#include "platform/ui/Form.h"

#include <memory>
#include <utility>

namespace platform::ui {

// Destroys a form the one right way: Form::release runs its destroy handler, releases the forms
// it owns, then deletes it. A plain delete would skip the handler.
struct FormReleaser {
    void operator()(Form* form) const {
        if (form != nullptr)
            form->release();
    }
};

// The owner of a form that code creates for a while (a dialog for one call, a listing): the
// form is released however the scope ends.
template <class T> using FormOwner = std::unique_ptr<T, FormReleaser>;

// Makes a form as Form::make does (its create handler runs) and hands it to an owner.
template <class T, class... Args> FormOwner<T> makeOwnedForm(QWidget* parent, Args&&... args) {
    return FormOwner<T>(Form::make<T>(parent, std::forward<Args>(args)...));
}

} // namespace platform::ui
