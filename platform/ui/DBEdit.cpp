/*
 * Binds a QLineEdit to a field through the FieldControl editor. The editor calls the show callback
 * to refresh the text and the value callback to get what it writes. textEdited tells it that the
 * user changed something. A key press goes first to onKeyDown, then to the editor's enterKey, and
 * only then to QLineEdit. Focus changes are passed to the editor along with onEnter and onExit.
 */
#include "platform/ui/DBEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SingleLineText.h"

#include <QKeyEvent>

namespace platform::ui {

using platform::data::Field;
using platform::data::FieldType;

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent)
    , FieldControl(this, {.show = [this] { showField(); },
                          .value =
                              [this] {
                                  const QString typed = text();
                                  // An invalid QVariant stands for null, so clearing the text
                                  // writes null rather than an empty string.
                                  return typed.isEmpty() ? QVariant() : QVariant(typed);
                              },
                          .refocused = [this] { selectAll(); },
                          .showsFocus = true}) {
    keepSingleLine(this);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // QLineEdit emits textEdited only for the user's own edits, not for setText in showField.
        // The loading() check also skips changes made while the editor is filling the control.
        if (!m_editor.loading())
            m_editor.userChanged();
    });
}

void DBEdit::showField() {
    const FieldDataLink& link = m_editor.link();
    Field* f = link.field();
    // 32767 is QLineEdit's own default limit. Only a String field with a positive size narrows it,
    // so a String field of size 10 allows 10 characters.
    int maxLength = 32767;
    if (f && f->size() > 0 && f->type() == FieldType::String)
        maxLength = f->size();
    setMaxLength(maxLength);
    setText(hasFocus() ? link.editText() : link.displayText());
    if (hasFocus())
        selectAll();
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown) {
        bool handled = false;
        // The handler may take onKeyDown away or replace it while it runs.
        const auto handler = onKeyDown;
        // The handler runs on a copy, so it may reset onKeyDown safely. A failed run or a set
        // `handled` ends the key here.
        if (!runHandler([&] { handler(event, handled); }) || handled)
            return;
    }
    // A key that enterKey refuses never reaches QLineEdit. The whole text is selected again
    // instead.
    if (!m_editor.enterKey(event)) {
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_editor.focusIn(event, onEnter);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_editor.focusOut(event, onExit);
}

} // namespace platform::ui
