#pragma once

#include "platform/ui/FieldControl.h"

#include <QLineEdit>
#include <functional>

namespace platform::ui {

// A one-line edit bound to a field. It shows the field's display text, and the plain edit
// text while it has the focus. The first keystroke puts the record into Edit when the data
// source's autoEdit allows it (otherwise typing is refused). The typed text goes into the
// field when the edit loses the focus (also when the form's active control is set to none)
// and on Enter; empty text writes null. A value the field refuses is reported and the focus
// stays. The text is limited to the field's size and holds no control characters (a pasted
// "A\tB" is "A B"; see keepSingleLine).
//
// onEnter and onExit (FieldControl) run around the write. A record editor may take onExit away,
// clear the active control and call it itself, so that its failure reaches the save that asked for
// it.
//
// onKeyDown sees every key press that reaches the edit (after the form's menu shortcuts and key
// preview had their turn) before the edit handles it, through Application::dispatch; setting
// `handled` swallows the key (a screen opens its lookup on F3 that way). A handler that fails is
// reported and the key goes no further.
class DBEdit : public QLineEdit, public FieldControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    std::function<void(QKeyEvent* event, bool& handled)> onKeyDown;

    // Typed text not yet written (QLineEdit's own flag is another thing).
    using FieldControl::isModified;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
};

} // namespace platform::ui
