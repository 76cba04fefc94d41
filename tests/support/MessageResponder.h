#pragma once

// The responder that answers the message boxes of the library under test in the test program's
// own process: installed on an application object's dialogs service, it answers each box from
// a queue and the service records the box (type, title, text, buttons, captions, answer).
//
// A queued answer names a button of the service (Button::No) or the caption of the button to
// press, compared without mnemonic marks ("Não" presses "&Não"). With the queue empty a box is
// answered Ok when it offers Ok, otherwise as Escape would answer it (Cancel, then No). An
// answer that the box does not offer fails the test and answers as Escape would.

#include "platform/ui/DialogService.h"
#include "platform/ui/DialogTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace testsupport {

class Answer {
public:
    Answer(platform::ui::Button button)
        : m_answer(button) {}
    Answer(const QString& caption)
        : m_answer(caption) {}
    Answer(const char* caption)
        : m_answer(QString::fromUtf8(caption)) {}

    // The button of `record` that this answer presses, NoButton when the box has none such.
    platform::ui::Button pick(const platform::ui::MessageRecord& record) const;
    QString describe() const;

private:
    std::variant<platform::ui::Button, QString> m_answer;
};

class MessageResponder {
public:
    MessageResponder() = default;
    MessageResponder(const MessageResponder&) = delete;
    MessageResponder& operator=(const MessageResponder&) = delete;

    // Answers every box of `dialogs` from now on and forgets earlier boxes and answers.
    void install(platform::ui::DialogService& dialogs);

    // Answers for the next boxes, in order.
    void answer(const QList<Answer>& answers) { m_answers += answers; }
    // Answers queued but not used yet.
    QStringList unusedAnswers() const;
    void clearAnswers() { m_answers.clear(); }

    platform::ui::Button respond(const platform::ui::MessageRecord& record);

private:
    QList<Answer> m_answers;
};

} // namespace testsupport
