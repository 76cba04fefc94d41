#include "platform/ui/DBDateEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/RunHandler.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform::ui {

using platform::data::Field;
using platform::data::FieldType;

namespace {
// The edit's lowest date stands for "no date": Qt shows the special value text (a blank)
// instead of it. A function rather than a namespace-scope constant: a module's start block runs
// before the constants of later translation units are initialised.
QDate noDate() {
    return QDate(1752, 9, 14);
}
} // namespace

DBDateEdit::DBDateEdit(QWidget* parent)
    : QDateEdit(parent)
    , FieldControl(this, {.show = [this] { showField(); },
                          .value = [this]() -> QVariant {
                              const QDate d = date();
                              if (!d.isValid())
                                  return QVariant();
                              const Field* f = m_editor.link().field();
                              if (f && f->type() == FieldType::DateTime)
                                  return d.startOfDay();
                              return d;
                          }}) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(noDate());
    setSpecialValueText(QStringLiteral(" "));
    QDateEdit::setDate(noDate());
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_editor.loading() && m_editor.userChanged() && onChange)
            runHandler(onChange);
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

void DBDateEdit::showField() {
    Field* f = m_editor.link().field();
    setDate(f && !f->isNull() ? f->asDateTime().date() : QDate());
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
    if (!m_editor.enterKey(event))
        return;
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
    m_editor.focusIn(event, onEnter);
}

void DBDateEdit::focusOutEvent(QFocusEvent* event) {
    QDateEdit::focusOutEvent(event);
    m_editor.focusOut(event, onExit);
}

} // namespace platform::ui
