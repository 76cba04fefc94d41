/*
 * Binds a plain text editor to a field through FieldControl: the show callback loads the field's
 * text, the value callback returns the typed text, and m_editor decides when each runs. Typing
 * reports userChanged except while m_editor loads the field's own text; focus changes pass onEnter
 * and onExit to m_editor.
 */
#include "platform/ui/DBMemo.h"

#include "platform/data/Field.h"

namespace platform::ui {

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , FieldControl(this, {.show =
                              [this] {
                                  platform::data::Field* f = m_editor.link().field();
                                  setPlainText(f ? f->asString() : QString());
                              },
                          .value =
                              [this] {
                                  const QString typed = toPlainText();
                                  // Empty text yields a null QVariant, so a cleared memo stores
                                  // null rather than an empty string.
                                  return typed.isEmpty() ? QVariant() : QVariant(typed);
                              }}) {
    // Tab leaves the memo instead of typing a tab character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editor.loading())
            m_editor.userChanged();
    });
}

void DBMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    m_editor.focusIn(event, onEnter);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    m_editor.focusOut(event, onExit);
}

} // namespace platform::ui
