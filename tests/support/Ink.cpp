#include "tests/support/Ink.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace testsupport {

QList<QPoint> inkPixels(const QImage& image, const QRect& area, const QColor& background,
                        int threshold) {
    QList<QPoint> ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > threshold)
                ink << QPoint(x, y);
    return ink;
}

QRect inkBox(const QImage& image, const QRect& area, const QColor& background, int threshold) {
    QRect box;
    for (const QPoint& p : inkPixels(image, area, background, threshold))
        box = box.united(QRect(p, QSize(1, 1)));
    return box;
}

InkColours inkColours(const QImage& image, const QRect& area, const QColor& background,
                      int threshold) {
    InkColours colours;
    for (const QPoint& p : inkPixels(image, area, background, threshold)) {
        const QColor c = image.pixelColor(p);
        if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
            ++colours.red;
        else if (c.blue() > 150 && c.red() < 110 && c.green() < 110)
            ++colours.blue;
        else if (c.lightness() > 200)
            ++colours.white;
        else
            ++colours.other;
    }
    return colours;
}

namespace {

QRect sectionRect(const QHeaderView* header, int section) {
    return {header->sectionViewportPosition(section), 0, header->sectionSize(section),
            header->height()};
}

// Black titles on a face of the header's button colour.
constexpr int kTitleThreshold = 100;

} // namespace

QRect expectedTitleInk(const QHeaderView* header, int section) {
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = sectionRect(header, section);
    option.section = section;
    option.orientation = Qt::Horizontal;
    const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
    const auto alignment = Qt::Alignment(
        header->model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    const QString shown = header->fontMetrics().elidedText(title, Qt::ElideRight, room.width());
    QImage canvas(header->size(), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(header->font());
    painter.setPen(Qt::black);
    painter.drawText(room, int(alignment), shown);
    painter.end();
    return inkBox(canvas, option.rect, Qt::white, kTitleThreshold);
}

QRect titleInk(const QImage& picture, const QHeaderView* header, int section) {
    return inkBox(picture, sectionRect(header, section), header->palette().color(QPalette::Button),
                  kTitleThreshold);
}

} // namespace testsupport
