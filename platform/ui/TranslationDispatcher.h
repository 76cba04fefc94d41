#pragma once

#include <QObject>

namespace platform::ui {

// The library's active language for translated form texts: 1 Portuguese, 2 Spanish,
// 3 English. A number outside 1..3 selects Portuguese, the language the forms are designed in.
class TranslationDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit TranslationDispatcher(QObject* parent = nullptr);

    int activeLanguage() const { return m_language; }
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int m_language = Portuguese;
};

} // namespace platform::ui
