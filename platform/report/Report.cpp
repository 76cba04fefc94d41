#include "platform/report/Report.h"

namespace platform::report {

Band& Report::band(BandKind kind) {
    return const_cast<Band&>(static_cast<const Report*>(this)->band(kind));
}

const Band& Report::band(BandKind kind) const {
    switch (kind) {
    case BandKind::PageHeader:
        return m_pageHeader;
    case BandKind::ColumnHeader:
        return m_columnHeader;
    case BandKind::Detail:
        return m_detail;
    case BandKind::Summary:
        return m_summary;
    case BandKind::PageFooter:
        break;
    }
    return m_pageFooter;
}

} // namespace platform::report
