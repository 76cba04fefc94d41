/*
 * Keeps each form's texts in three languages and writes the chosen one into its components. The
 * add methods fill four tables: a list of component properties, and maps of named strings, message
 * titles and button captions. bind connects the table to a dispatcher and applies its language.
 * string and messageCaptions read the current language through language() and choose each text
 * with pick.
 */
#include "platform/ui/FormTranslation.h"

#include "platform/ui/TranslationDispatcher.h"

#include <QVariant>

namespace platform::ui {

FormTranslation::FormTranslation(QObject* root)
    : QObject(root)
    , m_root(root) {}

void FormTranslation::add(const QString& component, const char* property,
                          const QString& portuguese, const QString& spanish,
                          const QString& english) {
    // Entries stay in the order they were added, so if one property is added twice, apply writes
    // the later text last.
    m_entries.append({component, QByteArray(property), {portuguese, spanish, english}});
}

void FormTranslation::addString(const QString& id, const QString& portuguese,
                                const QString& spanish, const QString& english) {
    // QMap::insert replaces the texts already stored for the same id, so the last call wins. The
    // same holds for titles and buttons.
    m_strings.insert(id, {portuguese, spanish, english});
}

void FormTranslation::addMessageTitle(MessageType type, const QString& portuguese,
                                      const QString& spanish, const QString& english) {
    m_titles.insert(type, {portuguese, spanish, english});
}

void FormTranslation::addButtonCaption(Button button, const QString& portuguese,
                                       const QString& spanish, const QString& english) {
    m_buttons.insert(button, {portuguese, spanish, english});
}

void FormTranslation::bind(TranslationDispatcher* dispatcher) {
    // Drops the old dispatcher's connections first, so a second bind does not apply every change
    // twice.
    if (m_dispatcher)
        disconnect(m_dispatcher, nullptr, this, nullptr);
    m_dispatcher = dispatcher;
    // A null dispatcher unbinds the table, and language() then falls back to Portuguese.
    if (!dispatcher)
        return;
    connect(dispatcher, &TranslationDispatcher::languageChanged, this, &FormTranslation::apply);
    // Applies at once, so the form shows the active language without waiting for the next change.
    apply(dispatcher->activeLanguage());
}

int FormTranslation::language() const {
    return m_dispatcher ? m_dispatcher->activeLanguage() : TranslationDispatcher::Portuguese;
}

QString FormTranslation::pick(const Texts& texts, int language) {
    // Languages count from 1, so language 2 reads texts[1]. An index outside 0..2, or an empty
    // slot, falls back to texts[0].
    const int i = language - 1;
    if (i >= 0 && i < 3 && !texts[i].isEmpty())
        return texts[i];
    return texts[0];
}

QString FormTranslation::string(const QString& id) const {
    auto it = m_strings.constFind(id);
    // An unknown id gives an empty QString rather than the Portuguese fallback.
    return it == m_strings.cend() ? QString() : pick(*it, language());
}

MessageCaptions FormTranslation::messageCaptions() const {
    MessageCaptions c;
    const int lang = language();
    // Copies both maps whole on every call, each text picked for the same language.
    for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it)
        c.titles.insert(it.key(), pick(it.value(), lang));
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        c.buttons.insert(it.key(), pick(it.value(), lang));
    return c;
}

void FormTranslation::apply(int language) {
    for (const Entry& e : m_entries) {
        const QString text = pick(e.texts, language);
        // The text is empty only when the Portuguese slot is empty too, and then the component
        // keeps its current property.
        if (text.isEmpty())
            continue;
        // findChild searches all descendants and returns the first one with the name. A name that
        // matches nothing gives null, and the entry is skipped.
        QObject* target = (e.component.isEmpty() || e.component == m_root->objectName())
                              ? m_root
                              : m_root->findChild<QObject*>(e.component);
        if (target)
            target->setProperty(e.property.constData(), text);
    }
}

} // namespace platform::ui
