#pragma once

#include <QFlags>
#include <QMap>
#include <QString>

namespace platform::ui {

enum class MessageType { Information, Warning, Error, Confirmation };

// Buttons of a message box, as flags so a set of them can be asked for.
enum class Button : unsigned {
    NoButton = 0,
    Ok = 0x001,
    Cancel = 0x002,
    Abort = 0x004,
    Retry = 0x008,
    Ignore = 0x010,
    Yes = 0x020,
    No = 0x040,
    All = 0x080,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

// Results of a modal form or message box as plain numbers; callers that keep an answer in an
// integer (a delete confirmation passed along as "Yes = 6") compare against these.
namespace modal_result {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int All = 8;
constexpr int NoToAll = 9;
constexpr int YesToAll = 10;
constexpr int Help = 11;
} // namespace modal_result

int modalResultOf(Button button);

// Captions a caller brings along for the titles and buttons of a box, e.g. from the translation
// table of its form. An empty or missing entry keeps the service's own caption.
struct MessageCaptions {
    QMap<MessageType, QString> titles;
    QMap<Button, QString> buttons;
};

// What the dialog service recorded about one box: what was asked and what was answered.
struct MessageRecord {
    MessageType type = MessageType::Information;
    QString text;
    QString title;
    Buttons buttons;
    Button defaultButton = Button::NoButton;
    QMap<Button, QString> captions; // caption of each offered button, as shown
    Button answer = Button::NoButton;
};

} // namespace platform::ui
