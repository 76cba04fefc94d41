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
// The values held by the form's other data controls are written with it (writeHeldValues),
// also one its field refused when that control was left, so that it is refused again rather
// than left behind; beyond that, nothing happens when the form itself holds the focus.
void leaveActiveControl(Form& form);

// Writes every value the form's data controls hold back into its field, as leaving each control
// would, but runs no exit handler: for a save that does not leave the focused control. A value
// its field refuses propagates, and its control keeps the text, so that the save stops instead
// of going on with the field's earlier value.
void writeHeldValues(Form& form);

// What a form the user closes does with the values its data controls hold back: each is written
// into its field as leaving the control would write it, and one its field cannot take (too big,
// not a number, not a whole number) is dropped without a word, the control showing the field's
// value again. That value was refused when it was typed; giving up the record must not show the
// refusal again nor keep the form open. No exit handler runs.
void dropRefusedValues(Form& form);

} // namespace platform::ui
