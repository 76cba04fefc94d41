/*
 * Holds one grid column's settings and tells the owning view what changed. Each setter stores its
 * value and, once the column is in the view's list, calls columnChanged with a kind (Model,
 * Geometry, Sort or Footer), so the view can update that aspect. index is looked up in the view's
 * list on every call rather than stored, so it follows the list as the list changes.
 */
#include "platform/ui/GridColumn.h"

#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridTableView.h"

#include <QTableView>

namespace platform::ui {

GridColumn::GridColumn(GridTableView* view, const QString& objectName)
    : QObject(view)
    , m_view(view) {
    setObjectName(objectName);
}

int GridColumn::index() const {
    // indexOf gives -1 until the column is in the list, and the setters test for that. The search
    // is linear in the number of columns.
    return int(m_view->columns().indexOf(const_cast<GridColumn*>(this)));
}

int GridColumn::currentWidth() const {
    return m_view->tableView()->columnWidth(index());
}

platform::data::Field* GridColumn::field() const {
    // Looks up the model's field at the column's own position, so it relies on the model's columns
    // and the view's columns sharing positions.
    return m_view->dataSetModel()->field(index());
}

void GridColumn::changed() {
    // Columns are configured before they join the view; nothing to apply until then.
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Model);
}

void GridColumn::setCaption(const QString& caption) {
    m_caption = caption;
    changed();
}

void GridColumn::setWidth(int width) {
    // Width, visibility and band only change layout, so they report Geometry instead of going
    // through changed().
    m_width = width;
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Geometry);
}

void GridColumn::setFieldName(const QString& name) {
    m_fieldName = name;
    changed();
}

void GridColumn::setVisible(bool visible) {
    m_visible = visible;
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Geometry);
}

void GridColumn::setSortOrder(SortOrder order) {
    m_sortOrder = order;
    // A change of sort order is reported as Sort.
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Sort);
}

void GridColumn::setHeaderAlignment(Qt::Alignment alignment) {
    m_headerAlignment = alignment;
    changed();
}

void GridColumn::setContentFont(const QFont& font) {
    m_font = font;
    changed();
}

void GridColumn::setFooterSummary(Summary kind, const QString& format) {
    // The kind and the format change together, so the view gets a single Footer notice.
    m_summary = kind;
    m_footerFormat = format;
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Footer);
}

void GridColumn::setFooterAlignment(Qt::Alignment alignment) {
    m_footerAlignment = alignment;
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Footer);
}

QString GridColumn::footerText() const {
    return m_view->footerText(this);
}

void GridColumn::setCheckBox(const QVariant& checked, const QVariant& unchecked) {
    // Nothing in this class turns the check box off again once it is set.
    m_checkBox = true;
    m_checked = checked;
    m_unchecked = unchecked;
    changed();
}

void GridColumn::setEditable(bool editable) {
    m_editable = editable;
    changed();
}

void GridColumn::setBandIndex(int band) {
    m_band = band;
    // The band is reported as Geometry because band sections span their columns' positions.
    if (index() >= 0)
        m_view->columnChanged(this, GridTableView::Change::Geometry);
}

} // namespace platform::ui
