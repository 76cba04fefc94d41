#include "platform/report/Printout.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/report/Layout.h"
#include "platform/report/Preview.h"
#include "platform/report/ReportError.h"

namespace platform::report {

namespace {

constexpr int kPdfResolution = 300;

} // namespace

Printout::Printout(LaidOutDocument document)
    : m_document(std::move(document)) {}

Printout Printout::fromReport(const Report& report, RowSource& rows) {
    return Printout(layout(report, rows));
}

void Printout::paintPage(QPainter& painter, int pageIndex) const {
    const LaidOutPage& page = m_document.pages.at(std::size_t(pageIndex));
    const double sx = painter.device()->logicalDpiX() / 25.4;
    const double sy = painter.device()->logicalDpiY() / 25.4;
    auto toDevice = [&](const QRectF& mm) {
        return QRectF(mm.left() * sx, mm.top() * sy, mm.width() * sx, mm.height() * sy);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    for (const ShapeItem& item : page.shapes) {
        const Shape& shape = item.shape;
        if (shape.penWidth > 0.0)
            painter.setPen(QPen(shape.pen, shape.penWidth * sx));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
        if (shape.kind == Shape::Kind::Ellipse)
            painter.drawEllipse(toDevice(shape.rect));
        else
            painter.drawRect(toDevice(shape.rect));
    }
    painter.setBrush(Qt::NoBrush);

    for (const ImageItem& item : page.images) {
        if (item.image.isNull())
            continue;
        QRectF target = toDevice(item.rect);
        if (item.keepAspect) {
            QSizeF size = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
        }
        painter.drawImage(target, item.image);
    }

    for (const LineItem& item : page.lines) {
        painter.setPen(QPen(item.color, item.width * sx, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QLineF(item.line.x1() * sx, item.line.y1() * sy, item.line.x2() * sx,
                                item.line.y2() * sy));
    }

    for (const TextItem& item : page.texts) {
        painter.setFont(item.font);
        painter.setPen(item.color);
        const QRectF box = toDevice(item.box);
        if (item.clipped) {
            // Cut at the box's sides only; the line's own height must not trim descenders.
            painter.save();
            painter.setClipRect(box.adjusted(0, -box.height(), 0, box.height()));
            painter.drawText(box, int(item.alignment | Qt::AlignTop) | Qt::TextSingleLine,
                             item.text);
            painter.restore();
        } else {
            painter.drawText(
                box, int(item.alignment | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                item.text);
        }
    }
    painter.restore();
}

QImage Printout::renderPage(int pageIndex, int dpi) const {
    const QSizeF paper = m_document.pageSetup.paperSize();
    QImage image(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, pageIndex);
    return image;
}

void Printout::paintPages(QPainter& painter, int from, int to,
                          const std::function<bool()>& newPage) const {
    for (int index = from; index <= to; ++index) {
        if (index > from && !newPage())
            throw ReportError(QStringLiteral("Falha ao iniciar uma nova página do relatório."));
        paintPage(painter, index);
    }
}

void Printout::exportPdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(m_document.pageSetup.pageLayout());
    writer.setTitle(m_document.title);
    writer.setCreator(m_document.creator);
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    if (pageCount() > 0)
        paintPages(painter, 0, pageCount() - 1, [&] { return writer.newPage(); });
    if (!painter.end())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}

void Printout::preparePrinter(QPrinter& printer) const {
    // The layout resets the whole-page mode, so it goes first.
    printer.setPageLayout(m_document.pageSetup.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(m_document.title);
}

void Printout::print(QPrinter& printer) const {
    preparePrinter(printer);
    if (pageCount() == 0)
        return;
    int from = 0;
    int to = pageCount() - 1;
    if (printer.fromPage() > 0) {
        from = std::min(printer.fromPage() - 1, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    paintPages(painter, from, to, [&] { return printer.newPage(); });
    painter.end();
}

void Printout::preview(QWidget* parent) const {
    Preview dialog(*this, parent);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace platform::report
