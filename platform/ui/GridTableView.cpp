/*
 * Builds a table view inside a sunken frame, with a footer strip under it, and keeps the data set
 * model, the declared GridColumn list, the header and the footer in step. Column declarations
 * reach the model through applyModelColumns, widths and visibility reach the header through
 * applyGeometry, and sort marks reach it through applySortMarks; a GridColumn reports its changes
 * through columnChanged, which picks one of these. The data set's cursor and the table's current
 * index follow each other through followCursor and onCurrentChanged, and m_following stops each
 * from echoing the other. Footer summaries are recomputed lazily: model changes mark them stale,
 * and either a zero-delay timer or a direct footerText call computes them once.
 */
#include "platform/ui/GridTableView.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/CheckBoxDelegate.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/Look.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/TitleHeader.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldType;

GridTableView::GridTableView(QWidget* parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
    , m_table(new QTableView(this))
    , m_model(new DataSetModel(this))
    , m_footer(new GridFooter(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Margins equal to the frame width keep the table and the footer inside the frame this widget
    // paints.
    m_layout->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    m_layout->setSpacing(0);
    m_layout->addWidget(m_table, 1);
    m_layout->addWidget(m_footer);
    // The footer stays hidden until setFooterVisible shows it.
    m_footer->hide();

    // The outer frame draws the border, so the table draws none of its own.
    m_table->setFrameShape(QFrame::NoFrame);
    // Column widths are given in pixels for a compact grid face: one point under the forms'.
    QFont gridFont = look::standardFont();
    gridFont.setPointSize(gridFont.pointSize() - 1);
    m_table->setFont(gridFont);
    m_footer->setFont(gridFont);
    m_model->setFont(gridFont);
    m_table->setHorizontalHeader(new TitleHeader(m_table));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new CheckBoxDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // Rows are the font's line height plus 5 pixels, so a 14-pixel line gives 19-pixel rows. A
    // user can shrink them to 2 pixels over the line.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 5);
    m_table->verticalHeader()->setMinimumSectionSize(m_table->fontMetrics().height() + 2);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // Section -1 shows no indicator until a column carries a sort order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setMinimumSectionSize(8);
    setFocusProxy(m_table);
    // Only resizes of the viewport matter, and only with auto width: see eventFilter.
    m_table->viewport()->installEventFilter(this);

    connect(header, &QHeaderView::sectionClicked, this, &GridTableView::onHeaderClicked);
    // The footer cells and any subclass band must line up with the sections after every resize,
    // header relayout or horizontal scroll.
    auto repaintEdges = [this] {
        m_footer->update();
        columnsMoved();
    };
    connect(header, &QHeaderView::sectionResized, this, repaintEdges);
    connect(header, &QHeaderView::geometriesChanged, this, repaintEdges);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintEdges);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GridTableView::onCurrentChanged);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The model column index maps to the GridColumn at the same position; column() gives null
        // if it is out of range.
        emit cellDoubleClicked(this, index.row(), column(index.column()));
    });
    connect(m_model, &DataSetModel::currentRowChanged, this, &GridTableView::followCursor);
    // A reset can change fields and titles, and defaultWidth depends on both, so widths are
    // recomputed.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyGeometry();
        markFooterDirty();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &GridTableView::markFooterDirty);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GridTableView::markFooterDirty);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &GridTableView::markFooterDirty);
}

GridTableView::~GridTableView() {
    // The table and its header outlive this part of the object while QWidget takes the
    // children down; nothing of theirs may call back into it by then.
    m_table->viewport()->removeEventFilter(this);
    m_table->horizontalHeader()->disconnect(this);
    m_table->horizontalScrollBar()->disconnect(this);
    m_table->selectionModel()->disconnect(this);
    m_table->disconnect(this);
    m_model->disconnect(this);
}

void GridTableView::setDataSource(DataSource* source) {
    m_model->setDataSource(source);
}

DataSource* GridTableView::dataSource() const {
    return m_model->dataSource();
}

DataSet* GridTableView::dataSet() const {
    return m_model->dataSet();
}

GridColumn* GridTableView::addColumn(const QString& objectName, const QString& fieldName,
                                     const QString& caption, int width) {
    // A width of -1 (the default) leaves the column to defaultWidth.
    auto* c = new GridColumn(this, objectName);
    c->setFieldName(fieldName);
    c->setCaption(caption);
    c->setWidth(width);
    m_columns << c;
    // The model's whole column list is rebuilt on each addition.
    applyModelColumns();
    return c;
}

