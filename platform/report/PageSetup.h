#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

namespace platform::report {

// An A4 sheet, its orientation and its margins, all in millimetres.
class PageSetup {
public:
    enum class Orientation { Portrait, Landscape };

    PageSetup() = default;
    PageSetup(Orientation orientation, const QMarginsF& marginsMm)
        : m_orientation(orientation)
        , m_margins(marginsMm) {}

    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }
    // Left, top, right, bottom.
    const QMarginsF& margins() const { return m_margins; }
    void setMargins(const QMarginsF& marginsMm) { m_margins = marginsMm; }

    QSizeF paperSize() const;
    // The area inside the margins, in page coordinates.
    QRectF printableRect() const;
    double printableWidth() const { return printableRect().width(); }

    // The layout to give a printer or PDF writer: the whole sheet, no margins, because the
    // report places everything itself from the sheet's corner.
    QPageLayout pageLayout() const;

private:
    Orientation m_orientation = Orientation::Portrait;
    QMarginsF m_margins{10.0, 10.0, 10.0, 10.0};
};

} // namespace platform::report
