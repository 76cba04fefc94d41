#pragma once

#include "platform/ui/FieldControl.h"

#include <QPlainTextEdit>
#include <functional>

namespace platform::ui {

// A multi-line text bound to a field. Enter starts a new line; Tab moves to the next control.
// Typing puts the record into Edit (when the source's autoEdit allows it); the text goes into
// the field when the memo loses the focus; empty text writes null.
class DBMemo : public QPlainTextEdit, public FieldControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace platform::ui
