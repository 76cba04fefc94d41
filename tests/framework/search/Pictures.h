#pragma once

#include <QImage>
#include <QRect>

// How many pixels of `picture` (a screenshot of a dialog) inside `area` (in the dialog's
// coordinates) are dark enough to be text; `ratio` is the dialog's device pixel ratio.
inline int darkPixels(const QImage& picture, const QRect& area, qreal ratio) {
    const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
    int dark = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 100)
                ++dark;
    return dark;
}
