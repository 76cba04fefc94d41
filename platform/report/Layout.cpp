#include "platform/report/Layout.h"

#include <algorithm>
#include <variant>

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include "platform/report/ReportError.h"

namespace platform::report {

namespace {

// Positions closer than this (mm) count as equal, so that rounding never pushes a band that
// fits exactly onto the next page.
constexpr double kEpsilon = 0.001;
// Text is measured on a 1200 dpi reference so that line breaks do not depend on the device
// that paints later; every line is painted on its own, so devices cannot break it otherwise.
constexpr int kReferenceDpi = 1200;

using Item = std::variant<TextItem, ImageItem, LineItem, ShapeItem>;

// One piece of a laid-out band, in band coordinates until placed on a page. Text lines are
// separate pieces, which is what lets a tall band be split between lines.
struct Piece {
    Item item;
    double top = 0.0;
    double bottom = 0.0;
    // For system text: the format, because {page} and {pages} are known only once placed.
    QString systemFormat;
};

struct BandContent {
    std::vector<Piece> pieces;
    double height = 0.0;
};

struct MeasuredLine {
    QString text;
    double width = 0.0;
    double top = 0.0;
    double height = 0.0;
};

struct PendingPageCount {
    std::size_t page;
    std::size_t text;
    QString format;
};

void translatePiece(Piece& piece, double dx, double dy) {
    std::visit(
        [&](auto& item) {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, TextItem>) {
                item.box.translate(dx, dy);
                item.textRect.translate(dx, dy);
            } else if constexpr (std::is_same_v<T, ImageItem>) {
                item.rect.translate(dx, dy);
            } else if constexpr (std::is_same_v<T, LineItem>) {
                item.line.translate(dx, dy);
            } else {
                item.shape.rect.translate(dx, dy);
            }
        },
        piece.item);
    piece.top += dy;
    piece.bottom += dy;
}

QRectF alignedTextRect(const QRectF& box, double textWidth, Qt::Alignment alignment) {
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - textWidth;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - textWidth) / 2.0;
    return QRectF(x, box.top(), textWidth, box.height());
}

class LayoutEngine {
public:
    LayoutEngine(const Report& report, RowSource& rows)
        : m_report(report)
        , m_rows(rows)
        , m_reference(1, 1, QImage::Format_ARGB32) {
        m_reference.setDotsPerMeterX(qRound(kReferenceDpi / 0.0254));
        m_reference.setDotsPerMeterY(qRound(kReferenceDpi / 0.0254));
        m_pxPerMm = m_reference.logicalDpiX() / 25.4;
        m_moment =
            report.printTime().isValid() ? report.printTime() : QDateTime::currentDateTime();
        m_doc.pageSetup = report.pageSetup();
        m_doc.title = report.title();
        m_doc.creator = report.creator();
        checkFields();
    }

