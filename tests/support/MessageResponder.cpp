#include "tests/support/MessageResponder.h"

#include <gtest/gtest.h>

using platform::ui::Button;

namespace testsupport {

namespace {

QString plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

Button escapeAnswer(const platform::ui::MessageRecord& record) {
    for (Button b : {Button::Cancel, Button::No, Button::Ok})
        if (record.buttons.testFlag(b))
            return b;
    return Button::NoButton;
}

} // namespace

Button Answer::pick(const platform::ui::MessageRecord& record) const {
    if (const auto* button = std::get_if<Button>(&m_answer))
        return record.buttons.testFlag(*button) ? *button : Button::NoButton;
    const QString wanted = plain(std::get<QString>(m_answer));
    for (auto it = record.captions.cbegin(); it != record.captions.cend(); ++it)
        if (plain(it.value()) == wanted)
            return it.key();
    return Button::NoButton;
}

QString Answer::describe() const {
    if (const auto* button = std::get_if<Button>(&m_answer))
        return platform::ui::DialogService::defaultCaption(*button);
    return std::get<QString>(m_answer);
}

void MessageResponder::install(platform::ui::DialogService& dialogs) {
    m_answers.clear();
    dialogs.clearRecords();
    dialogs.setResponder([this](const platform::ui::MessageRecord& r) { return respond(r); });
}

QStringList MessageResponder::unusedAnswers() const {
    QStringList out;
    for (const Answer& a : m_answers)
        out << a.describe();
    return out;
}

Button MessageResponder::respond(const platform::ui::MessageRecord& record) {
    if (m_answers.isEmpty())
        return record.buttons.testFlag(Button::Ok) ? Button::Ok : escapeAnswer(record);
    const Answer next = m_answers.takeFirst();
    const Button picked = next.pick(record);
    if (picked != Button::NoButton)
        return picked;
    ADD_FAILURE() << "the box \"" << record.text.toStdString() << "\" offers no "
                  << next.describe().toStdString();
    return escapeAnswer(record);
}

} // namespace testsupport
