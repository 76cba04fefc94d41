#include "framework/shell/MessagePatterns.h"

#include <QRegularExpression>
#include <QStringList>

namespace message_patterns {

namespace {

// The PostgreSQL pattern as PCRE reads it with the same meaning (see the header).
QString pcrePattern(const QString& pattern) {
    QString out;
    out.reserve(pattern.size() + 8);
    bool inBracket = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        const QChar next = i + 1 < pattern.size() ? pattern.at(i + 1) : QChar();
        if (inBracket) {
            if (c == QLatin1Char('\\') && !next.isNull()) {
                out += c;
                out += next;
                ++i;
            } else if (c == QLatin1Char('[') &&
                       (next == QLatin1Char(':') || next == QLatin1Char('.') ||
                        next == QLatin1Char('='))) {
                // A class, collating element or equivalence class runs to its own closing.
                const qsizetype end = pattern.indexOf(QString(next) + QLatin1Char(']'), i + 2);
                const qsizetype stop = end < 0 ? pattern.size() : end + 2;
                out += pattern.mid(i, stop - i);
                i = stop - 1;
            } else {
                out += c;
                if (c == QLatin1Char(']'))
                    inBracket = false;
            }
            continue;
        }
        if (c == QLatin1Char('[')) {
            inBracket = true;
            out += c;
            // A ']' right after the opening (or after '^') is a member, not the closing.
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern.at(j) == QLatin1Char('^'))
                out += pattern.at(j++);
            if (j < pattern.size() && pattern.at(j) == QLatin1Char(']'))
                out += pattern.at(j++);
            i = j - 1;
        } else if (c == QLatin1Char('$')) {
            out += QLatin1String("\\z");
        } else if (c == QLatin1Char('\\') && !next.isNull()) {
            switch (next.unicode()) {
            case 'y':
                out += QLatin1String("\\b");
                break;
            case 'Y':
                out += QLatin1String("\\B");
                break;
            case 'm':
                out += QLatin1String("\\b(?=\\w)");
                break;
            case 'M':
                out += QLatin1String("\\b(?<=\\w)");
                break;
            case 'Z':
                out += QLatin1String("\\z");
                break;
            case 'b':
                out += QLatin1String("\\x08");
                break;
            default:
                out += c;
                out += next;
            }
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The groups as regexp_match gives them: one per group of the pattern, a group that took no
// part reading as empty; the whole match when the pattern has no group.
QStringList groupsOf(const QRegularExpression& re, const QRegularExpressionMatch& match) {
    const int count = re.captureCount();
    if (count == 0)
        return {match.captured(0)};
    QStringList groups;
    for (int n = 1; n <= count; ++n)
        groups << match.captured(n);
    return groups;
}

// The row's text with \1 ... \9 replaced by the groups, each as it was captured; a group
// number beyond the groups, and any other backslash, stay as written.
QString substitute(const QString& text, const QStringList& groups) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
            const int n = next.unicode() - '0';
            out += n <= groups.size() ? groups.at(n - 1) : text.mid(i, 2);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString mensagemErro(const QList<MessagePattern>& rows, const QString& message,
                     const QString& sqlState) {
    // The client binds empty text as NULL, and the function gives null for a null message.
    if (message.isEmpty())
        return message;
    for (const MessagePattern& row : rows) {
        if (row.sqlstate && (sqlState.isEmpty() || *row.sqlstate != sqlState))
            continue;
        if (!row.padrao)
            return substitute(row.mensagem, {});
        const QRegularExpression re(pcrePattern(*row.padrao),
                                    QRegularExpression::DotMatchesEverythingOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
        if (!re.isValid())
            continue;
        const QRegularExpressionMatch match = re.match(message);
        if (match.hasMatch())
            return substitute(row.mensagem, groupsOf(re, match));
    }
    return message;
}

} // namespace message_patterns
