/*
 * Shows a list of captions as radio buttons in a grid and ties the checked one to a field. rebuild
 * recreates the buttons whenever items or columns change, fieldIndex maps the field's text to a
 * button, and select checks a button without emitting signals. A click reaches onButtonClicked,
 * which writes the item's value and reloads the selection from the field. Entering and leaving the
 * group as a whole is tracked through the application's focusChanged signal and m_inside.
 */
#include "platform/ui/DBRadioGroup.h"

#include "platform/data/Field.h"
#include "platform/ui/RunHandler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace platform::ui {

using platform::data::Field;

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_link(this)
    , m_group(new QButtonGroup(this))
    , m_layout(new QGridLayout(this)) {
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->setHorizontalSpacing(12);
    m_layout->setVerticalSpacing(2);
    // As tall as its rows of buttons; layouts give it no extra height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&m_link, &FieldDataLink::reload, this, &DBRadioGroup::load);
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::onButtonClicked);
    // Entering and leaving the group as a whole, whichever of its buttons has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget (focus left the application) counts as outside.
        const bool inside = now && isAncestorOf(now);
        // Moving between two buttons of the group stays inside and runs no handler.
        if (inside == m_inside)
            return;
        m_inside = inside;
        const std::function<void()>& handler = inside ? onEnter : onExit;
        if (handler)
            runHandler(handler);
    });
}

DBRadioGroup::~DBRadioGroup() {
    // Focus moves while the buttons go; the handlers are gone by then.
    disconnect(qApp, nullptr, this, nullptr);
}

void DBRadioGroup::setItems(const QStringList& captions) {
    m_items = captions;
    rebuild();
}

void DBRadioGroup::setValues(const QStringList& values) {
    m_values = values;
    load();
}

void DBRadioGroup::setColumns(int columns) {
    // Fewer than one column is taken as one.
    m_columns = qMax(1, columns);
    rebuild();
}

void DBRadioGroup::setTabStop(bool on) {
    m_tabStop = on;
    for (QRadioButton* b : std::as_const(m_buttons))
        b->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void DBRadioGroup::rebuild() {
    // Unbound, the selection survives the rebuild by position; bound, it is read from the field
    // again.
    const int selected = itemIndex();
    for (QRadioButton* b : std::as_const(m_buttons)) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items.at(i), this);
        b->setFocusPolicy(m_tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        m_group->addButton(b, i);
        // Placed row by row: with 2 columns, item 3 goes to row 1, column 1.
        m_layout->addWidget(b, i / m_columns, i % m_columns);
        m_buttons << b;
    }
    if (m_link.dataSource())
        load();
    else
        select(selected);
}

QString DBRadioGroup::valueOf(int index) const {
    if (index < 0)
        return QString();
    // A value list shorter than the items falls back to captions: values {"A"} and items {"X","Y"}
    // give "A" for 0 and "Y" for 1.
    if (index < m_values.size())
        return m_values.at(index);
    return index < m_items.size() ? m_items.at(index) : QString();
}

int DBRadioGroup::fieldIndex() const {
    Field* f = m_link.field();
    if (!f || f->isNull())
        return -1;
    const QString v = f->asString();
    for (int i = 0; i < m_buttons.size(); ++i)
        if (valueOf(i).compare(v, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DBRadioGroup::load() {
    if (m_link.dataSource())
        select(fieldIndex());
}

void DBRadioGroup::select(int index) {
    // An exclusive group cannot show no selection; it is opened for the moment it takes.
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i) {
        // The buttons' own signals stay silent, so checking by code is not seen as a user's
        // change.
        const QSignalBlocker block(m_buttons.at(i));
        m_buttons.at(i)->setChecked(i == index);
    }
    m_group->setExclusive(true);
}

int DBRadioGroup::itemIndex() const {
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return i;
    return -1;
}

void DBRadioGroup::setItemIndex(int index) {
    // An index out of range clears the selection.
    select(index >= 0 && index < m_buttons.size() ? index : -1);
}

QString DBRadioGroup::value() const {
    return valueOf(itemIndex());
}

QRadioButton* DBRadioGroup::button(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void DBRadioGroup::onButtonClicked(int index) {
    if (m_link.dataSource()) {
        if (fieldIndex() == index)
            return; // the record holds this value already: nothing changes
        const bool written = runHandler([&] {
            if (!m_link.edit())
                return;
            m_link.field()->setValue(valueOf(index));
        });
        // Reloading shows what the field really holds after the write, which undoes the click when
        // the write failed.
        load();
        // A handler that did not finish, a refused edit, or a stored value that maps to another
        // button all count as failure.
        if (!written || itemIndex() != index) {
            Application::beep();
            return;
        }
    }
    // onClick also runs on each click of an unbound group.
    if (onClick)
        runHandler(onClick);
}

} // namespace platform::ui
