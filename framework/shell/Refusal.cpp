#include "framework/shell/Refusal.h"

#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/TranslationDispatcher.h"

namespace refusal {

void refuse(platform::ui::MessageType type, const QString& text,
            const platform::ui::FormTranslation* captions, QWidget* focus,
            const std::function<void()>& afterTelling) {
    platform::ui::Application::dialogsOf().messageBox(
        type, text, platform::ui::Button::Ok, {}, platform::ui::Button::NoButton,
        captions != nullptr ? captions->messageCaptions() : platform::ui::MessageCaptions{});
    if (afterTelling)
        afterTelling();
    if (focus != nullptr) {
        // The control's own form puts the focus on it, also when it is not the form that
        // checked the rule (a browser's record rule refusing a field of its editor).
        if (auto* form = qobject_cast<platform::ui::Form*>(focus->window()))
            form->setActiveControl(focus);
        else
            focus->setFocus(Qt::OtherFocusReason);
    }
    platform::ui::silentAbort();
}

} // namespace refusal
