#pragma once

#include <QColor>
#include <functional>

namespace platform::ui {

// Colours and weight of one grid cell as a screen's drawing handler decides them; invalid
// colours keep the grid's own.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
};

// Called for each painted cell with the data-set row and the model column; the handler reads
// the row's values through DataSet::valueAt and fills the style.
using CellStyleHook = std::function<void(int row, int column, CellStyle& style)>;

} // namespace platform::ui
