/*
 * Builds pieces of SQL text: doubles quote characters, drops control characters or doubles
 * backslashes, each on a copy of its input.
 */
#include "platform/data/SqlText.h"

namespace platform::data {

QString quoteIdentifier(const QString& name) {
    QString inner = name;
    // Example: a"b becomes "a""b" once wrapped.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString quoteLiteral(const QString& value) {
    QString inner = value;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString withoutControlCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Tab, line feed and NUL all fall in Other_Control, so all are dropped.
        if (c.category() != QChar::Other_Control)
            kept += c;
    }
    return kept;
}

QString escapeLikePattern(const QString& pattern) {
    QString escaped = pattern;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return escaped;
}

} // namespace platform::data
