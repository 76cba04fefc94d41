#pragma once

// A broken rule stops the user's action the one way every screen does it: the rule's message
// box, the focus back on the control where the user puts it right, then the silent abort, so
// that nothing after the check runs and nothing is written. The box speaks the language of the
// screen's translation table.

#include "platform/ui/DialogTypes.h"

#include <QString>
#include <functional>

class QWidget;
namespace platform::ui {
class FormTranslation;
}

namespace refusal {

// Shows `text` in a box of `type` with one OK button, its title and button caption taken from
// `captions` (the translation table of the screen's base form, in the language it shows; null
// keeps the dialog service's own). Once the user has closed the box, `afterTelling` runs (what
// the refused value must not leave behind, or a focus that another form places), `focus` takes
// the focus when one is given, and the action ends with the silent abort.
[[noreturn]] void refuse(platform::ui::MessageType type, const QString& text,
                         const platform::ui::FormTranslation* captions, QWidget* focus = nullptr,
                         const std::function<void()>& afterTelling = {});

} // namespace refusal