    LaidOutDocument run() {
        const bool hasDetail = !m_report.band(BandKind::Detail).isEmpty();
        m_onRow = hasDetail && m_rows.first();
        startPage();
        while (m_onRow) {
            placeFlow(build(BandKind::Detail));
            m_onRow = m_rows.next();
        }
        placeFlow(build(BandKind::Summary));
        finishPage();
        resolvePageCounts();
        return std::move(m_doc);
    }

private:
    void checkFields() const {
        for (BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                              BandKind::Summary, BandKind::PageFooter}) {
            for (const Element& element : m_report.band(kind).elements()) {
                if (const auto* field = std::get_if<FieldText>(&element))
                    columnOf(*field);
            }
        }
    }

    int columnOf(const FieldText& field) const {
        if (!field.columnName.isEmpty()) {
            const int column = m_rows.columnIndex(field.columnName);
            if (column < 0)
                throw ReportError(
                    QStringLiteral("O campo \"%1\" do relatório não existe nos dados.")
                        .arg(field.columnName));
            return column;
        }
        if (field.column < 0 || field.column >= m_rows.columnCount())
            throw ReportError(QStringLiteral("A coluna %1 do relatório não existe nos dados.")
                                  .arg(field.column));
        return field.column;
    }

    std::vector<MeasuredLine> measure(const QString& raw, const QFont& font, bool wrap,
                                      double widthMm) {
        QString text = raw;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);

        const bool wrapping = wrap && widthMm > 0.0;
        QTextLayout layout(text, font, &m_reference);
        QTextOption option;
        option.setWrapMode(wrapping ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::ManualWrap);
        layout.setTextOption(option);
        const QFontMetricsF metrics(font, &m_reference);

        std::vector<MeasuredLine> lines;
        double y = 0.0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(wrapping ? widthMm * m_pxPerMm : 1.0e6);
            line.setPosition(QPointF(0.0, y));
            QString lineText = text.mid(line.textStart(), line.textLength());
            while (!lineText.isEmpty() &&
                   (lineText.back().isSpace() || lineText.back() == QChar::LineSeparator))
                lineText.chop(1);
            MeasuredLine measured;
            measured.width = metrics.horizontalAdvance(lineText) / m_pxPerMm;
            measured.text = std::move(lineText);
            measured.top = y / m_pxPerMm;
            measured.height = line.height() / m_pxPerMm;
            lines.push_back(std::move(measured));
            y += line.height();
        }
        layout.endLayout();
        return lines;
    }

    double textWidth(const QString& text, const QFont& font) const {
        return QFontMetricsF(font, &m_reference).horizontalAdvance(text) / m_pxPerMm;
    }

    // Adds the lines of one text element; returns how far the element grew below its box.
    double addText(BandContent& content, BandKind kind, const QString& name, const QRectF& rect,
                   const TextStyle& style, const QString& text, const QString& systemFormat) {
        const bool wrap = style.wordWrap && systemFormat.isEmpty();
        std::vector<MeasuredLine> lines = measure(text, style.font, wrap, rect.width());
        double contentHeight = 0.0;
        double widest = 0.0;
        for (const MeasuredLine& line : lines) {
            contentHeight = line.top + line.height;
            widest = std::max(widest, line.width);
        }
        const double boxHeight = rect.height() > 0.0 ? rect.height() : contentHeight;
        const double boxWidth = rect.width() > 0.0 ? rect.width() : widest;

        double growth = 0.0;
        if (style.canGrow) {
            growth = std::max(0.0, contentHeight - boxHeight);
        } else {
            // A box that may not grow shows the lines that fit, and always its first line.
            auto it = std::find_if(lines.begin() + std::min<std::size_t>(1, lines.size()),
                                   lines.end(), [&](const MeasuredLine& line) {
                                       return line.top + line.height > boxHeight + kEpsilon;
                                   });
            lines.erase(it, lines.end());
            contentHeight = lines.empty() ? 0.0 : lines.back().top + lines.back().height;
        }

        double offset = 0.0;
        if (contentHeight < boxHeight) {
            if (style.alignment & Qt::AlignBottom)
                offset = boxHeight - contentHeight;
            else if (style.alignment & Qt::AlignVCenter)
                offset = (boxHeight - contentHeight) / 2.0;
        }

        for (const MeasuredLine& line : lines) {
            if (line.text.isEmpty())
                continue;
            TextItem item;
            item.text = line.text;
            item.box = QRectF(rect.left(), rect.top() + offset + line.top, boxWidth, line.height);
            item.textRect = alignedTextRect(item.box, line.width, style.alignment);
            item.font = style.font;
            item.alignment = style.alignment & Qt::AlignHorizontal_Mask;
            item.color = style.color;
            item.clipped = line.width > boxWidth + kEpsilon;
            item.band = kind;
            item.name = name;
            Piece piece{item, item.box.top(), item.box.bottom(), systemFormat};
            content.pieces.push_back(std::move(piece));
        }
        return growth;
    }

    BandContent build(BandKind kind) {
        const Band& band = m_report.band(kind);
        BandContent content;
        double growth = 0.0;
        double lowest = 0.0;
        for (const Element& element : band.elements()) {
            std::visit(
                [&](const auto& e) {
                    using T = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<T, Label>) {
                        growth = std::max(growth, addText(content, kind, e.name, e.rect, e.style,
                                                          e.text, QString()));
                    } else if constexpr (std::is_same_v<T, FieldText>) {
                        const QString value = m_onRow ? m_rows.value(columnOf(e)) : QString();
                        growth = std::max(growth, addText(content, kind, e.name, e.rect, e.style,
                                                          value, QString()));
                    } else if constexpr (std::is_same_v<T, SystemText>) {
                        addText(content, kind, e.name, e.rect, e.style, resolve(e.format, 1, 1),
                                e.format);
                    } else if constexpr (std::is_same_v<T, Image>) {
                        ImageItem item{e.image, e.rect, e.keepAspect, kind, e.name};
                        content.pieces.push_back({item, e.rect.top(), e.rect.bottom(), {}});
                    } else if constexpr (std::is_same_v<T, Line>) {
                        LineItem item{e.line, e.width, e.color, kind, e.name};
                        const double top = std::min(e.line.y1(), e.line.y2());
                        const double bottom = std::max(e.line.y1(), e.line.y2());
                        content.pieces.push_back({item, top, bottom, {}});
                    } else {
                        ShapeItem item{e, kind};
                        content.pieces.push_back({item, e.rect.top(), e.rect.bottom(), {}});
                    }
                },
                element);
        }
        for (const Piece& piece : content.pieces)
            lowest = std::max(lowest, piece.bottom);
        // A band given no height is as tall as what it holds.
        content.height = (band.height() > 0.0 ? band.height() : lowest) + growth;
        return content;
    }

    QString resolve(const QString& format, std::size_t page, std::size_t pages) const {
        QString text = format;
        text.replace(QStringLiteral("{date}"), m_moment.toString(QStringLiteral("dd/MM/yyyy")));
        text.replace(QStringLiteral("{time}"), m_moment.toString(QStringLiteral("HH:mm:ss")));
        text.replace(QStringLiteral("{page}"), QString::number(page));
        text.replace(QStringLiteral("{pages}"), QString::number(pages));
        return text;
    }

    void place(const std::vector<Piece>& pieces, double top) {
        const std::size_t pageIndex = m_doc.pages.size() - 1;
        LaidOutPage& page = m_doc.pages.back();
        const double left = m_report.pageSetup().printableRect().left();
        for (Piece piece : pieces) {
            translatePiece(piece, left, top);
            std::visit(
                [&](auto& item) {
                    using T = std::decay_t<decltype(item)>;
                    if constexpr (std::is_same_v<T, TextItem>) {
                        if (!piece.systemFormat.isEmpty()) {
                            const QString format = piece.systemFormat;
                            if (format.contains(QStringLiteral("{pages}")))
                                m_pending.push_back({pageIndex, page.texts.size(), format});
                            setText(item, resolve(format, pageIndex + 1, 0));
                        }
                        page.texts.push_back(std::move(item));
                    } else if constexpr (std::is_same_v<T, ImageItem>) {
                        page.images.push_back(std::move(item));
                    } else if constexpr (std::is_same_v<T, LineItem>) {
                        page.lines.push_back(std::move(item));
                    } else {
                        page.shapes.push_back(std::move(item));
                    }
                },
                piece.item);
        }
    }

    void setText(TextItem& item, const QString& text) const {
        item.text = text;
        const double width = textWidth(text, item.font);
        item.textRect = alignedTextRect(item.box, width, item.alignment);
        item.clipped = width > item.box.width() + kEpsilon;
    }

    void startPage() {
        m_doc.pages.emplace_back();
        const QRectF printable = m_report.pageSetup().printableRect();
        m_y = printable.top();
        for (BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader}) {
            const BandContent content = build(kind);
            place(content.pieces, m_y);
            m_y += content.height;
        }
        m_footer = build(BandKind::PageFooter);
        m_bodyBottom = printable.bottom() - m_footer.height;
        m_pageHasFlow = false;
    }

    void finishPage() { place(m_footer.pieces, m_bodyBottom); }

    void newPage() {
        finishPage();
        startPage();
    }

    void placeFlow(BandContent content) {
        if (content.pieces.empty() && content.height <= 0.0)
            return;
        for (;;) {
            const double room = m_bodyBottom - m_y;
            if (content.height <= room + kEpsilon) {
                place(content.pieces, m_y);
                m_y += content.height;
                m_pageHasFlow = true;
                return;
            }
            if (m_pageHasFlow) {
                newPage();
                continue;
            }
            if (room <= kEpsilon)
                throw ReportError(QStringLiteral(
                    "O cabeçalho e o rodapé do relatório não deixam espaço na página."));

            // The band is taller than a whole page: print what fits here and carry the rest,
            // moved up to the top of the next page.
            std::vector<Piece> now;
            std::vector<Piece> later;
            for (Piece& piece : content.pieces)
                (piece.bottom <= room + kEpsilon ? now : later).push_back(std::move(piece));
            if (now.empty()) {
                // A single piece taller than the page (a picture): it is printed as it is
                // rather than never.
                auto topmost =
                    std::min_element(later.begin(), later.end(),
                                     [](const Piece& a, const Piece& b) { return a.top < b.top; });
                now.push_back(std::move(*topmost));
                later.erase(topmost);
            }
            place(now, m_y);
            m_pageHasFlow = true;
            if (later.empty()) {
                m_y = m_bodyBottom;
                return;
            }
            // The rest keeps the band's own top inset on the next page.
            double inset = now.front().top;
            for (const Piece& piece : now)
                inset = std::min(inset, piece.top);
            double shift = later.front().top;
            for (const Piece& piece : later)
                shift = std::min(shift, piece.top);
            shift = std::max(0.0, shift - std::max(0.0, inset));
            for (Piece& piece : later)
                translatePiece(piece, 0.0, -shift);
            content.pieces = std::move(later);
            content.height = std::max(0.0, content.height - shift);
            newPage();
        }
    }

    void resolvePageCounts() {
        const std::size_t pages = m_doc.pages.size();
        for (const PendingPageCount& pending : m_pending)
            setText(m_doc.pages[pending.page].texts[pending.text],
                    resolve(pending.format, pending.page + 1, pages));
    }

    const Report& m_report;
    RowSource& m_rows;
    QImage m_reference;
    double m_pxPerMm = 0.0;
    QDateTime m_moment;
    LaidOutDocument m_doc;
    bool m_onRow = false;
    double m_y = 0.0;
    double m_bodyBottom = 0.0;
    bool m_pageHasFlow = false;
    BandContent m_footer;
    std::vector<PendingPageCount> m_pending;
};

} // namespace

LaidOutDocument layout(const Report& report, RowSource& rows) {
    return LayoutEngine(report, rows).run();
}

} // namespace platform::report
