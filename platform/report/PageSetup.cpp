#include "platform/report/PageSetup.h"

#include <QPageSize>

namespace platform::report {

QSizeF PageSetup::paperSize() const {
    const QSizeF a4(210.0, 297.0);
    return m_orientation == Orientation::Portrait ? a4 : a4.transposed();
}

QRectF PageSetup::printableRect() const {
    return QRectF(QPointF(0, 0), paperSize()).marginsRemoved(m_margins);
}

QPageLayout PageSetup::pageLayout() const {
    QPageLayout layout(QPageSize(QPageSize::A4),
                       m_orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                              : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace platform::report
