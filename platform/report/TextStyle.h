#pragma once

#include <QColor>
#include <QFont>

namespace platform::report {

// The report font: Liberation Sans, which has the widths of the face the reports' layouts were
// drawn with, so texts fit the positions they were given; unhinted, so that text measured for
// the layout has the same width on a 300 dpi PDF, a printer and a screen preview.
QFont reportFont(double pointSize = 10.0, bool bold = false, bool italic = false);

// How a text element is drawn. Alignment takes Qt's horizontal flags (left, right, centre) and
// optionally a vertical one (top, centre, bottom) for text shorter than its box.
struct TextStyle {
    QFont font = reportFont();
    Qt::Alignment alignment = Qt::AlignLeft;
    // Breaks the text at word boundaries (inside a word only when the word alone is wider
    // than the box).
    bool wordWrap = false;
    // The box, and with it the band, grows to hold every wrapped line. Without it the lines
    // that do not fit the box's height are left out.
    bool canGrow = false;
    QColor color = Qt::black;
};

} // namespace platform::report
