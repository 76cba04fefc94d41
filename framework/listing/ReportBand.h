#pragma once

#include "framework/listing/ReportPrintable.h"
#include "platform/report/Band.h"

#include <QColor>
#include <QList>
#include <QObject>

// A band of a report layout in screen pixels (see ReportPrintable) with its printables, in
// the order they were added. Its width is that of the page between the margins, which the
// report sets when the page turns.
class ReportBand : public QObject {
    Q_OBJECT
public:
    ReportBand(platform::report::BandKind kind, QObject* owner, const QString& name);

    platform::report::BandKind kind() const { return m_kind; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    // Background colour; invalid for none.
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    // A frame line along the band's top edge.
    bool frameTop() const { return m_frameTop; }
    void setFrameTop(bool on) { m_frameTop = on; }

    QList<ReportPrintable*> printables() const;

    // Adds a printable the way the report designer drops one into a band: 10 pixels to the
    // right of the rightmost printable already there, or at x 1 in an empty band. The band
    // owns it; deleting it takes it out of the band.
    ReportPrintable* addPrintable(ReportPrintable::Kind kind);

    // The engine's band: the enabled printables in millimetres, the background and frame
    // first so that the texts print over them.
    platform::report::Band toBand() const;

private:
    platform::report::BandKind m_kind;
    int m_height = 0;
    int m_width = 0;
    QColor m_color;
    bool m_frameTop = false;
};
