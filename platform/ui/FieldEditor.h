#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QVariant>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace platform::ui {

// The editing half the data-aware edits share: a change by the user is held back until the
// control is left (or Enter is pressed), the first change puts the record into Edit, the
// screen's enter and exit handlers run around the write, and a value the field refuses keeps
// the focus in the control.
//
// The control supplies how it shows the field and what it holds; it forwards its focus and
// key events after the base class handled them.
class FieldEditor {
public:
    struct Control {
        // Shows the field's value (the editor marks the change as not the user's).
        std::function<void()> show = {};
        // The value to write; null for an empty control.
        std::function<QVariant()> value = {};
        // Runs once the focus is back after a refused write (e.g. to select the text again).
        std::function<void()> refocused = {};
        // The control shows the field one way with the focus and another without it, so it
        // shows the field again on entering and on leaving.
        bool showsFocus = false;
    };

    FieldEditor(QWidget* widget, Control control);
    FieldEditor(const FieldEditor&) = delete;
    FieldEditor& operator=(const FieldEditor&) = delete;

    FieldDataLink& link() { return m_link; }
    const FieldDataLink& link() const { return m_link; }

    // The field's value again in the control, dropping what was typed.
    void load();
    // The shown value is being set by code, not typed: the control's change signals skip it.
    bool loading() const { return m_loading; }
    // A value typed and not yet written.
    bool pending() const { return m_pending; }

    // The user changed the control: the change is held and the record put into Edit. False
    // when the record cannot be changed from here: then the change is refused (a beep, and
    // the field's value shown again). Unbound the change is simply accepted.
    bool userChanged();
    // Writes the held value into the field now (nothing when nothing is held). Exceptions of
    // the field propagate.
    void updateRecord();

    void focusIn(QFocusEvent* event, const std::function<void()>& onEnter);
    void focusOut(QFocusEvent* event, const std::function<void()>& onExit);
    // Enter writes the held value; false when it was refused and the key should go no further.
    bool enterKey(QKeyEvent* event);

private:
    void onReload(bool force);

    QWidget* m_widget;
    Control m_control;
    FieldDataLink m_link;
    bool m_pending = false;
    bool m_loading = false;
};

} // namespace platform::ui
