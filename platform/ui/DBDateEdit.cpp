#include "platform/ui/DBDateEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace platform::ui {

using platform::data::Field;
using platform::data::FieldType;

namespace {
// The edit's lowest date stands for "no date": Qt shows the special value text (a blank)
// instead of it. A function rather than a namespace-scope constant: a module's start block runs
// before the constants of later translation units are initialised.
QDate noDate() { return QDate(1752, 9, 14); }
} // namespace

DBDateEdit::DBDateEdit(QWidget* parent)
    : QDateEdit(parent)
    , m_link(this) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(noDate());
    setSpecialValueText(QStringLiteral(" "));
    QDateEdit::setDate(noDate());
    connect(&m_link, &FieldDataLink::reload, this, &DBDateEdit::onReload);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading)
            onUserChange();
    });
}

QDate DBDateEdit::date() const {
    const QDate d = QDateEdit::date();
    return d == noDate() ? QDate() : d;
}

void DBDateEdit::setDate(const QDate& date) {
    QDateEdit::setDate(date.isValid() && date > noDate() ? date : noDate());
}

bool DBDateEdit::isNull() const {
    return !date().isValid();
}

void DBDateEdit::load() {
    m_loading = true;
    Field* f = m_link.field();
    setDate(f && !f->isNull() ? f->asDateTime().date() : QDate());
    m_pending = false;
    m_loading = false;
}

void DBDateEdit::onReload(bool force) {
    if (m_pending && !force)
        return;
    load();
}

void DBDateEdit::onUserChange() {
    if (m_link.dataSource()) {
        m_pending = true;
        if (!m_link.editing()) {
            bool ready = false;
            runHandler([&] { ready = m_link.edit(); });
            if (!ready) {
                Application::beep();
                load();
                return;
            }
        }
    }
    if (onChange)
        runHandler(onChange);
}

void DBDateEdit::updateRecord() {
    if (!m_pending)
        return;
    Field* f = m_link.field();
    if (!f) {
        m_pending = false;
        return;
    }
    if (!m_link.editing() && !m_link.edit())
        return;
    const QDate d = date();
    if (!d.isValid())
        f->setValue(QVariant());
    else if (f->type() == FieldType::DateTime)
        f->setValue(d.startOfDay());
    else
        f->setValue(d);
    m_pending = false;
}

void DBDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    const bool wholeText = lineEdit()->selectedText() == lineEdit()->text() || isNull();
    if (erase && wholeText) {
        setDate(QDate());
        return;
    }
    // A digit typed into an empty edit starts from today's date, day first.
    if (isNull() && event->text().size() == 1 && event->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSection(QDateTimeEdit::DaySection);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pending) {
        if (!runHandler([this] { updateRecord(); }))
            return;
    }
    QDateEdit::keyPressEvent(event);
}

void DBDateEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasNull = isNull();
    QDateEdit::mousePressEvent(event);
    // An empty edit opens its calendar on today's month rather than on its placeholder date.
    if (wasNull && calendarWidget() && calendarWidget()->isVisible()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

void DBDateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    if (!isWindowSwitch(event) && onEnter)
        runHandler(onEnter);
}

void DBDateEdit::focusOutEvent(QFocusEvent* event) {
    QDateEdit::focusOutEvent(event);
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