GridColumn* GridTableView::column(int index) const {
    // Gives null for any index out of range, including -1.
    return index >= 0 && index < m_columns.size() ? m_columns.at(index) : nullptr;
}

GridColumn* GridTableView::columnByFieldName(const QString& fieldName) const {
    // The match ignores case; with duplicate field names the first column wins.
    for (GridColumn* c : m_columns)
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void GridTableView::columnChanged(GridColumn*, Change change) {
    switch (change) {
    case Change::Model:
        applyModelColumns();
        break;
    case Change::Geometry:
        applyGeometry();
        break;
    case Change::Sort:
        applySortMarks();
        break;
    case Change::Footer:
        // The summaries are marked stale and the footer asks for a repaint, so it shows the new
        // summary kind or format.
        markFooterDirty();
        m_footer->update();
        break;
    }
}

void GridTableView::applyModelColumns() {
    // The list is rebuilt from m_columns in order, so model column i is always m_columns[i];
    // column(), applyGeometry and the header signals rely on that match.
    std::vector<DataSetModel::Column> columns;
    for (const GridColumn* c : std::as_const(m_columns)) {
        DataSetModel::Column mc;
        mc.fieldName = c->fieldName();
        // A column without a caption has an empty header, as the screens declare it.
        mc.title = c->caption().isEmpty() ? QStringLiteral(" ") : c->caption();
        mc.titleAlignment = c->headerAlignment();
        mc.checkBox = c->isCheckBox();
        mc.checkedValue = c->checkedValue();
        mc.uncheckedValue = c->uncheckedValue();
        mc.editable = c->isEditable();
        mc.font = c->contentFont();
        columns.push_back(mc);
    }
    m_model->setColumns(columns);
}

// Width of a column without its own: the larger of the title plus 24 pixels of padding and a
// character count for the field type plus 8. Strings take their size capped at 30, or 20 when the
// size is unknown; memos take 30, date-times 18, anything else 10. Example: a 12-character string
// field with a 6-pixel average character gives 12*6+8 = 80, and a 40-pixel title gives 64, so the
// result is 80.
int GridTableView::defaultWidth(int column) const {
    const QFontMetrics body = m_table->fontMetrics();
    const QFontMetrics title(m_table->horizontalHeader()->font());
    const int titleWidth =
        title.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + 24;
    int chars = 10;
    if (Field* f = m_model->field(column)) {
        if (f->type() == FieldType::String || f->type() == FieldType::Unknown)
            chars = f->size() > 0 ? qMin(f->size(), 30) : 20;
        else if (f->type() == FieldType::Memo)
            chars = 30;
        else if (f->type() == FieldType::DateTime)
            chars = 18;
    }
    return qMax(titleWidth, chars * body.averageCharWidth() + 8);
}

void GridTableView::applyGeometry() {
    // This guard stops a nested call while a layout pass is still running.
    if (m_applying)
        return;
    m_applying = true;
    QHeaderView* header = m_table->horizontalHeader();
    int total = 0;
    QList<int> widths;
    // The loop covers only columns present both here and in the model. Hidden columns still get a
    // width entry, so positions in widths match column indices.
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i) {
        const GridColumn* c = m_columns.at(i);
        const int w = c->width() >= 0 ? c->width() : defaultWidth(i);
        widths << w;
        m_table->setColumnHidden(i, !c->isVisible());
        if (c->isVisible())
            total += w;
    }
    const int available = m_table->viewport()->width();
    // Fitting needs a positive total and a positive viewport width; this also keeps the division
    // below from dividing by zero.
    const bool fit = m_autoWidth && total > 0 && available > 0;
    m_table->setHorizontalScrollBarPolicy(m_autoWidth ? Qt::ScrollBarAlwaysOff
                                                      : Qt::ScrollBarAsNeeded);
    int used = 0;
    int lastVisible = -1;
    for (int i = 0; i < widths.size(); ++i) {
        if (!m_columns.at(i)->isVisible())
            continue;
        lastVisible = i;
        // Each share is proportional. Widths 100, 200 and 100 over a 600-pixel viewport give 150,
        // 300 and 150. The 64-bit product cannot overflow, and 8 matches the header's minimum
        // section size.
        const int w = fit ? qMax(8, int(qint64(widths.at(i)) * available / total)) : widths.at(i);
        header->resizeSection(i, w);
        used += w;
    }
    // A last column without a width of its own takes the room left over.
    header->setStretchLastSection(!m_autoWidth && lastVisible >= 0 &&
                                  m_columns.at(lastVisible)->width() < 0);
    // Rounding leaves a few pixels: the last column takes them.
    if (fit && lastVisible >= 0 && used != available)
        header->resizeSection(lastVisible,
                              qMax(8, header->sectionSize(lastVisible) + available - used));
    applySortMarks();
    m_applying = false;
    m_footer->update();
    columnsMoved();
}

