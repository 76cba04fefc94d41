#include "platform/ui/DBCtrlGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/WatchSource.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <qdrawutil.h>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldType;

// The live panel: the window colour inside a raised edge, and the focus frame while the grid
// itself has the focus (never in the pictures of the other panels).
class DBCtrlGrid::Panel : public QWidget {
public:
    explicit Panel(DBCtrlGrid* grid)
        : QWidget(grid->viewport())
        , m_grid(grid) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), false, 1);
        // Drawn here rather than by the style, which may show a focus frame only after a key
        // moved the focus, and the grid takes the focus only from a click.
        if (m_grid->hasFocus() && !m_grid->m_picturing) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(2, 2, -3, -3));
        }
    }

private:
    DBCtrlGrid* m_grid;
};

// A bound control, its tie to the field, and the stand-in that draws it with another record's
// value in the pictures (a hidden widget of the same kind, so it looks exactly like the
// control).
struct DBCtrlGrid::Binding {
    QComboBox* box = nullptr;
    QLineEdit* edit = nullptr;
    QPointer<QWidget> control;
    FieldDataLink* link = nullptr;
    QWidget* stamp = nullptr;

    // Dresses the stand-in as the control, showing `text`.
    void dressStamp(const QString& text) const {
        stamp->resize(control->size());
        stamp->setFont(control->font());
        stamp->setPalette(control->palette());
        stamp->setEnabled(control->isEnabled());
        if (box) {
            auto* s = static_cast<QComboBox*>(stamp);
            const int at = box->findText(text.trimmed());
            s->setFrame(box->hasFrame());
            s->setItemText(0, at >= 0 ? box->itemText(at) : QString());
            s->setCurrentIndex(at >= 0 ? 0 : -1);
        } else {
            auto* s = static_cast<QLineEdit*>(stamp);
            s->setFrame(edit->hasFrame());
            s->setAlignment(edit->alignment());
            s->setTextMargins(edit->textMargins());
            s->setReadOnly(edit->isReadOnly());
            s->setText(text);
            s->setCursorPosition(0);
        }
    }
};

namespace {

bool isTabStop(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The control that Tab (or Shift+Tab) would give the focus to from `from`.
QWidget* nextTabStop(QWidget* from, bool forward) {
    QWidget* w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != from && !(isTabStop(w) && w->window() == from->window()));
    return w;
}

// Whether Tab (or Shift+Tab) from `from` to `to` comes round the window's tab order: the chain
// passes the window itself between its last control and its first. From a control to itself
// (the window's only tab stop) it goes all the way round.
bool comesRound(QWidget* from, QWidget* to, bool forward) {
    const QWidget* window = from->window();
    QWidget* w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == window)
            return true;
    } while (w != to);
    return false;
}

} // namespace

DBCtrlGrid::DBCtrlGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_panel(new Panel(this)) {
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    setPanelSize(QSize(200, 72));
    arrange();
}

DBCtrlGrid::~DBCtrlGrid() {
    // The controls and the links outlive this part of the grid (they go with its children):
    // none of their signals or events may reach the bindings any more.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    for (const auto& b : m_bindings) {
        delete b->link;
        if (!b->control)
            continue;
        b->control->removeEventFilter(this);
        disconnect(b->control, nullptr, this, nullptr);
        if (b->box)
            disconnect(b->box->model(), nullptr, this, nullptr);
    }
}

void DBCtrlGrid::setDataSource(DataSource* source) {
    if (source == m_source)
        return;
    m_source = source;
    for (const auto& b : m_bindings)
        b->link->setDataSource(source);
    watchSource(m_connections, source, this, [this] { arrange(); });
    arrange();
}

DataSet* DBCtrlGrid::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

void DBCtrlGrid::setPanelSize(const QSize& size) {
    m_panel->resize(size);
    verticalScrollBar()->setPageStep(m_rowCount);
    updateGeometry();
    arrange();
}

QSize DBCtrlGrid::panelSize() const {
    return m_panel->size();
}

void DBCtrlGrid::setRowCount(int rows) {
    m_rowCount = std::max(1, rows);
    verticalScrollBar()->setPageStep(m_rowCount);
    updateGeometry();
    arrange();
}

QWidget* DBCtrlGrid::panel() const {
    return m_panel;
}

QSize DBCtrlGrid::sizeHint() const {
    const int frame = 2 * frameWidth();
    return QSize(panelSize().width() + verticalScrollBar()->sizeHint().width() + frame,
                 panelSize().height() * m_rowCount + frame);
}

QSize DBCtrlGrid::minimumSizeHint() const {
    return sizeHint();
}

