#include "platform/ui/TranslationDispatcher.h"

namespace platform::ui {

TranslationDispatcher::TranslationDispatcher(QObject* parent)
    : QObject(parent) {}

void TranslationDispatcher::setActiveLanguage(int language) {
    if (language < Portuguese || language > English)
        language = Portuguese;
    if (language == m_language)
        return;
    m_language = language;
    emit languageChanged(m_language);
}

} // namespace platform::ui
