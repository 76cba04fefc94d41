#include "framework/shell/ToolkitTranslator.h"

#include "framework/shell/FrameworkError.h"

#include <QFile>
#include <QTextStream>

ToolkitTranslator::ToolkitTranslator(QObject* parent)
    : QTranslator(parent) {}

void ToolkitTranslator::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw FrameworkError("Cannot read the translation file " + path + ": " +
                             file.errorString());
    QStringList languages;
    QList<QHash<QString, QString>> texts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            languages << line.mid(1, line.size() - 2).trimmed();
            texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !texts.isEmpty())
            texts.last().insert(line.left(eq), line.mid(eq + 1));
    }
    if (languages.isEmpty())
        throw FrameworkError("The translation file " + path + " holds no language");
    m_languages = languages;
    m_texts = texts;
    m_current = -1;
}

void ToolkitTranslator::setLanguageIndex(int index) {
    m_current = m_languages.isEmpty() ? -1 : qBound(0, index, int(m_languages.size()) - 1);
}

QString ToolkitTranslator::translate(const char*, const char* sourceText, const char*, int) const {
    if (m_current < 0 || sourceText == nullptr)
        return QString();
    return m_texts.at(m_current).value(QString::fromUtf8(sourceText));
}

bool ToolkitTranslator::isEmpty() const {
    return m_current < 0 || m_texts.at(m_current).isEmpty();
}
