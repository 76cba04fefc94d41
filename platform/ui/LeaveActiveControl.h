#pragma once

namespace platform::ui {

class Form;

// Leaves the form's focused control the way moving elsewhere would, so that an OK button or a
// save acts on what the user typed and on the control's exit validation: the control's held
// value is written into its field, then its exit handler (FocusHandlers::onExit of the control
// or of the data control it belongs to, such as a radio group) runs once. Both run here,
// outside dispatch, so that a refusal (a field that refuses the value, a validation's silent
// abort) propagates to the caller and stops the action that asked. However it ends, the
// handler is attached again and the control, when it can take the focus, is active again.
// A value held by another data control of the form, which its field refused when that control
// was left, is written first, so that it is refused again rather than left behind; beyond
// that, nothing happens when the form itself holds the focus.
void leaveActiveControl(Form& form);

} // namespace platform::ui
