#pragma once

class QLineEdit;

namespace platform::ui {

// Makes a line edit hold one line of text, whatever a paste, a drop, an input method or a key
// event carrying several characters brings in: tabs and line breaks between two pieces of text
// become one space and go at either end ("A\tB\n" is "A B"), every other control character (a
// NUL) goes where it stands, so that what the edit shows is what its value is. Pasted cells or
// lines stay apart instead of running together into another word or number; a NUL would
// otherwise end the value where the database reads it.
void keepSingleLine(QLineEdit* edit);

} // namespace platform::ui
