#include "platform/ui/LeaveActiveControl.h"

#include "platform/ui/FieldControl.h"
#include "platform/ui/FocusHandlers.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QScopeGuard>
#include <utility>

namespace platform::ui {

namespace {

bool canTakeFocus(const QWidget* w) {
    return w != nullptr && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// The control, or the nearest of its parents inside the form, that has focus handlers.
QWidget* handlerOwner(QWidget* control, const Form& form) {
    for (QWidget* w = control; w != nullptr && w != &form; w = w->parentWidget())
        if (dynamic_cast<FocusHandlers*>(w) != nullptr)
            return w;
    return nullptr;
}

} // namespace

void leaveActiveControl(Form& form) {
    const QPointer<QWidget> control = form.activeControl();
    if (control.isNull())
        return;
    const QPointer<QWidget> owner = handlerOwner(control, form);
    auto* handlers = owner ? dynamic_cast<FocusHandlers*>(owner.data()) : nullptr;
    std::function<void()> held;
    if (handlers != nullptr)
        held = std::exchange(handlers->onExit, nullptr);
    const auto restore = qScopeGuard([&] {
        if (owner && handlers != nullptr && !handlers->onExit)
            handlers->onExit = held;
        if (canTakeFocus(control))
            form.setActiveControl(control);
    });
    // Written here rather than on the focus-out, where a refusal could only be reported.
    if (auto* field = dynamic_cast<FieldControl*>(owner.data()))
        field->updateRecord();
    form.setActiveControl(nullptr);
    if (held)
        held();
}

} // namespace platform::ui
