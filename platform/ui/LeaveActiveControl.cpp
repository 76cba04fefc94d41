#include "platform/ui/LeaveActiveControl.h"

#include "platform/data/DataError.h"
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

// The data controls of the form's own window that hold a value not yet written.
QList<FieldControl*> heldValues(const Form& form) {
    QList<FieldControl*> held;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        auto* control = dynamic_cast<FieldControl*>(w);
        if (control != nullptr && w->window() == &form && control->isModified())
            held << control;
    }
    return held;
}

} // namespace

void dropRefusedValues(Form& form) {
    for (FieldControl* control : heldValues(form)) {
        try {
            control->updateRecord();
        } catch (const platform::data::DataError&) {
            control->dropChange();
        }
    }
}

void writeHeldValues(Form& form) {
    for (FieldControl* control : heldValues(form))
        control->updateRecord();
}

void leaveActiveControl(Form& form) {
    const QPointer<QWidget> control = form.activeControl();
    const QPointer<QWidget> owner = control ? handlerOwner(control, form) : nullptr;
    // A value its field refused when the control was left stays held there, and the control
    // takes the focus back only once the event loop runs again: an action asked for before
    // that (keys typed ahead) must not go on with the field's earlier value while the control
    // shows the typed one. It is written first, and refused again.
    writeHeldValues(form);
    if (control.isNull())
        return;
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
    form.setActiveControl(nullptr);
    if (held)
        held();
}

} // namespace platform::ui
