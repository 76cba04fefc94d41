#pragma once

class QLineEdit;

namespace platform::ui {

// Makes a line edit hold one line of text: the control characters (a NUL, a tab, a line break)
// that a paste, a drop, an input method or a key event carrying several characters bring in
// are dropped where they stand, and the rest of the text is kept, so that what the edit shows
// is what its value is. A NUL would otherwise end the value where the database reads it.
void keepSingleLine(QLineEdit* edit);

} // namespace platform::ui
