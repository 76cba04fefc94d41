#pragma once

#include "platform/ui/DialogTypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

namespace platform::ui {

class TranslationDispatcher;

// The translated texts of one form: properties of its components by object name, named strings
// (IDS_0, IDS_1, ...) and the captions of its message boxes, each in the three languages. A text
// left empty in a language keeps the design text, which is the Portuguese one.
//
// Bound to a dispatcher, the table applies the active language at once and again on every
// change of language.
class FormTranslation : public QObject {
    Q_OBJECT
public:
    using Texts = std::array<QString, 3>; // Portuguese, Spanish, English

    // `root` is the form whose components are named; the table is its child.
    explicit FormTranslation(QObject* root);

    // `component` is an object name under the root (the root's own name, or an empty name,
    // means the root); `property` a Qt property such as "text", "toolTip", "title" or
    // "windowTitle".
    void add(const QString& component, const char* property, const QString& portuguese,
             const QString& spanish = {}, const QString& english = {});
    void addString(const QString& id, const QString& portuguese, const QString& spanish = {},
                   const QString& english = {});
    void addMessageTitle(MessageType type, const QString& portuguese, const QString& spanish = {},
                         const QString& english = {});
    void addButtonCaption(Button button, const QString& portuguese, const QString& spanish = {},
                          const QString& english = {});

    void bind(TranslationDispatcher* dispatcher);
    TranslationDispatcher* dispatcher() const { return m_dispatcher.data(); }

    // The language the table shows now: the dispatcher's, or Portuguese when unbound.
    int language() const;
    // The named string in the language shown; an unknown id gives an empty text.
    QString string(const QString& id) const;
    // Titles and button captions for DialogService::messageBox in the language shown.
    MessageCaptions messageCaptions() const;

    // Writes the texts of `language` into the components.
    void apply(int language);

private:
    struct Entry {
        QString component;
        QByteArray property;
        Texts texts;
    };
    static QString pick(const Texts& texts, int language);

    QObject* m_root;
    QPointer<TranslationDispatcher> m_dispatcher;
    QList<Entry> m_entries;
    QMap<QString, Texts> m_strings;
    QMap<MessageType, Texts> m_titles;
    QMap<Button, Texts> m_buttons;
};

} // namespace platform::ui
