/*
 * Paints the toolbar pictures in code. Each small helper draws one motif in a 40-unit square, and
 * glyphIcon combines them per Glyph on a transparent 40-pixel pixmap. The same pixmap then goes
 * through etched, which uses shapeIn to recolour its shape in the bevel colours as the disabled
 * picture. The helpers leave pen and brush set for the caller, and the ones that transform the
 * painter save and restore it.
 */
#include "platform/ui/Glyphs.h"

#include "platform/ui/Look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform::ui {

namespace {

constexpr int kSize = 40; // painted large, shown smaller: the scaling smooths the edges

// A sheet with its top-right corner folded between (25,3) and (33,11). The loop draws text lines
// at y 17, 22 and 27, because 32 is past the limit of 31.
void page(QPainter& p) {
    QPainterPath path;
    path.moveTo(8, 3);
    path.lineTo(25, 3);
    path.lineTo(33, 11);
    path.lineTo(33, 37);
    path.lineTo(8, 37);
    path.closeSubpath();
    // This dark pen also outlines the fold, which is drawn before the pen changes.
    p.setPen(QPen(QColor(0x50, 0x60, 0x78), 2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setBrush(QColor(0xd8, 0xe0, 0xec));
    QPainterPath fold;
    fold.moveTo(25, 3);
    fold.lineTo(25, 11);
    fold.lineTo(33, 11);
    fold.closeSubpath();
    p.drawPath(fold);
    p.setPen(QPen(QColor(0xa8, 0xb4, 0xc8), 2));
    for (int y = 17; y <= 31; y += 5)
        p.drawLine(12, y, 28, y);
}

// A green disc of radius 9 centred on c, with white arms of length 5, so the plus stays inside the
// disc.
void plus(QPainter& p, QPointF c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9e, 0x3a));
    p.drawEllipse(c, 9, 9);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
    p.drawLine(c + QPointF(0, -5), c + QPointF(0, 5));
}

// The pencil is drawn along its own vertical axis and then turned 45 degrees about (27,21). save
// and restore keep that rotation out of later drawing.
void pencil(QPainter& p) {
    p.save();
    p.translate(27, 21);
    p.rotate(45);
    p.setPen(QPen(QColor(0x6a, 0x4a, 0x10), 1.5));
    p.setBrush(QColor(0xf2, 0xb4, 0x2a));
    p.drawRect(QRectF(-4, -16, 8, 22));
    p.setBrush(QColor(0xf0, 0xd8, 0xb0));
    QPainterPath tip;
    tip.moveTo(-4, 6);
    tip.lineTo(4, 6);
    tip.lineTo(0, 13);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(0xe0, 0x70, 0x80));
    p.drawRect(QRectF(-4, -19, 8, 4));
    p.restore();
}

// Two strokes along the diagonals of a square with half-side r. Delete uses r 7 at (27,27), over
// the page's corner, and Cancel uses r 11 at the centre.
void cross(QPainter& p, QPointF c, qreal r, QColor color) {
    p.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void check(QPainter& p, QColor color) {
    p.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without NoBrush, an earlier brush would fill the open tick path as a triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(7, 21);
    path.lineTo(16, 30);
    path.lineTo(33, 9);
    p.drawPath(path);
}

// The handle is drawn first, so the lens covers its inner end. drawArc counts in sixteenths of a
// degree, so the highlight runs from 100 to 170 degrees.
void magnifier(QPainter& p, QPointF c) {
    p.setPen(QPen(QColor(0x50, 0x38, 0x20), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(7, 7), c + QPointF(16, 16));
    p.setPen(QPen(QColor(0x30, 0x48, 0x70), 3));
    p.setBrush(QColor(0xcc, 0xe4, 0xfa));
    p.drawEllipse(c, 10, 10);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - 6, c.y() - 6, 12, 12), 100 * 16, 70 * 16);
}

void funnel(QPainter& p) {
    QPainterPath path;
    path.moveTo(4, 6);
    path.lineTo(36, 6);
    path.lineTo(23, 21);
    path.lineTo(23, 35);
    path.lineTo(17, 31);
    path.lineTo(17, 21);
    path.closeSubpath();
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The gradient runs top to bottom over the funnel's own height, from y 6 to 35.
    QLinearGradient g(0, 6, 0, 35);
    g.setColorAt(0, QColor(0x80, 0xb0, 0xf0));
    g.setColorAt(1, QColor(0x30, 0x60, 0xc0));
    p.setBrush(g);
    p.drawPath(path);
}

void printer(QPainter& p) {
    p.setPen(QPen(QColor(0x50, 0x50, 0x58), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(11, 3, 18, 14));
    p.setBrush(QColor(0x9a, 0xa0, 0xaa));
    p.drawRoundedRect(QRectF(3, 15, 34, 14), 3, 3);
    p.setBrush(Qt::white);
    // The paper slot is drawn after the body, so it overlaps the body's lower edge.
    p.drawRect(QRectF(11, 24, 18, 13));
    p.setPen(QPen(QColor(0x80, 0x88, 0x98), 1.5));
    p.drawLine(14, 29, 26, 29);
    p.drawLine(14, 33, 26, 33);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xc0, 0x40));
    p.drawEllipse(QPointF(32, 20), 2, 2);
}