void DBCtrlGrid::bindField(QComboBox* box, const QString& fieldName) {
    auto b = std::make_unique<Binding>();
    b->box = box;
    b->control = box;
    auto* stamp = new QComboBox(this);
    stamp->addItem(QString());
    b->stamp = stamp;
    Binding* binding = b.get();
    connectHandler(box, &QComboBox::activated, this,
                   [this, binding] { write(*binding, binding->box->currentText()); });
    // New items can hold the field's text: show it again.
    const auto reshow = [this, binding] {
        showField(*binding);
        viewport()->update();
    };
    connect(box->model(), &QAbstractItemModel::rowsInserted, this, reshow);
    connect(box->model(), &QAbstractItemModel::rowsRemoved, this, reshow);
    connect(box->model(), &QAbstractItemModel::modelReset, this, reshow);
    b->link = new FieldDataLink(this);
    b->link->setFieldName(fieldName);
    addBinding(std::move(b));
}

void DBCtrlGrid::bindField(QLineEdit* edit, const QString& fieldName) {
    auto b = std::make_unique<Binding>();
    b->edit = edit;
    b->control = edit;
    b->stamp = new QLineEdit(this);
    Binding* binding = b.get();
    connectHandler(edit, &QLineEdit::textEdited, this, [this, binding](const QString& text) {
        write(*binding, text.isEmpty() ? QVariant() : QVariant(text));
    });
    b->link = new FieldDataLink(this);
    b->link->setFieldName(fieldName);
    addBinding(std::move(b));
}

void DBCtrlGrid::addBinding(std::unique_ptr<Binding> binding) {
    Binding* b = binding.get();
    b->stamp->hide();
    b->control->installEventFilter(this);
    connect(b->link, &FieldDataLink::reload, this, [this, b] {
        if (!m_writing)
            showField(*b);
    });
    m_bindings.push_back(std::move(binding));
    b->link->setDataSource(m_source);
}

void DBCtrlGrid::showField(Binding& b) {
    if (!b.control)
        return;
    const QString text = b.link->editText();
    if (b.box) {
        const QSignalBlocker blocker(b.box);
        b.box->setCurrentIndex(b.box->findText(text.trimmed()));
        return;
    }
    const Field* f = b.link->field();
    const bool sized = f && f->type() == FieldType::String && f->size() > 0;
    const QSignalBlocker blocker(b.edit);
    // The edit the user is typing in already shows the value: setting it again (a new length
    // limit sets it too) would move the caret to the end and forget what undo can take back.
    const int maxLength = sized ? f->size() : 32767;
    if (b.edit->maxLength() != maxLength)
        b.edit->setMaxLength(maxLength);
    if (b.edit->text() != text)
        b.edit->setText(text);
}

void DBCtrlGrid::showFields() {
    for (const auto& b : m_bindings)
        showField(*b);
}

void DBCtrlGrid::write(Binding& b, const QVariant& value) {
    // Whatever happens, the controls end up showing the record (the value written, the old one
    // when the change was refused, the values a new record was given).
    const auto reshow = qScopeGuard([this] {
        showFields();
        arrange();
    });
    const QScopedValueRollback writing(m_writing, true);
    Field* f = b.link->field();
    if (!f)
        return;
    if (!b.link->edit()) {
        Application::beep();
        return;
    }
    f->setValue(value);
}

int DBCtrlGrid::rows() const {
    const DataSet* ds = dataSet();
    return ds && ds->active() && m_source->enabled() ? ds->fetchedCount() : 0;
}

int DBCtrlGrid::currentRow() const {
    return rows() > 0 ? dataSet()->recNo() : -1;
}

QRect DBCtrlGrid::panelRect(int row) const {
    const int slot = row - m_topRow;
    if (slot < 0 || slot >= m_rowCount)
        return {};
    return QRect(QPoint(0, slot * panelSize().height()), panelSize());
}

void DBCtrlGrid::arrange() {
    if (m_arranging)
        return;
    const QScopedValueRollback arranging(m_arranging, true);
    DataSet* ds = dataSet();
    const bool open = ds && ds->active() && m_source->enabled();
    const int current = currentRow();
    if (current >= 0) {
        if (current < m_topRow)
            m_topRow = current;
        else if (current >= m_topRow + m_rowCount)
            m_topRow = current - m_rowCount + 1;
    }
    // A streaming result is read as far as the view and one more record (so the scroll bar
    // shows there is more).
    if (open && ds->canFetchMore() && ds->fetchedCount() <= m_topRow + m_rowCount)
        ds->fetchMore(m_topRow + m_rowCount + 1 - ds->fetchedCount());
    const int last = std::max(0, rows() - m_rowCount);
    m_topRow = std::clamp(m_topRow, 0, last);
    verticalScrollBar()->setRange(0, last);
    verticalScrollBar()->setValue(m_topRow);
    // Without records the live panel stands first, where typing starts the first record.
    const QRect place = panelRect(current >= 0 ? current : m_topRow);
    m_panel->move(place.topLeft());
    m_panel->setEnabled(open);
    m_panel->update();
    viewport()->update();
}

