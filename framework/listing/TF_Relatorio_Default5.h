#pragma once

#include "framework/listing/ReportBand.h"
#include "framework/listing/ReportPrintable.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Printout.h"
#include "platform/report/Report.h"

#include <QObject>

class QWidget;

namespace platform::data {
class DataSet;
}

// The template of the system's printed reports: an A4 page, 10 mm margins, a page header with
// the current company's logo and a title, a page footer with the product line, the date and
// time of issue and the page number. Reports derive from it and add their bands.
class TF_Relatorio_Default5 : public QObject {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject* owner);
    ~TF_Relatorio_Default5() override;

    // Loads the company logo into QRImage1 once per report: only while the image is enabled
    // and its tag is 0. A failure leaves the report without a logo.
    void CarregaLogotipo();
    // Before-print events of the report and of its page header; they leave the flag as is.
    virtual void QuickRepBeforePrint(TF_Relatorio_Default5* sender, bool& printReport);
    virtual void QRBand2BeforePrint(ReportBand* sender, bool& printBand);

    platform::report::PageSetup::Orientation orientation() const;
    // Turns the page; the bands take the new width between the margins.
    void setOrientation(platform::report::PageSetup::Orientation orientation);
    // Width of the bands in pixels: 718 on a portrait page, 1046 on a landscape one.
    int bandWidth() const;

    // The data set whose rows the detail band prints; none prints no rows.
    platform::data::DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(platform::data::DataSet* dataSet) { m_dataSet = dataSet; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // The report in the engine's terms, as it stands (no event is run).
    platform::report::Report toReport() const;
    // Runs the before-print events and lays the report out over every row of its data set,
    // without moving the data set's cursor.
    platform::report::Printout printout();
    // Shows the preview modally, maximized and fitted to the page, with saving as PDF.
    void preview(QWidget* parent = nullptr);
    void exportPdf(const QString& path);

    ReportBand* QRBand2;
    ReportPrintable* QRImage1;
    ReportPrintable* QRLabel1;
    ReportPrintable* QRShape2;
    ReportBand* QRBand4;
    ReportPrintable* ShapeRodape;
    ReportPrintable* QRLabel4;
    ReportPrintable* QRLabel5;
    ReportPrintable* QRSysData1;
    ReportPrintable* QRLabel6;
    ReportPrintable* QRSysData2;

protected:
    // Bands in printing order; subclasses add theirs with addBand.
    ReportBand* addBand(platform::report::BandKind kind, const QString& name, int height);

private:
    platform::report::PageSetup m_pageSetup;
    QString m_title;
    platform::data::DataSet* m_dataSet = nullptr;
};
