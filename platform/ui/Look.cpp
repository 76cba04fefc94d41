/*
 * Builds the standard fonts and gives windows, description labels and locked fields the shared
 * colours and fonts through their palettes and properties.
 */
#include "platform/ui/Look.h"

#include <QComboBox>
#include <QMetaProperty>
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

void applyDescriptionLook(QWidget* label) {
    label->setFont(look::boldFont());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, look::navy());
    label->setPalette(p);
}

void setFieldLocked(QWidget* field, bool locked, FieldLock how) {
    // The read-only property is looked up through the meta-object. A widget without one cannot be
    // locked read-only, so it is disabled instead.
    const int readOnlyAt = field->metaObject()->indexOfProperty("readOnly");
    const bool readOnlyLock = how == FieldLock::ReadOnly && readOnlyAt >= 0;
    if (readOnlyAt >= 0)
        field->setProperty("readOnly", locked && readOnlyLock);
    // A read-only lock keeps the field enabled; any other lock disables it.
    field->setEnabled(!locked || readOnlyLock);
    const int policy = field->focusPolicy();
    // Removing TabFocus keeps the click part of the policy, so StrongFocus becomes ClickFocus.
    // Unlocking adds TabFocus back unless the field takes no focus at all.
    if (locked && readOnlyLock)
        field->setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::TabFocus));
    else if (!locked && policy != Qt::NoFocus)
        field->setFocusPolicy(Qt::FocusPolicy(policy | Qt::TabFocus));

    const QColor colour = locked ? look::inactiveBorder() : look::fieldWindow();
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    // A list box without an edit paints its face with the button colour.
    if (qobject_cast<QComboBox*>(field))
        p.setColor(QPalette::Button, colour);
    field->setPalette(p);
}

} // namespace platform::ui
