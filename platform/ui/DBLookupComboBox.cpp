/*
 * Fills a combo box with the rows of a list data set and keeps its choice in step with a bound
 * field or, when unbound, with the list's cursor. refreshList rebuilds the item model and the
 * parallel m_keys list (one key per row, same order), then showCurrent picks the row to show. A
 * change of the current index reaches onUserChoice, which moves the list cursor and writes the key
 * into the field. m_loading marks each index change made by the control itself, so that it is not
 * taken for a user's choice.
 */
#include "platform/ui/DBLookupComboBox.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_link(this)
    , m_items(new QStandardItemModel(this)) {
    setModel(m_items);
    // The drop-down is a table so that several list fields show side by side as columns; headers
    // are hidden and whole rows are selected.
    auto* view = new QTableView(this);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // Each drop-down row is one line of text tall plus a small margin.
    view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->setWordWrap(false);
    setView(view);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The bound record moved or changed, so the shown item follows the field's key again.
    connect(&m_link, &FieldDataLink::reload, this, [this] { showCurrent(); });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index changes made while m_loading is set (rebuilding, showCurrent) are not choices and
        // write nothing.
        if (!m_loading)
            onUserChoice(index);
    });
}

DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::setListSource(DataSource* source) {
    // Connections to the previous list source are dropped first, so a control given a new source
    // no longer refreshes on the old one's changes.
    for (const auto& c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    m_listSource = source;
    if (source) {
        m_listConnections << connect(source, &DataSource::dataChanged, this,
                                     &DBLookupComboBox::refreshList)
                          << connect(source, &DataSource::currentChanged, this, [this] {
                                 // Unbound, the shown item follows the list's cursor; bound, it
                                 // follows the field through the link's reload instead.
                                 if (!m_link.dataSource())
                                     showCurrent();
                             });
    }
    refreshList();
}

void DBLookupComboBox::setKeyField(const QString& name) {
    m_keyField = name;
    refreshList();
}

void DBLookupComboBox::setListField(const QString& names) {
    m_listField = names;
    refreshList();
}

void DBLookupComboBox::refreshList() {
    // Counting the rows reads the rest of a streaming list, which reports back here.
    if (m_refreshing)
        return;
    m_refreshing = true;
    // Clearing and appending items move the current index too, so m_loading covers the whole
    // rebuild.
    m_loading = true;
    m_items->clear();
    m_keys.clear();
    runHandler([this] { fillList(); });
    m_loading = false;
    m_refreshing = false;
    // Clearing lost the current index, so the item to show is chosen again after the rebuild.
    showCurrent();
}

void DBLookupComboBox::fillList() {
    DataSet* ds = m_listSource ? m_listSource->dataSet() : nullptr;
    if (!ds || !ds->active())
        return;
    // Without a key field every row's key is a null QVariant, which indexOfKey never matches.
    const Field* key = ds->findField(m_keyField);
    QList<int> shown;
    // Names are split at ';' and trimmed; unknown names are skipped, so "Name; Code;X" with no
    // field X gives two columns.
    for (const QString& name : m_listField.split(u';', Qt::SkipEmptyParts))
        if (const Field* f = ds->findField(name.trimmed()))
            shown << f->index();
    // With no usable list field the key itself is shown.
    if (shown.isEmpty() && key)
        shown << key->index();
    const int rows = ds->recordCount();
    m_items->setColumnCount(int(shown.size()));
    for (int row = 0; row < rows; ++row) {
        QList<QStandardItem*> cells;
        for (int column : std::as_const(shown))
            cells << new QStandardItem(ds->displayTextAt(row, column));
        m_items->appendRow(cells);
        // m_keys holds row i's key at position i, the same position the combo box uses for its
        // item.
        m_keys << (key ? ds->valueAt(row, key->index()) : QVariant());
    }
}

int DBLookupComboBox::indexOfKey(const QVariant& key) const {
    // A null or invalid key matches no row, so nothing is shown.
    if (key.isNull() || !key.isValid())
        return -1;
    const QString wanted = key.toString();
    // Keys are compared as text and the first equal key wins when keys repeat.
    for (int i = 0; i < m_keys.size(); ++i)
        if (!m_keys.at(i).isNull() && m_keys.at(i).toString() == wanted)
            return i;
    return -1;
}

void DBLookupComboBox::showCurrent() {
    int index = -1;
    if (m_link.dataSource()) {
        if (Field* f = m_link.field())
            index = indexOfKey(f->value());
    } else if (m_listSource && m_listSource->dataSet() && m_listSource->dataSet()->active()) {
        // Unbound, the list's record number is the item position; a number past the filled items
        // shows none.
        index = m_listSource->dataSet()->recNo();
        if (index >= count())
            index = -1;
    }
    m_loading = true;
    setCurrentIndex(index);
    m_loading = false;
}

void DBLookupComboBox::onUserChoice(int index) {
    // A cleared choice (-1) or a position without a key does nothing.
    if (index < 0 || index >= m_keys.size())
        return;
    bool taken = false;
    const bool finished = runHandler([&] {
        DataSet* list = m_listSource ? m_listSource->dataSet() : nullptr;
        // The list cursor moves only when it is not already on the chosen row.
        if (list && list->active() && list->recNo() != index)
            list->moveTo(index);
        if (m_link.dataSource()) {
            // When the record cannot go into Edit, taken stays false and the choice is undone
            // below.
            if (!m_link.edit())
                return;
            m_link.field()->setValue(m_keys.at(index));
        }
        taken = true;
    });
    // A handler that did not finish or a refused edit beeps, and showCurrent puts back the item
    // matching what the field still holds.
    if (!finished || !taken) {
        Application::beep();
        showCurrent();
        return;
    }
    if (onChange)
        runHandler(onChange);
}

void DBLookupComboBox::setItemIndex(int index) {
    // Out-of-range positions become -1 and clear the choice; e.g. 5 on a three-item list shows
    // nothing.
    if (index < -1 || index >= count())
        index = -1;
    setCurrentIndex(index);
}

QVariant DBLookupComboBox::keyValue() const {
    const int index = currentIndex();
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : QVariant();
}

void DBLookupComboBox::setKeyValue(const QVariant& key) {
    setItemIndex(indexOfKey(key));
}

QString DBLookupComboBox::listText(int index) const {
    const QStandardItem* item = m_items->item(index, 0);
    return item ? item->text() : QString();
}

void DBLookupComboBox::showPopup() {
    auto* table = static_cast<QTableView*>(view());
    // The drop-down is as wide as its columns sized to their content plus scroll bar and frame,
    // but never narrower than the box.
    table->resizeColumnsToContents();
    int width = 0;
    for (int c = 0; c < m_items->columnCount(); ++c)
        width += table->columnWidth(c);
    width += table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
    table->setMinimumWidth(qMax(width, this->width()));
    // Marks that the next hidePopup closes a drop-down opened here, so onCloseUp runs once per
    // opening.
    m_popupShown = true;
    QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (!m_popupShown)
        return;
    m_popupShown = false;
    // Qt closes the drop-down before it applies a choice made with the keys; the handler is
    // to see the choice, so it runs once the event is through.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onCloseUp)
                runHandler(onCloseUp);
        },
        Qt::QueuedConnection);
}

void DBLookupComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Focus changes that isWindowSwitch reports run no onEnter.
    if (!isWindowSwitch(event) && onEnter)
        runHandler(onEnter);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Likewise, no onExit runs for a focus change isWindowSwitch reports.
    if (!isWindowSwitch(event) && onExit)
        runHandler(onExit);
}

} // namespace platform::ui
