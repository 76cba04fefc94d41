#include "platform/ui/Look.h"

#include <QPalette>
#include <QWidget>

namespace platform::ui {

QFont look::standardFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(9);
    return f;
}

QFont look::boldFont() {
    QFont f = standardFont();
    f.setBold(true);
    return f;
}

void applyFormLook(QWidget* window) {
    window->setFont(look::standardFont());
    QPalette p = window->palette();
    p.setColor(QPalette::Window, look::windowFace());
    p.setColor(QPalette::Button, look::windowFace());
    window->setPalette(p);
}

} // namespace platform::ui
