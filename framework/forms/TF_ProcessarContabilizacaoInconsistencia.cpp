#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"

#include "framework/listing/DataSetRowSource.h"
#include "framework/shell/Statement.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/report/Printout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

using platform::report::FieldText;
using platform::report::Label;
using platform::report::Line;
using platform::report::SystemText;
using platform::ui::Application;
using platform::ui::GridColumn;

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setClientSize(885, 560);

    B_Imprime =
        new platform::ui::SpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                      QStringLiteral("Imprimir o relatório"));
    B_Imprime->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Print));
    Panel_ToolBar->addButton(B_Imprime);
    B_Imprime->setOnClick([this] { B_ImprimeClick(B_Imprime); });

    Q_Inconsistencia = formQuery(this, "Q_Inconsistencia");
    Q_Inconsistencia->setSql(QStringList{
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from orvik_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
    });
    // The work table keeps whole days; the list shows them as dates, as the report does.
    Q_Inconsistencia->afterOpen = [](platform::data::DataSet& dataSet) {
        if (platform::data::Field* date = dataSet.findField(QStringLiteral("DATA")))
            date->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    };
    DS_Inconsistencia = new platform::data::DataSource(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1 = new QFrame(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new platform::ui::GridTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    gridLayout->addWidget(cxGrid1DBTableView1);
    clientLayout()->addWidget(cxGrid1, 1);

    struct ColumnDef {
        const char* field;
        QString caption;
        int width;
    };
    const ColumnDef columns[] = {
        {"CODIGO_EMPRESA", QStringLiteral("Empresa"), 76},
        {"DATA", QStringLiteral("Data"), 74},
        {"CHAVE", QStringLiteral("Chave"), 69},
        {"ESPECIE", QStringLiteral("Espécie"), 126},
        {"DOCUMENTO", QStringLiteral("Documento"), 146},
        {"DESCRICAO", QStringLiteral("Descrição"), -1},
    };
    for (const ColumnDef& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        GridColumn* column = cxGrid1DBTableView1->addColumn(
            QStringLiteral("cxGrid1DBTableView1") + field, field, c.caption, c.width);
        column->setHeaderAlignment(Qt::AlignCenter);
    }
    cxGrid1DBTableView1->column(0)->setFooterSummary(GridColumn::Summary::Count,
                                                     QStringLiteral("Total:,0"));
    cxGrid1DBTableView1->setFooterVisible(true);
    cxGrid1DBTableView1->setDataSource(DS_Inconsistencia);

    buildReport();
    m_printTarget = [this](const platform::report::Printout& printout) {
        printWithDialog(printout, this);
    };

    Q_Inconsistencia->open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    using platform::report::PageSetup;
    // A4 portrait; left, top, right, bottom margins.
    Relatorio.setPageSetup(
        PageSetup(PageSetup::Orientation::Portrait, QMarginsF(6.35, 6.35, 6.35, 19.05)));
    Relatorio.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    const double width = Relatorio.pageSetup().printableWidth();

    platform::report::Band& header = Relatorio.pageHeader();
    header.setHeight(38.1);
    header
        .add(Label(QStringLiteral("Relação Inconsistências Contabilização"),
                   QRectF(99.7, 2.0, 97.1, 7.0)))
        .named(QStringLiteral("pplbTitulo"))
        .withFont(14, true)
        .aligned(Qt::AlignRight);
    header.add(Line::horizontal(0.3, 10.5, width - 0.3));
    header.add(Label(QStringLiteral("Empresa:"), QRectF(0.8, 13.0, 0, 0)))
        .withFont(9, false, true);
    header.add(Label(QString(), QRectF(15.6, 13.0, 113.2, 0)))
        .named(QStringLiteral("pplbEmpresa"))
        .withFont(9, false, true);
    header.add(Label(QStringLiteral("Período:"), QRectF(2.1, 18.0, 0, 0)))
        .withFont(9, false, true);
    header.add(Label(QString(), QRectF(15.6, 18.0, 67.7, 0)))
        .named(QStringLiteral("pplbPeriodo"))
        .withFont(9, false, true);
    header.add(Line::horizontal(0.3, 30.0, width - 0.3));
    const struct {
        const char* text;
        double left;
    } titles[] = {
        {"Empresa", 0.8},  {"Data", 13.2},      {"Chave", 40.2},
        {"Espécie", 49.5}, {"Documento", 86.5}, {"Descrição", 108.0},
    };
    for (const auto& t : titles)
        header.add(Label(QString::fromUtf8(t.text), QRectF(t.left, 31.0, 0, 0))).withFont(8);
    header.add(Line::horizontal(0.3, 35.0, width - 0.3));

    platform::report::Band& detail = Relatorio.detail();
    detail.setHeight(3.7);
    detail.add(FieldText(QStringLiteral("CODIGO_EMPRESA"), QRectF(0.5, 0.0, 11.1, 3.7)))
        .withFont(8)
        .aligned(Qt::AlignRight);
    detail.add(FieldText(QStringLiteral("DATA"), QRectF(13.2, 0.0, 16.9, 3.7))).withFont(8);
    detail.add(FieldText(QStringLiteral("CHAVE"), QRectF(31.0, 0.0, 17.5, 3.7)))
        .withFont(8)
        .aligned(Qt::AlignRight);
    detail.add(FieldText(QStringLiteral("ESPECIE"), QRectF(49.2, 0.0, 36.0, 3.7))).withFont(8);
    detail.add(FieldText(QStringLiteral("DOCUMENTO"), QRectF(86.5, 0.0, 20.6, 3.7))).withFont(8);
    detail.add(FieldText(QStringLiteral("DESCRICAO_ERRO"), QRectF(108.0, 0.0, 85.5, 3.7)))
        .withFont(8)
        .wrapped(true);

    platform::report::Band& footer = Relatorio.pageFooter();
    footer.setHeight(5.0);
    footer.add(Line::horizontal(0.0, 0.0, width));
    footer.add(Label(QStringLiteral("Orvik - Sistemas Corporativos - RB"), QRectF(0.0, 1.0, 0, 0)))
        .withFont(9);
    footer.add(Label(QStringLiteral("Emissão:"), QRectF(138.4, 1.0, 0, 0))).withFont(9);
    footer.add(SystemText::date(QRectF(153.7, 1.0, 0, 0))).withFont(9);
    footer.add(Label(QStringLiteral("Pag.:"), QRectF(178.9, 1.0, 0, 0))).withFont(9);
    footer.add(SystemText::pageNumber(QRectF(188.0, 1.0, width - 188.0, 0)))
        .withFont(9)
        .aligned(Qt::AlignRight);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = GetNomeEmpresa(currentCompany());
    // The server's date is read once for each half of the period, as the period line always
    // was built.
    sPeriodoContabil = Application::formatShortDate(GetDataServidor().date());
    sPeriodoContabil += QStringLiteral(" a ");
    sPeriodoContabil += Application::formatShortDate(GetDataServidor().date());
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject* Sender) {
    Q_UNUSED(Sender);
    Relatorio.pageHeader().findAs<Label>(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
    Relatorio.pageHeader().findAs<Label>(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject* Sender) {
    Q_UNUSED(Sender);
    RelatorioBeforePrint(this);
    DataSetRowSource rows(*Q_Inconsistencia);
    const platform::report::Printout printout =
        platform::report::Printout::fromReport(Relatorio, rows);
    if (m_printTarget)
        m_printTarget(printout);
}

void TF_ProcessarContabilizacaoInconsistencia::printWithDialog(
    const platform::report::Printout& printout, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printout.preparePrinter(printer);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        printout.print(printer);
}
