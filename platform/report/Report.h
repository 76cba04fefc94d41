#pragma once

#include <QDateTime>
#include <QString>

#include "platform/report/Band.h"
#include "platform/report/PageSetup.h"

namespace platform::report {

// A band report: page setup, the five bands and a title for the PDF's document information.
// Build one, then lay it out over a RowSource (layout()) and print or export the result
// (Printout).
class Report {
public:
    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }

    Band& pageHeader() { return m_pageHeader; }
    Band& columnHeader() { return m_columnHeader; }
    Band& detail() { return m_detail; }
    Band& summary() { return m_summary; }
    Band& pageFooter() { return m_pageFooter; }
    Band& band(BandKind kind);
    const Band& band(BandKind kind) const;

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The program named as the PDF's creator.
    const QString& creator() const { return m_creator; }
    void setCreator(const QString& creator) { m_creator = creator; }

    // The moment that {date} and {time} show; when not set, the moment of the layout.
    const QDateTime& printTime() const { return m_printTime; }
    void setPrintTime(const QDateTime& moment) { m_printTime = moment; }

private:
    PageSetup m_pageSetup;
    Band m_pageHeader;
    Band m_columnHeader;
    Band m_detail;
    Band m_summary;
    Band m_pageFooter;
    QString m_title;
    QString m_creator;
    QDateTime m_printTime;
};

} // namespace platform::report
