/*
 * Rewrites named binds to positional ones in one left-to-right pass. At each position parseBinds
 * first asks skipQuoted whether a literal, quoted name, comment or dollar-quoted body starts
 * there, and copies such a construct whole so its colons are never read as binds. Outside those,
 * "::" is copied as a cast and a ':' followed by a name takes a $n. isCommentOnly reuses
 * skipQuoted to step over comments.
 */
#include "platform/data/detail/BindParser.h"

namespace platform::data {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Length of a dollar-quote opening tag ("$$" or "$tag$") at i, 0 when there is none there.
int dollarTag(const QString& s, int i) {
    // A '$' right after a name character or another '$' continues a word, as in a$b, so no tag
    // starts there.
    if (i > 0 && (isNameChar(s[i - 1]) || s[i - 1] == QLatin1Char('$')))
        return 0; // part of an identifier such as a$b
    int j = i + 1;
    if (j < s.size() && s[j].isDigit())
        return 0; // $1: a positional bind
    while (j < s.size() && isNameChar(s[j]))
        ++j;
    // "$$" gives 2 and "$fn$" gives 4, while "$fn" with no closing '$' gives 0.
    if (j < s.size() && s[j] == QLatin1Char('$'))
        return j - i + 1;
    return 0;
}

// Index after the construct (literal, quoted name, comment, dollar quote) that starts at i, or
// i when none starts there.
int skipQuoted(const QString& s, int i) {
    const int n = s.size();
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                // In 'it''s' the doubled quote stays inside the literal instead of closing it.
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2; // doubled quote inside
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n; // unterminated: the server reports it
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        int j = i + 2;
        while (j < n && s[j] != QLatin1Char('\n'))
            ++j;
        return j;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
        int depth = 1;
        int j = i + 2;
        while (j < n && depth > 0) {
            if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                ++depth;
                j += 2;
            } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                --depth;
                j += 2;
            } else {
                ++j;
            }
        }
        return j;
    }
    if (c == QLatin1Char('$')) {
        const int len = dollarTag(s, i);
        if (len > 0) {
            const QStringView tag = QStringView(s).mid(i, len);
            // The body ends at the next copy of the same tag; with none, the rest of the text is
            // the body.
            const int end = s.indexOf(tag, i + len);
            return end < 0 ? n : end + len;
        }
    }
    return i;
}

} // namespace

ParsedStatement parseBinds(const QString& sql) {
    ParsedStatement out;
    out.text.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const int skipped = skipQuoted(sql, i);
        // Checked before the colon tests, so a colon inside a literal or comment is copied as
        // plain text.
        if (skipped != i) {
            out.text += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (c != QLatin1Char(':')) {
            out.text += c;
            ++i;
            continue;
        }
        // Both colons are copied at once, so the second is not read as the start of a bind, as in
        // x::int.
        if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            out.text += QLatin1String("::");
            i += 2;
            continue;
        }
        QString name;
        int end = i + 1;
        if (end < n && sql[end] == QLatin1Char('"')) {
            const int close = skipQuoted(sql, end);
            name = sql.mid(end + 1, close - end - 2)
                       .replace(QLatin1String("\"\""), QLatin1String("\""));
            // An unclosed or empty quoted bind yields no name; the colon is then copied alone and
            // the next pass copies the quoted text as a quoted name.
            if (close > n || sql[close - 1] != QLatin1Char('"') || close - end < 2)
                name.clear();
            end = close;
        } else {
            while (end < n && isNameChar(sql[end]))
                ++end;
            name = sql.mid(i + 1, end - i - 1);
        }
        // A colon followed by no name, such as ": ", is copied unchanged.
        if (name.isEmpty()) {
            out.text += c;
            ++i;
            continue;
        }
        int index = -1;
        for (int k = 0; k < out.names.size(); ++k) {
            // Case-insensitive match: :Id and a later :ID both become $1, and names keeps "Id".
            if (out.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                index = k;
                break;
            }
        }
        if (index < 0) {
            out.names.append(name);
            index = out.names.size() - 1;
        }
        out.text += QLatin1Char('$') + QString::number(index + 1);
        i = end;
    }
    return out;
}

bool isCommentOnly(const QString& sql) {
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const bool comment =
            (sql[i] == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) ||
            (sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*'));
        if (!comment)
            return false;
        i = skipQuoted(sql, i);
    }
    return true;
}

} // namespace platform::data
