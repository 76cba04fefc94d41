#include "platform/ui/DBMemo.h"

#include "platform/data/Field.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

#include <QTimer>

namespace platform::ui {

using platform::data::Field;

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_link(this) {
    setTabChangesFocus(true);
    connect(&m_link, &FieldDataLink::reload, this, &DBMemo::onReload);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
}

void DBMemo::load() {
    m_loading = true;
    Field* f = m_link.field();
    setPlainText(f ? f->asString() : QString());
    m_pending = false;
    m_loading = false;
}

void DBMemo::onReload(bool force) {
    if (m_pending && !force)
        return;
    load();
}

void DBMemo::onTextChanged() {
    if (m_loading || !m_link.dataSource())
        return;
    m_pending = true;
    if (!m_link.editing()) {
        bool ready = false;
        runHandler([&] { ready = m_link.edit(); });
        if (!ready) {
            Application::beep();
            load();
        }
    }
}

void DBMemo::updateRecord() {
    if (!m_pending)
        return;
    Field* f = m_link.field();
    if (!f) {
        m_pending = false;
        return;
    }
    if (!m_link.editing() && !m_link.edit())
        return;
    const QString typed = toPlainText();
    f->setValue(typed.isEmpty() ? QVariant() : QVariant(typed));
    m_pending = false;
}

void DBMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (!isWindowSwitch(event) && onEnter)
        runHandler(onEnter);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (isWindowSwitch(event))
        return;
    if (!runHandler([this] { updateRecord(); })) {
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (onExit)
        runHandler(onExit);
}

} // namespace platform::ui
