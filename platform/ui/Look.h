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
} // namespace look

// Gives a top-level window the standard font and window colour.
void applyFormLook(QWidget* window);

} // namespace platform::ui
