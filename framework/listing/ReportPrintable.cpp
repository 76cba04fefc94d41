#include "framework/listing/ReportPrintable.h"

#include "framework/listing/ReportBand.h"

ReportPrintable::ReportPrintable(Kind kind, ReportBand* band, const QString& name)
    : QObject(band)
    , m_kind(kind) {
    setObjectName(name);
}

ReportBand* ReportPrintable::band() const {
    return qobject_cast<ReportBand*>(parent());
}
