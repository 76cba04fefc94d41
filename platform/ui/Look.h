#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace platform::ui {

// The common look of the system's screens: DejaVu Sans 9 pt throughout, navy captions on the
// toolbar buttons, white toolbars over a light grey window.
namespace look {
QFont standardFont();
QFont boldFont();
inline QColor navy() {
    return QColor(0x00, 0x00, 0x80);
}
inline QColor windowFace() {
    return QColor(0xf0, 0xf0, 0xf0);
}
inline QColor toolbarBackground() {
    return Qt::white;
}
inline QColor bevelShadow() {
    return QColor(0xa0, 0xa0, 0xa0);
}
inline QColor bevelLight() {
    return Qt::white;
}
// The background of a field that takes no input (the classic inactive-border grey).
inline QColor inactiveBorder() {
    return QColor(0xd4, 0xd0, 0xc8);
}
// The background of a field that takes input.
inline QColor fieldWindow() {
    return Qt::white;
}
} // namespace look

// Gives a top-level window the standard font and window colour.
void applyFormLook(QWidget* window);

// Navy and bold: the look of the name a screen finds for a field's value (beside the field and
// its lookup button) and of a screen's progress caption.
void applyDescriptionLook(QWidget* label);

// How a locked field refuses input.
enum class FieldLock {
    // Disabled (it takes no focus at all), as the branch of an affiliated company.
    Disabled,
    // Read-only and out of the tab order; a click still focuses it, so its text can be read
    // and copied. A control without a read-only property is disabled instead.
    ReadOnly,
};

// Sets a field locked or open in one call. Locked: it refuses input the way `how` says and
// shows the inactive-border colour. Open: enabled, editable, in the tab order, on the window
// colour. The screens lock fields by business rule (an affiliated company's branch, an analytic
// code without origin), and a field must never look open while it refuses input.
void setFieldLocked(QWidget* field, bool locked, FieldLock how = FieldLock::Disabled);

} // namespace platform::ui
