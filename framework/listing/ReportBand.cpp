#include "framework/listing/ReportBand.h"

#include "platform/data/DataSet.h"
#include "platform/report/Element.h"
#include "platform/report/TextStyle.h"

#include <algorithm>

namespace report = platform::report;

namespace {

QRectF toMm(const QRect& rect) {
    return QRectF(ReportPrintable::toMm(rect.x()), ReportPrintable::toMm(rect.y()),
                  ReportPrintable::toMm(rect.width()), ReportPrintable::toMm(rect.height()));
}

// Where a text goes: a text aligned to the band spans it and is aligned inside it, an
// automatically sized one is as wide as its text (a box of width 0).
QRectF textBox(const ReportPrintable& p, int bandWidth) {
    QRectF box = toMm(p.geometry());
    if (p.alignToBand() != ReportPrintable::BandAlignment::None) {
        box.setLeft(0.0);
        box.setWidth(ReportPrintable::toMm(bandWidth));
    } else if (p.autoSize()) {
        box.setWidth(0.0);
    }
    return box;
}

Qt::Alignment textAlignment(const ReportPrintable& p) {
    switch (p.alignToBand()) {
    case ReportPrintable::BandAlignment::Left:
        return Qt::AlignLeft;
    case ReportPrintable::BandAlignment::Right:
        return Qt::AlignRight;
    case ReportPrintable::BandAlignment::None:
        break;
    }
    return p.alignment();
}

template <class T> void styleText(T& element, const ReportPrintable& p, int bandWidth) {
    element.rect = textBox(p, bandWidth);
    element.named(p.objectName()).withFont(p.fontSize(), p.isBold()).aligned(textAlignment(p));
}

bool hasField(const ReportPrintable& p) {
    return p.dataSet() != nullptr && !p.dataField().isEmpty() &&
           p.dataSet()->findField(p.dataField()) != nullptr;
}

} // namespace

ReportBand::ReportBand(report::BandKind kind, QObject* owner, const QString& name)
    : QObject(owner)
    , m_kind(kind) {
    setObjectName(name);
}

QList<ReportPrintable*> ReportBand::printables() const {
    return findChildren<ReportPrintable*>(QString(), Qt::FindDirectChildrenOnly);
}

ReportPrintable* ReportBand::addPrintable(ReportPrintable::Kind kind) {
    int left = 1;
    const QList<ReportPrintable*> present = printables();
    if (!present.isEmpty()) {
        int right = 0;
        for (const ReportPrintable* p : present)
            right = std::max(right, p->rightEdge());
        left = right + 10;
    }
    auto* printable = new ReportPrintable(kind, this);
    printable->setGeometry(QRect(left, 0, 65, 17));
    return printable;
}

report::Band ReportBand::toBand() const {
    report::Band band;
    band.setHeight(ReportPrintable::toMm(m_height));
    const double widthMm = ReportPrintable::toMm(m_width);
    if (m_color.isValid())
        band.add(report::Shape(QRectF(0.0, 0.0, widthMm, band.height()), m_color, 0.0));
    if (m_frameTop)
        band.add(report::Line::horizontal(0.0, 0.0, widthMm));

    for (const ReportPrintable* p : printables()) {
        if (!p->isEnabled())
            continue;
        switch (p->kind()) {
        case ReportPrintable::Kind::Label: {
            report::Label label;
            label.text = p->caption();
            styleText(label, *p, m_width);
            band.add(std::move(label));
            break;
        }
        case ReportPrintable::Kind::DataText:
            // A text bound to no field of the data set prints nothing, as an unbound grid
            // column shows nothing.
            if (hasField(*p)) {
                report::FieldText text(p->dataField(), QRectF());
                styleText(text, *p, m_width);
                band.add(std::move(text));
            }
            break;
        case ReportPrintable::Kind::SystemData: {
            report::SystemText text(p->systemValue() == ReportPrintable::SystemValue::PageNumber
                                        ? QStringLiteral("{page}")
                                        : QStringLiteral("{date} {time}"),
                                    QRectF());
            styleText(text, *p, m_width);
            band.add(std::move(text));
            break;
        }
        case ReportPrintable::Kind::Image:
            if (!p->picture().isNull()) {
                report::Image image(p->picture(), toMm(p->geometry()));
                image.name = p->objectName();
                band.add(std::move(image));
            }
            break;
        case ReportPrintable::Kind::Shape: {
            // A horizontal line through the middle of the shape's box.
            const QRectF box = toMm(p->geometry());
            report::Line line =
                report::Line::horizontal(box.left(), box.center().y(), box.width());
            line.name = p->objectName();
            band.add(std::move(line));
            break;
        }
        }
    }
    return band;
}
