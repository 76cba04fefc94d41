/*
 * Binds a check box to a field through FieldDataLink. Whenever the link reloads, load() reads the
 * field into the box with signals blocked. nextCheckState() writes the user's toggle back through
 * the link, then reloads the box from the record. onClick runs from the clicked signal only when
 * that toggle was not refused. onEnter and onExit run on focus changes that are not window
 * switches.
 */
#include "platform/ui/DBCheckBox.h"

#include "platform/data/Field.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

namespace platform::ui {

using platform::data::Field;
using platform::data::FieldType;

DBCheckBox::DBCheckBox(QWidget* parent)
    : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
    , m_link(this) {
    connect(&m_link, &FieldDataLink::reload, this, &DBCheckBox::load);
    connect(this, &QCheckBox::clicked, this, [this] {
        if (onClick && !m_refused)
            runHandler(onClick);
    });
}

void DBCheckBox::setValueChecked(const QString& value) {
    m_checked = value;
    load();
}

void DBCheckBox::setValueUnchecked(const QString& value) {
    m_unchecked = value;
    load();
}

void DBCheckBox::load() {
    if (!m_link.dataSource())
        return;
    Field* f = m_link.field();
    bool on = false;
    if (f && !f->isNull()) {
        if (f->type() == FieldType::Boolean)
            on = f->asBoolean() == f->coerce(m_checked).toBool();
        else
            on = f->asString().compare(m_checked, Qt::CaseInsensitive) == 0;
    }
    // Blocking keeps a reload from emitting toggled as though the user had changed the box.
    const QSignalBlocker block(this);
    setChecked(on);
}

void DBCheckBox::nextCheckState() {
    if (!m_link.dataSource()) {
        QCheckBox::nextCheckState();
        return;
    }
    const bool on = !isChecked();
    const bool written = runHandler([&] {
        if (!m_link.edit())
            return;
        m_link.field()->setValue(on ? m_checked : m_unchecked);
    });
    // The box shows what the record holds, whether the write happened or not.
    load();
    // A toggle counts as refused when the handler failed or the record still holds the old state;
    // clicked follows nextCheckState, so onClick is then skipped.
    m_refused = !written || isChecked() != on;
    if (m_refused)
        Application::beep();
}

void DBCheckBox::focusInEvent(QFocusEvent* event) {
    QCheckBox::focusInEvent(event);
    if (!isWindowSwitch(event) && onEnter)
        runHandler(onEnter);
}

void DBCheckBox::focusOutEvent(QFocusEvent* event) {
    QCheckBox::focusOutEvent(event);
    if (!isWindowSwitch(event) && onExit)
        runHandler(onExit);
}

} // namespace platform::ui
