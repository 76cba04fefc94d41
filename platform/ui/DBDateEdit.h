#pragma once

#include "platform/ui/FieldControl.h"

#include <QDateEdit>
#include <functional>

namespace platform::ui {

// A date edit (dd/MM/yyyy, calendar drop-down, no time of day) that can also hold no date:
// then its box is empty and date() is an invalid QDate. Delete or Backspace with the whole
// text selected empties it.
//
// Bound to a field it shows the field's date; a change by the user puts the record into Edit
// (when the source's autoEdit allows it) and the date goes into the field when the edit loses
// the focus or on Enter; an empty edit writes null. Unbound it is a plain date edit with the
// same null state.
class DBDateEdit : public QDateEdit, public FieldControl {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    // Invalid while the edit holds no date.
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate& date);
    bool isNull() const;
    void setNull() { setDate(QDate()); }

    std::function<void()> onChange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showField();
};

} // namespace platform::ui
