/*
 * Builds, records and answers message boxes. messageBox() resolves the title and button captions
 * into a MessageRecord. That record goes to the responder when one is set, or to runBox(), which
 * runs a modal QMessageBox. The answered record is then appended to the history. Local helpers map
 * a Button to its QMessageBox role, a MessageType to an icon, and a button set to the answer for
 * Escape; modalResultOf() turns a Button into its modal_result number.
 */
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {

namespace {

// Captions are looked up for offered buttons in this order. runBox() adds them from a map keyed by
// Button, so the box itself receives them in ascending flag order.
constexpr Button kAllButtons[] = {
    Button::Yes,    Button::No,  Button::Ok,      Button::Cancel,   Button::Abort, Button::Retry,
    Button::Ignore, Button::All, Button::NoToAll, Button::YesToAll, Button::Help};

// Retry and Ignore count as accepting buttons; NoButton has no role.
QMessageBox::ButtonRole role(Button b) {
    switch (b) {
    case Button::Ok:
    case Button::Retry:
    case Button::Ignore:
        return QMessageBox::AcceptRole;
    case Button::Cancel:
    case Button::Abort:
        return QMessageBox::RejectRole;
    case Button::Yes:
    case Button::All:
    case Button::YesToAll:
        return QMessageBox::YesRole;
    case Button::No:
    case Button::NoToAll:
        return QMessageBox::NoRole;
    case Button::Help:
        return QMessageBox::HelpRole;
    case Button::NoButton:
        break;
    }
    return QMessageBox::InvalidRole;
}

QMessageBox::Icon icon(MessageType type) {
    switch (type) {
    case MessageType::Information:
        return QMessageBox::Information;
    case MessageType::Warning:
        return QMessageBox::Warning;
    case MessageType::Error:
        return QMessageBox::Critical;
    case MessageType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Picks the first offered of Cancel, No and Ok. For example, Yes|No gives No, and Yes|Help gives
// NoButton.
Button escapeAnswer(Buttons buttons) {
    for (Button b : {Button::Cancel, Button::No, Button::Ok})
        if (buttons.testFlag(b))
            return b;
    return Button::NoButton;
}

} // namespace

// Any value outside the listed buttons maps to modal_result::None.
int modalResultOf(Button button) {
    switch (button) {
    case Button::NoButton:
        return modal_result::None;
    case Button::Ok:
        return modal_result::Ok;
    case Button::Cancel:
        return modal_result::Cancel;
    case Button::Abort:
        return modal_result::Abort;
    case Button::Retry:
        return modal_result::Retry;
    case Button::Ignore:
        return modal_result::Ignore;
    case Button::Yes:
        return modal_result::Yes;
    case Button::No:
        return modal_result::No;
    case Button::All:
        return modal_result::All;
    case Button::NoToAll:
        return modal_result::NoToAll;
    case Button::YesToAll:
        return modal_result::YesToAll;
    case Button::Help:
        return modal_result::Help;
    }
    return modal_result::None;
}

QString DialogService::defaultTitle(MessageType type) {
    switch (type) {
    case MessageType::Information:
        return QStringLiteral("Informação");
    case MessageType::Warning:
        return QStringLiteral("Advertência");
    case MessageType::Error:
        return QStringLiteral("Erro");
    case MessageType::Confirmation:
        return QStringLiteral("Confirmação");
    }
    return {};
}

QString DialogService::defaultCaption(Button button) {
    switch (button) {
    case Button::Ok:
        return QStringLiteral("OK");
    case Button::Cancel:
        return QStringLiteral("Cancela");
    case Button::Abort:
        return QStringLiteral("&Aborta");
    case Button::Retry:
        return QStringLiteral("&Retry");
    case Button::Ignore:
        return QStringLiteral("&Ignore");
    case Button::Yes:
        return QStringLiteral("&Sim");
    case Button::No:
        return QStringLiteral("&Não");
    case Button::All:
        return QStringLiteral("&All");
    case Button::NoToAll:
        return QStringLiteral("N&o to All");
    case Button::YesToAll:
        return QStringLiteral("Yes to &All");
    case Button::Help:
        return QStringLiteral("&Help");
    case Button::NoButton:
        break;
    }
    return {};
}

// When no title was set, this falls back to the application's display name.
QString DialogService::applicationTitle() const {
    if (!m_applicationTitle.isEmpty())
        return m_applicationTitle;
    return QGuiApplication::applicationDisplayName();
}

Button DialogService::messageBox(MessageType type, const QString& text, Buttons buttons,
                                 const QString& title, Button defaultButton,
                                 const MessageCaptions& captions) {
    // An empty button set becomes Ok, so every box offers at least one button.
    if (buttons == Buttons())
        buttons = Button::Ok;
    MessageRecord record;
    record.type = type;
    record.text = text;
    record.title = title;
    // The title is resolved in three steps: the explicit title, then the caller's caption for the
    // type, then the default title.
    if (record.title.isEmpty())
        record.title = captions.titles.value(type);
    if (record.title.isEmpty())
        record.title = defaultTitle(type);
    record.buttons = buttons;
    record.defaultButton = defaultButton;
    // Captions are stored only for offered buttons, and an empty caller caption counts as missing.
    for (Button b : kAllButtons) {
        if (!buttons.testFlag(b))
            continue;
        QString caption = captions.buttons.value(b);
        record.captions.insert(b, caption.isEmpty() ? defaultCaption(b) : caption);
    }
    // The answer is stored before the record is appended, so records() always holds answered
    // boxes.
    record.answer = m_responder ? m_responder(record) : runBox(record);
    m_records.append(record);
    return record.answer;
}

void DialogService::showMessage(const QString& text) {
    // If both the set title and the display name are empty, the title step in messageBox() falls
    // back to the default "Informação".
    messageBox(MessageType::Information, text, Button::Ok, applicationTitle());
}

Button DialogService::runBox(const MessageRecord& record) {
    // The box starts with no standard buttons, so only the captioned buttons added below appear.
    // It is parented to the active window.
    QMessageBox box(icon(record.type), record.title, record.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QMap<QAbstractButton*, Button> answers;
    for (auto it = record.captions.cbegin(); it != record.captions.cend(); ++it) {
        QPushButton* b = box.addButton(it.value(), role(it.key()));
        answers.insert(b, it.key());
        if (it.key() == record.defaultButton)
            box.setDefaultButton(b);
    }
    const Button escape = escapeAnswer(record.buttons);
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        if (it.value() == escape)
            box.setEscapeButton(it.key());
    box.exec();
    // A close whose clicked button is not one of the added buttons answers the escape button,
    // which may be NoButton.
    return answers.value(box.clickedButton(), escape);
}

} // namespace platform::ui
