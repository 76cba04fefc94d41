#pragma once

#include <QColor>
#include <QFont>
#include <optional>

namespace platform::ui {

// The look of a table view as a screen's style sheet gives it; unset entries keep the
// platform's look.
struct GridStyles {
    std::optional<QFont> contentFont;
    QColor content; // background of the rows
    QColor contentText;
    QColor contentEven; // background of every second row
    QColor selection;   // background of the selected row, with or without the focus
    QColor selectionText;
    QColor header;
    QColor footer;
};

} // namespace platform::ui