void floppy(QPainter& p) {
    p.setPen(QPen(QColor(0x18, 0x28, 0x58), 2));
    p.setBrush(QColor(0x34, 0x5c, 0xb0));
    p.drawRoundedRect(QRectF(4, 4, 32, 32), 3, 3);
    p.setBrush(Qt::white);
    // The white label goes over the blue case, and the dark rectangle at (23,6) sits on the label.
    p.drawRect(QRectF(9, 4, 22, 13));
    p.setBrush(QColor(0xc8, 0xcc, 0xd4));
    p.drawRect(QRectF(11, 24, 18, 12));
    p.setBrush(QColor(0x18, 0x28, 0x58));
    p.drawRect(QRectF(23, 6, 5, 9));
}

void door(QPainter& p) {
    p.setPen(QPen(QColor(0x50, 0x30, 0x10), 2));
    p.setBrush(QColor(0xb8, 0x78, 0x38));
    p.drawRect(QRectF(5, 3, 20, 34));
    p.setBrush(QColor(0x80, 0x50, 0x20));
    QPainterPath leaf;
    leaf.moveTo(5, 3);
    leaf.lineTo(16, 7);
    leaf.lineTo(16, 39);
    leaf.lineTo(5, 37);
    leaf.closeSubpath();
    p.drawPath(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xd0, 0x40));
    p.drawEllipse(QPointF(13.5, 22), 1.8, 1.8);
    p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The red arrow runs right from x 21 to 36 and ends in two strokes that meet at (36,20).
    p.drawLine(QPointF(21, 20), QPointF(36, 20));
    p.drawLine(QPointF(30, 14), QPointF(36, 20));
    p.drawLine(QPointF(30, 26), QPointF(36, 20));
}

void gears(QPainter& p) {
    p.setPen(QPen(QColor(0x30, 0x30, 0x40), 2));
    p.setBrush(QColor(0x70, 0x90, 0xb8));
    QPointF c(20, 20);
    QPainterPath teeth;
    // Eight teeth, 45 degrees apart, reach from 17 to 9 units from the centre. The body, with
    // radius 11, is drawn afterwards and covers their inner ends.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45);
        p.drawRect(QRectF(-3.5, -17, 7, 8));
        p.restore();
    }
    p.drawEllipse(c, 11, 11);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 4, 4);
}

// Two pages at 0.85 scale, one shifted up and left, the other down and right and drawn second, so
// it lies on top. For example, the back page's right edge lands at 33 * 0.85 - 3 = 25.05.
void sheets(QPainter& p) {
    p.save();
    p.translate(-3, -1);
    p.scale(0.85, 0.85);
    page(p);
    p.restore();
    p.save();
    p.translate(6, 5);
    p.scale(0.85, 0.85);
    page(p);
    p.restore();
}

// The glyph's shape in one colour: its dark and coloured pixels, with their coverage; its
// white and near-white pixels belong to the button's face and drop out.
QImage shapeIn(const QImage& glyph, const QColor& colour) {
    QImage shape(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            const QColor c = glyph.pixelColor(x, y);
            // HSL lightness above 0xe0 counts as the button's face. The page border
            // (0x50,0x60,0x78) has lightness (0x78 + 0x50) / 2 = 100, so it is kept, while white
            // at 255 drops out.
            if (c.alpha() == 0 || c.lightness() > 0xe0)
                continue;
            QColor ink = colour;
            // Keeps the antialiased coverage, so the etched edges stay smooth.
            ink.setAlpha(c.alpha());
            shape.setPixelColor(x, y, ink);
        }
    return shape;
}

// A disabled button's picture in the classic look: the glyph's shape without its colours, in
// the bevel's shadow over a highlight one screen pixel down and to the right, as if cut into
// the face. Qt's own greyed copy keeps the glyph's shading and reads as enabled at this size.
QPixmap etched(const QPixmap& glyph) {
    // A non-premultiplied format lets pixelColor report colour and alpha separately.
    const QImage source = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    QPixmap out(glyph.size());
    out.fill(Qt::transparent);
    QPainter p(&out);
    constexpr int kOffset = kSize / 20; // one pixel at the 20-pixel size the buttons show
    // The highlight goes down first and the shadow over it, so only the highlight's lower and
    // right fringe shows.
    p.drawImage(kOffset, kOffset, shapeIn(source, look::bevelLight()));
    p.drawImage(0, 0, shapeIn(source, look::bevelShadow()));
    return out;
}

} // namespace

QIcon glyphIcon(Glyph glyph) {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Antialiasing matters here because the picture is later scaled down to half its size.
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::New:
        page(p);
        plus(p, QPointF(29, 29));
        break;
    case Glyph::Edit:
        page(p);
        pencil(p);
        break;
    case Glyph::Delete:
        page(p);
        cross(p, QPointF(27, 27), 7, QColor(0xd0, 0x20, 0x20));
        break;
    case Glyph::Find:
        magnifier(p, QPointF(16, 16));
        break;
    case Glyph::Filter:
        funnel(p);
        break;
    case Glyph::Print:
        printer(p);
        break;
    case Glyph::Save:
        floppy(p);
        break;
    case Glyph::Exit:
        door(p);
        break;
    case Glyph::Ok:
        check(p, QColor(0x20, 0x9a, 0x30));
        break;
    case Glyph::Cancel:
        cross(p, QPointF(20, 20), 11, QColor(0xd0, 0x20, 0x20));
        break;
    case Glyph::Run:
        gears(p);
        break;
    case Glyph::Copy:
        sheets(p);
        break;
    }
    // Painting has to finish before the pixmap is copied into the icon and read by etched.
    p.end();
    QIcon icon(pm);
    // Giving the Disabled mode its own pixmap keeps QIcon from deriving a greyed copy of pm.
    icon.addPixmap(etched(pm), QIcon::Disabled);
    return icon;
}

} // namespace platform::ui
