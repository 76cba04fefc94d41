#pragma once

#include <QIcon>

namespace platform::ui {

// The pictures of the toolbar buttons, painted in code so no image files have to ship.
enum class Glyph { New, Edit, Delete, Find, Filter, Print, Save, Exit, Ok, Cancel, Run, Copy };

QIcon glyphIcon(Glyph glyph);

} // namespace platform::ui
