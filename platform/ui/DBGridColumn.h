#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace platform::ui {

// One column of a plain data grid: the field it shows, its title and width. A grid without
// declared columns makes one per visible field.
struct DBGridColumn {
    DBGridColumn(const QString& field = QString(), const QString& caption = QString(),
                 int pixels = -1)
        : fieldName(field)
        , title(caption)
        , width(pixels) {}

    QString fieldName;
    QString title;  // empty: the field's display label
    int width = -1; // pixels; -1: from the field's size
    bool visible = true;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QFont> font; // content font; none: the grid's
};

} // namespace platform::ui
