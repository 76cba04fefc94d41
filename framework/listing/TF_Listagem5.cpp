#include "framework/listing/TF_Listagem5.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/BandedGridTableView.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"

#include <QScopeGuard>
#include <QTableView>
#include <memory>
#include <utility>

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldType;
namespace report = platform::report;

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

constexpr int kFooterShift = 328;

// Dates of this system's database are date-times; a plain date column aligns as they do.
bool isDateTime(FieldType type) {
    return type == FieldType::DateTime || type == FieldType::Date;
}

bool isNumber(FieldType type) {
    return type == FieldType::Integer || type == FieldType::Float || type == FieldType::Numeric;
}

// A plain grid lists numbers to the right.
Qt::Alignment gridAlignment(const Field* field) {
    return field != nullptr && isNumber(field->type()) ? Qt::AlignRight : Qt::AlignLeft;
}

// The table views list numbers, texts and date-times to the right.
Qt::Alignment viewAlignment(const Field* field) {
    if (field == nullptr)
        return Qt::AlignLeft;
    const FieldType type = field->type();
    return isNumber(type) || isDateTime(type) || type == FieldType::String ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
}

// The width a column has in the grid; a hidden column keeps the width it would show with.
int shownWidth(QTableView* table, int column) {
    if (!table->isColumnHidden(column))
        return table->columnWidth(column);
    table->setColumnHidden(column, false);
    const int width = table->columnWidth(column);
    table->setColumnHidden(column, true);
    return width;
}

} // namespace

TF_Listagem5::TF_Listagem5(QObject* owner)
    : TF_Relatorio_Default5(owner) {
    setObjectName(QStringLiteral("F_Listagem5"));

    QRBand2->setHeight(66);
    QRLabel1->setTop(40);
    QRImage1->setHeight(61);
    QRShape2->setEnabled(false);
    ShapeRodape->setEnabled(false);
    QRBand4->setFrameTop(true);
    for (ReportPrintable* text : {QRLabel4, QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        text->setTop(4);
    QRLabel5->setLeft(393);
    QRSysData1->setLeft(451);

    ColumnHeaderBand1 =
        addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    ColumnHeaderBand1->setColor(QColor(192, 192, 192));
    DetailBand1 = addBand(report::BandKind::Detail, QStringLiteral("DetailBand1"), 17);
    DetailBand1->setColor(Qt::white);
}

void TF_Listagem5::CriaRelatorio(platform::ui::DBGrid* Grid) {
    setDataSet(Grid != nullptr ? Grid->dataSet() : nullptr);
    if (dataSet() == nullptr)
        return;
    // Every column of the grid, hidden ones too.
    const QList<platform::ui::DBGridColumn> columns = Grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        platform::ui::DBGridColumn column = columns.at(i);
        column.width = shownWidth(Grid, i);
        CriaColuna(column, Grid->columnField(i));
    }
}

void TF_Listagem5::CriaRelatorio(platform::ui::GridTableView* cxGridTV) {
    setDataSet(cxGridTV != nullptr ? cxGridTV->dataSet() : nullptr);
    if (dataSet() == nullptr)
        return;
    // Every column of the view, hidden ones too.
    for (platform::ui::GridColumn* column : cxGridTV->columns())
        CriaColunaCx(column);
}

void TF_Listagem5::CriaRelatorio(platform::ui::BandedGridTableView* cxGridBDTV) {
    setDataSet(cxGridBDTV != nullptr ? cxGridBDTV->dataSet() : nullptr);
    if (dataSet() == nullptr)
        return;
    for (platform::ui::GridColumn* column : cxGridBDTV->columns()) {
        if (column->isVisible())
            CriaColunaCx(column);
    }
}

void TF_Listagem5::CriaColuna(const platform::ui::DBGridColumn& column, Field* field) {
    addColumn(column.title, column.width, column.fieldName, gridAlignment(field));
}

void TF_Listagem5::CriaColunaCx(platform::ui::GridColumn* column) {
    int width = column->width();
    if (width < 0)
        width = shownWidth(column->view()->tableView(), column->index());
    addColumn(column->caption(), width, column->fieldName(), viewAlignment(column->field()));
}

void TF_Listagem5::addColumn(const QString& caption, int width, const QString& fieldName,
                             Qt::Alignment alignment) {
    ReportPrintable* label = ColumnHeaderBand1->addPrintable(ReportPrintable::Kind::Label);
    label->setAutoSize(false);
    label->setCaption(caption);
    label->setWidth(width);
    label->setTop(2);
    label->setBold(true);
    label->setAlignment(alignment);

    ReportPrintable* text = DetailBand1->addPrintable(ReportPrintable::Kind::DataText);
    text->setAutoSize(false);
    text->setDataSet(dataSet());
    text->setDataField(fieldName);
    text->setWidth(label->width());
    text->setLeft(label->left());
    text->setAlignment(alignment);

    if (text->rightEdge() > DetailBand1->width() &&
        orientation() == report::PageSetup::Orientation::Portrait) {
        setOrientation(report::PageSetup::Orientation::Landscape);
        for (ReportPrintable* moved : {QRLabel5, QRSysData1, QRLabel6, QRSysData2})
            moved->setLeft(moved->left() + kFooterShift);
    }
    if (text->rightEdge() > DetailBand1->width()) {
        delete label;
        delete text;
    }
}

void printListing(platform::ui::DBGrid* grid, platform::ui::GridTableView* tableView,
                  platform::ui::BandedGridTableView* bandedView, const QString& title) {
    if (grid == nullptr && tableView == nullptr && bandedView == nullptr)
        return;
    auto* application = platform::ui::Application::instance();
    F_Listagem5 = new TF_Listagem5(application != nullptr ? application->owner() : nullptr);
    // Freed and the reference cleared however the steps end.
    const auto release = qScopeGuard([] { delete std::exchange(F_Listagem5, nullptr); });

    if (grid != nullptr)
        F_Listagem5->CriaRelatorio(grid);
    else if (tableView != nullptr)
        F_Listagem5->CriaRelatorio(tableView);
    else
        F_Listagem5->CriaRelatorio(bandedView);
    F_Listagem5->QRLabel1->setCaption(title);
    F_Listagem5->preview(application != nullptr ? application->owner() : nullptr);
}
