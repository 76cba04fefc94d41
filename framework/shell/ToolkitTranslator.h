#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

// Translation of the toolkit's own texts (button boxes, context menus of the editors, the
// standard dialogs), loaded from an ini-like file that ships beside the host program:
//
//   ; comment
//   [Portuguese]
//   Cancel=Cancelar
//   &Copy=&Copiar
//   [Spanish]
//   Cancel=Cancelar
//
// Each section is one language, counted from 0 in the order of the file; a key is the toolkit's
// source text as Qt writes it, the value its translation (any translation context). Texts of
// our own forms are translated by the translation dispatcher, not here.
class ToolkitTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit ToolkitTranslator(QObject* parent = nullptr);

    // Reads the file; throws std::runtime_error when it cannot be read or holds no language.
    void loadFromFile(const QString& path);
    QStringList languages() const { return m_languages; }
    // Selects a language by index; an index beyond the file's languages takes the last one.
    void setLanguageIndex(int index);
    int languageIndex() const { return m_current; }

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    int m_current = -1;
};
