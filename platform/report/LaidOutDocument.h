#pragma once

// The result of laying a report out: pages of positioned items, in millimetres from the
// sheet's top-left corner. Painting reads nothing else, and tests inspect it without a printer.

#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/report/Band.h"
#include "platform/report/PageSetup.h"

namespace platform::report {

// One line of text. box is the element's box narrowed to this line; textRect is where the
// glyphs go inside it after alignment (its width is the measured text width).
struct TextItem {
    QString text;
    QRectF box;
    QRectF textRect;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::black;
    // The text is wider than a box that does not wrap: painting cuts it at the box's edges.
    bool clipped = false;
    BandKind band = BandKind::Detail;
    QString name;
};

struct ImageItem {
    QImage image;
    QRectF rect;
    bool keepAspect = false;
    BandKind band = BandKind::Detail;
    QString name;
};

struct LineItem {
    QLineF line;
    double width = 0.2;
    QColor color = Qt::black;
    BandKind band = BandKind::Detail;
    QString name;
};

struct ShapeItem {
    Shape shape; // rect in page coordinates
    BandKind band = BandKind::Detail;
};

// Painted in this order: shapes (backgrounds), images, lines, texts.
struct LaidOutPage {
    std::vector<ShapeItem> shapes;
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<TextItem> texts;

    // Texts of one band, top to bottom and left to right. Copies, so that they outlive a
    // temporary page (the items share their strings and fonts with the page's).
    std::vector<TextItem> textsOf(BandKind band) const;
    QStringList textLines(BandKind band) const;
};

struct LaidOutDocument {
    PageSetup pageSetup;
    QString title;
    QString creator;
    std::vector<LaidOutPage> pages;
};

} // namespace platform::report
