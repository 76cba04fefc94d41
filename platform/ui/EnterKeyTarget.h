#pragma once

namespace platform::ui {

// Implemented by a data grid that takes Enter as "next column" in a form that moves on with
// Enter: the form calls moveToNextColumn() and lets the key through to the grid. A widget that
// does not implement it (any other grid included) is left with Enter as "next control"; a memo
// (QPlainTextEdit, QTextEdit) keeps Enter for a new line.
class EnterKeyTarget {
public:
    virtual ~EnterKeyTarget() = default;
    // Selects the column to the right of the current one, or the first after the last.
    virtual void moveToNextColumn() = 0;
};

} // namespace platform::ui
