#pragma once

// Where a picture of a widget holds ink: the pixels that stand out from the background they are
// painted on. The screenshot tests use it to see where a text or a glyph landed, and in which
// colours, without comparing whole pictures.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

class QHeaderView;

namespace testsupport {

// The pixels of `area` whose lightness differs from `background`'s by more than `threshold`.
QList<QPoint> inkPixels(const QImage& image, const QRect& area, const QColor& background,
                        int threshold = 60);

// The smallest rectangle around those pixels; empty (isNull) when there are none.
QRect inkBox(const QImage& image, const QRect& area, const QColor& background, int threshold = 60);

// How many of those pixels are mainly red, mainly blue or near white.
struct InkColours {
    int red = 0;
    int blue = 0;
    int white = 0;
    int other = 0;
};
InkColours inkColours(const QImage& image, const QRect& area, const QColor& background,
                      int threshold = 60);

// The ink of a column's title as the header should show it: the title whole, or cut at its end
// with an ellipsis where the style's room in the column cannot hold it, in the header's font
// and the title's alignment; and the ink a picture of the header holds in that column. A title
// drawn whole and clipped by its column has ink of another width or place.
QRect expectedTitleInk(const QHeaderView* header, int section);
QRect titleInk(const QImage& picture, const QHeaderView* header, int section);

} // namespace testsupport
