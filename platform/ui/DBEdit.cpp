#include "platform/ui/DBEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace platform::ui {

using platform::data::Field;
using platform::data::FieldType;

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_link(this) {
    connect(&m_link, &FieldDataLink::reload, this, &DBEdit::onReload);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
}

void DBEdit::load() {
    m_loading = true;
    Field* f = m_link.field();
    int maxLength = 32767;
    if (f && f->size() > 0 && f->type() == FieldType::String)
        maxLength = f->size();
    setMaxLength(maxLength);
    setText(hasFocus() ? m_link.editText() : m_link.displayText());
    if (hasFocus())
        selectAll();
    m_pending = false;
    m_loading = false;
}

void DBEdit::onReload(bool force) {
    if (m_pending && !force)
        return;
    load();
}

void DBEdit::onTextEdited() {
    if (m_loading || !m_link.dataSource())
        return;
    m_pending = true;
    if (!m_link.editing()) {
        bool ready = false;
        runHandler([&] { ready = m_link.edit(); });
        if (!ready) {
            // The record cannot be changed from here: the keystroke is refused.
            Application::beep();
            load();
        }
    }
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pending) {
        if (!runHandler([this] { updateRecord(); })) {
            selectAll();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::updateRecord() {
    if (!m_pending)
        return;
    Field* f = m_link.field();
    if (!f) {
        m_pending = false;
        return;
    }
    if (!m_link.editing() && !m_link.edit())
        return;
    const QString typed = text();
    f->setValue(typed.isEmpty() ? QVariant() : QVariant(typed));
    m_pending = false;
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a popup is no entering of the control.
    if (isWindowSwitch(event))
        return;
    if (m_link.dataSource() && !m_pending)
        load();
    if (onEnter)
        runHandler(onEnter);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A message box or a popup taking the focus for a while does not leave the control.
    if (isWindowSwitch(event))
        return;
    if (!runHandler([this] { updateRecord(); })) {
        // The field refused the text: the user corrects it where it is.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    if (m_link.dataSource() && !m_pending)
        load();
    if (onExit)
        runHandler(onExit);
}

} // namespace platform::ui