// The header shows one indicator, so only the first column with a sort order is marked; -1 clears
// the mark when no column has one.
void GridTableView::applySortMarks() {
    QHeaderView* header = m_table->horizontalHeader();
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn::SortOrder order = m_columns.at(i)->sortOrder();
        if (order != GridColumn::SortOrder::None) {
            header->setSortIndicator(i, order == GridColumn::SortOrder::Ascending
                                            ? Qt::AscendingOrder
                                            : Qt::DescendingOrder);
            return;
        }
    }
    header->setSortIndicator(-1, Qt::AscendingOrder);
}

void GridTableView::setColumnAutoWidth(bool on) {
    m_autoWidth = on;
    applyGeometry();
}

bool GridTableView::eventFilter(QObject* watched, QEvent* event) {
    // The width is refitted from the event loop, after the resize has taken effect. The base
    // result is returned, so the event still reaches the viewport.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize && m_autoWidth)
        QTimer::singleShot(0, this, &GridTableView::applyGeometry);
    return QFrame::eventFilter(watched, event);
}

GridColumn* GridTableView::focusedColumn() const {
    return column(m_focusedColumn);
}

void GridTableView::setFocusedColumn(GridColumn* c) {
    // A column not in this view is ignored.
    const int i = int(m_columns.indexOf(c));
    if (i < 0)
        return;
    m_focusedColumn = i;
    const QModelIndex current = m_table->currentIndex();
    // The current cell moves to the same row in the new column without touching the selection
    // (NoUpdate). onCurrentChanged then sees an unchanged row and emits nothing.
    if (current.isValid() && current.column() != i)
        m_table->selectionModel()->setCurrentIndex(m_model->index(current.row(), i),
                                                   QItemSelectionModel::NoUpdate);
}

int GridTableView::focusedRow() const {
    const DataSet* ds = m_model->dataSet();
    // This is the data set's record number, not the table's current row; it is -1 without a data
    // set or while the set is inactive.
    return ds && ds->active() ? ds->recNo() : -1;
}

void GridTableView::onHeaderClicked(int section) {
    GridColumn* clicked = column(section);
    if (!clicked)
        return;
    // Receivers get the signal before the marks change, so they see the old order.
    emit headerClicked(this, clicked);
    if (!m_sortOnHeaderClick) {
        // The marks are put back from the columns, so the header shows only what the columns hold.
        applySortMarks();
        return;
    }
    // Ascending becomes descending; descending or unsorted becomes ascending.
    const GridColumn::SortOrder next = clicked->sortOrder() == GridColumn::SortOrder::Ascending
                                           ? GridColumn::SortOrder::Descending
                                           : GridColumn::SortOrder::Ascending;
    for (GridColumn* c : std::as_const(m_columns))
        c->m_sortOrder = GridColumn::SortOrder::None;
    clicked->m_sortOrder = next;
    applySortMarks();
}

void GridTableView::onCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (current.isValid())
        m_focusedColumn = current.column();
    const int row = current.isValid() ? current.row() : -1;
    // While followCursor moves the index, the change came from the data set, so the cursor is not
    // moved back.
    if (!m_following && row >= 0) {
        DataSet* ds = m_model->dataSet();
        if (ds && ds->active() && ds->recNo() != row) {
            // If the move fails, the table is put back on the data set's row after this signal
            // returns, and no row change is reported.
            if (!runHandler([&] { ds->moveTo(row); })) {
                QMetaObject::invokeMethod(
                    this, [this] { followCursor(focusedRow()); }, Qt::QueuedConnection);
                return;
            }
        }
    }
    // m_lastRow starts at -1, so the first real row is always reported, and repeated moves within
    // one row are not.
    if (row != m_lastRow) {
        m_lastRow = row;
        emit focusedRecordChanged(this, row);
    }
}

void GridTableView::followCursor(int row) {
    // This guard stops the index change below from coming back through onCurrentChanged into
    // another follow.
    if (m_following)
        return;
    m_following = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // The focused column is clamped to the model: with 3 columns, a stored 5 becomes 2, and
        // with none it becomes 0.
        const int c = qBound(0, m_focusedColumn, qMax(0, m_model->columnCount() - 1));
        const QModelIndex target = m_model->index(row, c);
        if (m_table->currentIndex() != target)
            m_table->selectionModel()->setCurrentIndex(
                target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_table->scrollTo(target);
    } else if (m_table->currentIndex().isValid()) {
        m_table->selectionModel()->clearCurrentIndex();
    }
    m_following = false;
}

