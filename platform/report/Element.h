#pragma once

// The printable elements of a band. They are small value types kept together because a band
// holds them as one variant; all positions and sizes are millimetres from the band's top-left
// corner (which sits on the page's left margin).

#include <variant>

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include "platform/report/TextStyle.h"

namespace platform::report {

// Shared part of the three text elements, with setters that chain:
//   Label("Total:", {0, 0, 30, 4}).withFont(9, true).aligned(Qt::AlignRight)
// A box of height 0 is one line high; a box of width 0 on a text that does not wrap is as wide
// as its text.
template <class Derived> struct TextElement {
    QString name;
    QRectF rect;
    TextStyle style;

    Derived& named(const QString& elementName) {
        name = elementName;
        return self();
    }
    Derived& withFont(const QFont& font) {
        style.font = font;
        return self();
    }
    Derived& withFont(double pointSize, bool bold = false, bool italic = false) {
        style.font = reportFont(pointSize, bold, italic);
        return self();
    }
    Derived& aligned(Qt::Alignment alignment) {
        style.alignment = alignment;
        return self();
    }
    // Word wrap; with grow the band grows with the text (a memo).
    Derived& wrapped(bool grow = true) {
        style.wordWrap = true;
        style.canGrow = grow;
        return self();
    }
    Derived& colored(const QColor& color) {
        style.color = color;
        return self();
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

// Fixed text.
struct Label : TextElement<Label> {
    QString text;

    Label() = default;
    Label(const QString& labelText, const QRectF& box)
        : text(labelText) {
        rect = box;
    }
};

// The value of one column of the current row, by index or by name (names match without
// regard to case, as data set field names do).
struct FieldText : TextElement<FieldText> {
    int column = -1;
    QString columnName;

    FieldText() = default;
    FieldText(int columnIndex, const QRectF& box)
        : column(columnIndex) {
        rect = box;
    }
    FieldText(const QString& fieldName, const QRectF& box)
        : columnName(fieldName) {
        rect = box;
    }
};

// Text with system values put in: {date} (dd/MM/yyyy), {time} (HH:mm:ss), {page} (the page
// number, from 1) and {pages} (the number of pages). Always one line.
struct SystemText : TextElement<SystemText> {
    QString format;

    SystemText() = default;
    SystemText(const QString& formatText, const QRectF& box)
        : format(formatText) {
        rect = box;
    }

    static SystemText date(const QRectF& box) { return SystemText(QStringLiteral("{date}"), box); }
    static SystemText dateTime(const QRectF& box) {
        return SystemText(QStringLiteral("{date} {time}"), box);
    }
    static SystemText pageNumber(const QRectF& box) {
        return SystemText(QStringLiteral("{page}"), box);
    }
};

// A picture stretched into its box, or scaled to fit and centred when keepAspect is set.
// A null image prints nothing (an empty logo box).
struct Image {
    QString name;
    QImage image;
    QRectF rect;
    bool keepAspect = false;

    Image() = default;
    Image(const QImage& picture, const QRectF& box, bool keepAspectRatio = false)
        : image(picture)
        , rect(box)
        , keepAspect(keepAspectRatio) {}
};

// A straight line; width in millimetres.
struct Line {
    QString name;
    QLineF line;
    double width = 0.2;
    QColor color = Qt::black;

    Line() = default;
    Line(const QPointF& from, const QPointF& to, double widthMm = 0.2)
        : line(from, to)
        , width(widthMm) {}
    static Line horizontal(double x, double y, double length, double widthMm = 0.2) {
        return Line(QPointF(x, y), QPointF(x + length, y), widthMm);
    }
};

// A rectangle or ellipse with an outline (no outline when penWidth is 0) and a fill (none
// when the fill colour is invalid), e.g. the shaded background of a column header.
struct Shape {
    enum class Kind { Rectangle, Ellipse };

    QString name;
    Kind kind = Kind::Rectangle;
    QRectF rect;
    QColor pen = Qt::black;
    double penWidth = 0.2;
    QColor fill;

    Shape() = default;
    Shape(const QRectF& box, const QColor& fillColor = QColor(), double penWidthMm = 0.2)
        : rect(box)
        , penWidth(penWidthMm)
        , fill(fillColor) {}
};

using Element = std::variant<Label, FieldText, SystemText, Image, Line, Shape>;

} // namespace platform::report
