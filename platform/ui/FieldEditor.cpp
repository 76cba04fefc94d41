/*
 * Holds a user's change to a data-aware control back until it is written. It reacts to the link's
 * reload signal and to the focus and Enter key events that the control forwards. m_pending marks
 * an unwritten change. load() clears it and redraws with m_loading set, so the control's change
 * signals can tell code from the user. A write refused on focus-out puts the focus back through a
 * queued call.
 */
#include "platform/ui/FieldEditor.h"

#include "platform/data/Field.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

using platform::data::Field;

FieldEditor::FieldEditor(QWidget* widget, Control control)
    : m_widget(widget)
    , m_control(std::move(control))
    , m_link(widget) {
    // The widget is the context, so the lambda stops running once the widget is destroyed.
    QObject::connect(&m_link, &FieldDataLink::reload, widget,
                     [this](bool force) { onReload(force); });
}

void FieldEditor::load() {
    // m_loading wraps show(), so the change signals it fires are not taken as the user's.
    m_loading = true;
    m_control.show();
    m_pending = false;
    m_loading = false;
}

void FieldEditor::onReload(bool force) {
    // Unforced reloads leave typed text alone; forced ones (another record, a field set by code)
    // overwrite it.
    if (m_pending && !force)
        return;
    load();
}

bool FieldEditor::userChanged() {
    // Unbound controls accept every change and never become pending.
    if (!m_link.dataSource())
        return true;
    m_pending = true;
    if (m_link.editing())
        return true;
    bool ready = false;
    // ready starts false, so an exception from the data set's edit handlers, reported by
    // runHandler, counts as not ready.
    runHandler([&] { ready = m_link.edit(); });
    if (!ready) {
        Application::beep();
        load();
    }
    return ready;
}

void FieldEditor::updateRecord() {
    if (!m_pending)
        return;
    Field* f = m_link.field();
    // With no field (source switched off, data set closed) the held value is dropped without a
    // write.
    if (!f) {
        m_pending = false;
        return;
    }
    // When edit() fails, m_pending stays true and the value is kept for a later write.
    if (!m_link.editing() && !m_link.edit())
        return;
    // If setValue throws, m_pending stays true and the caller's runHandler reports the exception.
    f->setValue(m_control.value());
    m_pending = false;
}

void FieldEditor::focusIn(QFocusEvent* event, const std::function<void()>& onEnter) {
    // Coming back from another window or a popup is no entering of the control.
    if (isWindowSwitch(event))
        return;
    if (m_control.showsFocus && m_link.dataSource() && !m_pending)
        load();
    if (onEnter)
        runHandler(onEnter);
}

void FieldEditor::focusOut(QFocusEvent* event, const std::function<void()>& onExit) {
    // A message box or a popup taking the focus for a while does not leave the control.
    if (isWindowSwitch(event))
        return;
    if (!runHandler([this] { updateRecord(); })) {
        // The field refused the value: the user corrects it where it is.
        QTimer::singleShot(0, m_widget, [this] {
            // Runs from the event loop after the current focus change has finished, so that change
            // does not overtake this focus.
            m_widget->setFocus(Qt::OtherFocusReason);
            if (m_control.refocused)
                m_control.refocused();
        });
        return;
    }
    // After a successful write m_pending is false, so a control that looks different without the
    // focus redraws here.
    if (m_control.showsFocus && m_link.dataSource() && !m_pending)
        load();
    if (onExit)
        runHandler(onExit);
}

bool FieldEditor::enterKey(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Another key, or Enter with nothing held, passes on untouched.
    if (!enter || !m_pending)
        return true;
    return runHandler([this] { updateRecord(); });
}

} // namespace platform::ui