void GridTableView::paintNow() {
    if (!isVisible())
        return;
    // Pending item layout is done first so that repaint paints the new rows synchronously.
    m_table->doItemsLayout();
    repaint();
}

void GridTableView::setFooterVisible(bool visible) {
    m_footer->setVisible(visible);
    // Marked stale here, showing the footer schedules a computation; while it is hidden,
    // markFooterDirty schedules nothing.
    markFooterDirty();
}

bool GridTableView::footerVisible() const {
    // isHidden holds the footer's own setting even while the view itself is not on screen.
    return !m_footer->isHidden();
}

void GridTableView::markFooterDirty() {
    // Model changes reported while computeFooters reads the data set do not mark its fresh result
    // stale.
    if (m_computingFooter)
        return;
    m_footerDirty = true;
    if (m_footer->isHidden() || m_footerScheduled)
        return;
    // Many changes in one pass of the event loop share one timer and one computation.
    m_footerScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_footerScheduled = false;
        if (m_footerDirty)
            computeFooters();
        m_footer->update();
    });
}

void GridTableView::computeFooters() {
    m_computingFooter = true;
    m_footerTexts.clear();
    DataSet* ds = m_model->dataSet();
    runHandler([&] {
        if (!ds || !ds->active())
            return;
        // Summaries are over every row, so a streaming data set is read to its end here.
        const int rows = ds->recordCount();
        for (const GridColumn* c : std::as_const(m_columns)) {
            if (c->footerSummary() == GridColumn::Summary::None)
                continue;
            // A Count summary is the record count. Other summaries add the non-null values
            // converted to double, so 2.5, null and 4 give 6.5. A field the data set lacks gives
            // 0. Columns without a summary get no entry, and footerText returns an empty string
            // for them.
            double value = 0;
            if (c->footerSummary() == GridColumn::Summary::Count) {
                value = rows;
            } else if (const Field* f = ds->findField(c->fieldName())) {
                for (int row = 0; row < rows; ++row) {
                    const QVariant v = ds->valueAt(row, f->index());
                    if (!v.isNull())
                        value += v.toDouble();
                }
            }
            m_footerTexts.insert(
                c, platform::data::formatNumber(value, c->footerFormat(), QLocale()));
        }
    });
    m_footerDirty = false;
    m_computingFooter = false;
}

QString GridTableView::footerText(const GridColumn* c) {
    // A stale footer is computed here synchronously, without waiting for the timer.
    if (m_footerDirty)
        computeFooters();
    return m_footerTexts.value(c);
}

void GridTableView::setCellStyleHook(CellStyleHook hook) {
    m_model->setCellStyleHook(std::move(hook));
    // Cells are repainted so the hook's colours show at once.
    m_table->viewport()->update();
}

void GridTableView::setStyles(const GridStyles& styles) {
    m_styles = styles;
    QPalette pal = m_table->palette();
    // Colours go into both the active and the inactive group, so they hold while the window lacks
    // focus. Unset colours leave what the palette already held.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (styles.content.isValid())
            pal.setColor(group, QPalette::Base, styles.content);
        if (styles.contentText.isValid())
            pal.setColor(group, QPalette::Text, styles.contentText);
        if (styles.contentEven.isValid())
            pal.setColor(group, QPalette::AlternateBase, styles.contentEven);
        if (styles.selection.isValid())
            pal.setColor(group, QPalette::Highlight, styles.selection);
        if (styles.selectionText.isValid())
            pal.setColor(group, QPalette::HighlightedText, styles.selectionText);
    }
    m_table->setPalette(pal);
    m_table->setAlternatingRowColors(styles.contentEven.isValid());
    if (styles.contentFont) {
        m_table->setFont(*styles.contentFont);
        m_model->setFont(*styles.contentFont);
        // Row height is derived from the new font as in the constructor, its line height plus 5.
        m_table->verticalHeader()->setDefaultSectionSize(
            QFontMetrics(*styles.contentFont).height() + 5);
    }
    if (styles.header.isValid()) {
        // Section borders are the header colour darkened to 140 percent.
        m_table->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; color: black;"
                           " border: none; border-right: 1px solid %2;"
                           " border-bottom: 1px solid %2; padding: 2px 4px; }")
                .arg(styles.header.name(), styles.header.darker(140).name()));
    }
    m_footer->update();
}

} // namespace platform::ui
