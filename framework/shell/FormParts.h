#pragma once

// The pieces every form of the system builds the same way: the template toolbar, its speed
// buttons, the items of its popup menus and the lookup buttons beside its fields, each named
// after the component it stands for.

#include "platform/ui/Glyphs.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace form_parts {

// The widget, named after the component it stands for.
template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

// The template forms' toolbar: "Panel_ToolBar", at least 37 pixels high, with its top strip,
// bevel and button row named "Panel_TopToolBar", "Bevel_Panel" and "ToolBar1".
inline platform::ui::ToolbarPanel* templateToolbar(QWidget* parent) {
    auto* bar = new platform::ui::ToolbarPanel(parent);
    bar->setObjectName(QStringLiteral("Panel_ToolBar"));
    bar->setMinimumHeight(37);
    bar->topStrip()->setObjectName(QStringLiteral("Panel_TopToolBar"));
    bar->bevel()->setObjectName(QStringLiteral("Bevel_Panel"));
    bar->toolBar()->setObjectName(QStringLiteral("ToolBar1"));
    return bar;
}

// A speed button after the toolbar's last one; a null hint leaves it without a tip.
inline platform::ui::SpeedButton* addButton(platform::ui::ToolbarPanel* bar, const char* name,
                                            const char* caption, const char* hint) {
    auto* b = new platform::ui::SpeedButton(QString::fromUtf8(name), QString::fromUtf8(caption),
                                            QString::fromUtf8(hint));
    bar->addButton(b);
    return b;
}

// A speed button with its glyph after the toolbar's last one.
inline platform::ui::SpeedButton* addButton(platform::ui::ToolbarPanel* bar, const char* name,
                                            const char* caption, const char* hint,
                                            platform::ui::Glyph glyph) {
    auto* b = addButton(bar, name, caption, hint);
    b->setIcon(platform::ui::glyphIcon(glyph));
    return b;
}

// A menu item, owned by the menu, after the menu's last entry.
inline platform::ui::MenuItem* addItem(QMenu* menu, const char* name, const char* caption,
                                       const QKeySequence& key) {
    auto* m =
        new platform::ui::MenuItem(QString::fromUtf8(name), QString::fromUtf8(caption), key, menu);
    menu->addAction(m);
    return m;
}

// A flat button of a form's own area that shows its glyph alone and never takes the focus from
// the field the user is in; a null hint leaves it without a tip.
inline platform::ui::SpeedButton* glyphButton(QWidget* parent, const char* name, const char* hint,
                                              platform::ui::Glyph glyph) {
    auto* b = new platform::ui::SpeedButton(QString::fromUtf8(name), QString(),
                                            QString::fromUtf8(hint), parent);
    b->setIcon(platform::ui::glyphIcon(glyph));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The button beside a field that looks its value up, with the magnifier.
inline platform::ui::SpeedButton* lookupButton(QWidget* parent, const char* name,
                                               const char* hint) {
    return glyphButton(parent, name, hint, platform::ui::Glyph::Find);
}

// F3 in a field (with or without shift keys) presses the field's lookup button while the button
// is enabled, and the key is then handled; any other key, or a disabled button, leaves `handled`
// as it was.
inline void pressLookupOnF3(platform::ui::SpeedButton* button, const QKeyEvent* key,
                            bool& handled) {
    if (key->key() == Qt::Key_F3 && button->performClickIfEnabled())
        handled = true;
}

} // namespace form_parts