bool DBCtrlGrid::moveTo(int row) {
    const int current = currentRow();
    if (current < 0)
        return false;
    row = std::clamp(row, 0, rows() - 1);
    if (row == current)
        return false;
    runHandler([&] { dataSet()->moveTo(row); });
    return currentRow() != current;
}

void DBCtrlGrid::scrollContentsBy(int, int) {
    if (m_arranging)
        return;
    m_topRow = verticalScrollBar()->value();
    const int current = currentRow();
    if (current >= 0 && current < m_topRow)
        moveTo(m_topRow);
    else if (current >= m_topRow + m_rowCount)
        moveTo(m_topRow + m_rowCount - 1);
    arrange();
}

QPixmap DBCtrlGrid::picture(int row) {
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(panelSize() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The panel and its other children as they stand, the bound controls left out ...
    QRegion around(m_panel->rect());
    for (const auto& b : m_bindings)
        if (b->control && b->control->isVisibleTo(m_panel))
            around -= QRect(b->control->mapTo(m_panel, QPoint()), b->control->size());
    {
        const QScopedValueRollback picturing(m_picturing, true);
        m_panel->render(&painter, QPoint(), around);
    }
    // ... and drawn in their place by their stand-ins with this record's values.
    const DataSet& ds = *dataSet();
    for (const auto& b : m_bindings) {
        if (!b->control || !b->control->isVisibleTo(m_panel))
            continue;
        const Field* f = ds.findField(b->link->fieldName());
        b->dressStamp(f ? ds.displayTextAt(row, f->index()) : QString());
        b->stamp->render(&painter, b->control->mapTo(m_panel, QPoint()));
    }
    return pixmap;
}

void DBCtrlGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int current = currentRow();
    const int count = rows();
    for (int row = m_topRow; row < std::min(count, m_topRow + m_rowCount); ++row) {
        const QRect place = panelRect(row);
        if (row != current && place.intersects(event->rect()))
            painter.drawPixmap(place.topLeft(), picture(row));
    }
}

void DBCtrlGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = m_topRow + at.y() / std::max(1, panelSize().height());
    if (at.x() >= panelSize().width() || row >= m_topRow + m_rowCount || row >= rows() ||
        !moveTo(row)) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The click was meant for the control it landed on.
    QWidget* target = m_panel->childAt(at - panelRect(row).topLeft());
    while (target && target != m_panel && !(target->focusPolicy() & Qt::ClickFocus))
        target = target->parentWidget();
    if (target && target != m_panel && target->isEnabled())
        target->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void DBCtrlGrid::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int current = currentRow();
    int row = -1;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        row = current - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        row = current + 1;
        break;
    case Qt::Key_PageUp:
        row = current - m_rowCount;
        break;
    case Qt::Key_PageDown:
        row = current + m_rowCount;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        // The last record of a streaming result is known only once all of it is read.
        if (DataSet* ds = dataSet(); ds && current >= 0)
            runHandler([&] { ds->fetchAll(); });
        row = rows() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveTo(row);
    event->accept();
}

bool DBCtrlGrid::moveKey(Binding& b, QKeyEvent* event) {
    const int current = currentRow();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool tab = key == Qt::Key_Tab && modifiers == Qt::NoModifier;
    const bool backtab =
        key == Qt::Key_Backtab || (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
    if (tab || backtab) {
        const bool forward = tab;
        QWidget* beyond = nextTabStop(b.control, forward);
        // Within the panel Tab goes on as anywhere else, unless it comes round the window's
        // tab order back to the panel's first control (its last, backwards).
        const bool intoPanel = m_panel->isAncestorOf(beyond);
        if (intoPanel && !comesRound(b.control, beyond, forward))
            return false;
        int row = current + (forward ? 1 : -1);
        if (row < 0 || row >= rows()) {
            // Past the last record (the first, backwards) Tab leaves the grid, or, when nothing
            // else of the window takes the focus, goes round to the first record (the last).
            if (!intoPanel)
                return false;
            row = forward ? 0 : rows() - 1;
        }
        if (row != current && !moveTo(row))
            return false;
        // The same panel now stands on that record: enter it from its first (or last) control.
        QWidget* enter = beyond;
        while (!m_panel->isAncestorOf(enter))
            enter = nextTabStop(enter, forward);
        enter->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // A drop-down list keeps the arrow keys for its items.
    if (!b.edit || modifiers != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Up:
        moveTo(current - 1);
        return true;
    case Qt::Key_Down:
        moveTo(current + 1);
        return true;
    case Qt::Key_PageUp:
        moveTo(current - m_rowCount);
        return true;
    case Qt::Key_PageDown:
        moveTo(current + m_rowCount);
        return true;
    default:
        return false;
    }
}

bool DBCtrlGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (const auto& b : m_bindings)
            if (b->control == watched)
                return moveKey(*b, static_cast<QKeyEvent*>(event));
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void DBCtrlGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_panel->update();
}

void DBCtrlGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_panel->update();
}

} // namespace platform::ui
