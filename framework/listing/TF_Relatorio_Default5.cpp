#include "framework/listing/TF_Relatorio_Default5.h"

#include "framework/listing/DataSetRowSource.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/DataSet.h"
#include "platform/report/Preview.h"
#include "platform/report/VectorRowSource.h"

#include <QColor>
#include <cmath>

namespace report = platform::report;
using Kind = ReportPrintable::Kind;

namespace {

ReportPrintable* place(ReportBand* band, Kind kind, const QString& name, const QRect& geometry) {
    auto* printable = new ReportPrintable(kind, band, name);
    printable->setGeometry(geometry);
    return printable;
}

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject* owner)
    : QObject(owner)
    , m_pageSetup(report::PageSetup::Orientation::Portrait, QMarginsF(10.0, 10.0, 10.0, 10.0))
    , m_title(QStringLiteral("Visualização")) {
    setObjectName(QStringLiteral("F_Relatorio_Default5"));

    QRBand2 = addBand(report::BandKind::PageHeader, QStringLiteral("QRBand2"), 56);
    QRImage1 = place(QRBand2, Kind::Image, QStringLiteral("QRImage1"), QRect(4, 2, 145, 47));
    QRLabel1 = place(QRBand2, Kind::Label, QStringLiteral("QRLabel1"), QRect(0, 12, 0, 24));
    QRLabel1->setCaption(QStringLiteral("Título do Relatório"));
    QRLabel1->setAlignToBand(ReportPrintable::BandAlignment::Right);
    QRLabel1->setAlignment(Qt::AlignRight);
    QRLabel1->setFontSize(14.0);
    QRShape2 =
        place(QRBand2, Kind::Shape, QStringLiteral("QRShape2"), QRect(0, 55, bandWidth(), 1));

    QRBand4 = addBand(report::BandKind::PageFooter, QStringLiteral("QRBand4"), 33);
    ShapeRodape =
        place(QRBand4, Kind::Shape, QStringLiteral("ShapeRodape"), QRect(0, 0, bandWidth(), 1));
    QRLabel4 = place(QRBand4, Kind::Label, QStringLiteral("QRLabel4"), QRect(0, 8, 0, 17));
    QRLabel4->setCaption(QStringLiteral(" ORVIK - Sistemas Corporativos"));
    QRLabel4->setAlignToBand(ReportPrintable::BandAlignment::Left);
    QRLabel5 = place(QRBand4, Kind::Label, QStringLiteral("QRLabel5"), QRect(388, 8, 0, 17));
    QRLabel5->setCaption(QStringLiteral("Emissão:"));
    QRSysData1 =
        place(QRBand4, Kind::SystemData, QStringLiteral("QRSysData1"), QRect(446, 8, 0, 17));
    QRSysData1->setSystemValue(ReportPrintable::SystemValue::DateTime);
    QRLabel6 = place(QRBand4, Kind::Label, QStringLiteral("QRLabel6"), QRect(624, 8, 0, 17));
    QRLabel6->setCaption(QStringLiteral("Página:"));
    QRSysData2 =
        place(QRBand4, Kind::SystemData, QStringLiteral("QRSysData2"), QRect(680, 8, 0, 17));
    QRSysData2->setSystemValue(ReportPrintable::SystemValue::PageNumber);
    QRSysData2->setAlignToBand(ReportPrintable::BandAlignment::Right);
    QRSysData2->setAlignment(Qt::AlignRight);
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

ReportBand* TF_Relatorio_Default5::addBand(report::BandKind kind, const QString& name,
                                           int height) {
    auto* band = new ReportBand(kind, this, name);
    band->setHeight(height);
    band->setWidth(bandWidth());
    return band;
}

void TF_Relatorio_Default5::CarregaLogotipo() {
    if (!QRImage1->isEnabled() || QRImage1->tag() != 0)
        return;
    QRImage1->setTag(1);
    try {
        // A company without a logo prints an empty logo box.
        QRImage1->setPicture(GetLogotipo());
    } catch (const std::exception&) {
        QRImage1->setPicture(QImage());
    }
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TF_Relatorio_Default5* /*sender*/,
                                                bool& /*printReport*/) {
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(ReportBand* /*sender*/, bool& /*printBand*/) {
    CarregaLogotipo();
}

report::PageSetup::Orientation TF_Relatorio_Default5::orientation() const {
    return m_pageSetup.orientation();
}

void TF_Relatorio_Default5::setOrientation(report::PageSetup::Orientation orientation) {
    m_pageSetup.setOrientation(orientation);
    const int width = bandWidth();
    for (ReportBand* band : findChildren<ReportBand*>(QString(), Qt::FindDirectChildrenOnly))
        band->setWidth(width);
}

int TF_Relatorio_Default5::bandWidth() const {
    // Whole pixels, as the layout is drawn: 190 mm give 718, 277 mm give 1046.
    return int(std::floor(m_pageSetup.printableWidth() * 96.0 / 25.4 + 1e-6));
}

report::Report TF_Relatorio_Default5::toReport() const {
    report::Report out;
    out.setPageSetup(m_pageSetup);
    out.setTitle(m_title);
    out.setCreator(QStringLiteral("Orvik"));
    for (const ReportBand* band :
         findChildren<ReportBand*>(QString(), Qt::FindDirectChildrenOnly)) {
        out.band(band->kind()) = band->toBand();
    }
    return out;
}

report::Printout TF_Relatorio_Default5::printout() {
    bool printReport = true;
    QuickRepBeforePrint(this, printReport);
    bool printBand = true;
    QRBand2BeforePrint(QRBand2, printBand);

    const report::Report layout = toReport();
    if (m_dataSet != nullptr && m_dataSet->active()) {
        DataSetRowSource rows(*m_dataSet);
        return report::Printout::fromReport(layout, rows);
    }
    // Without rows the report still prints its page with header and footer.
    report::VectorRowSource none;
    return report::Printout::fromReport(layout, none);
}

void TF_Relatorio_Default5::preview(QWidget* parent) {
    report::Preview dialog(printout(), parent);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

void TF_Relatorio_Default5::exportPdf(const QString& path) {
    printout().exportPdf(path);
}
