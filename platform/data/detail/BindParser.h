#pragma once

#include <QString>
#include <QStringList>

namespace platform::data {

// A statement with its named binds replaced by positional ones.
struct ParsedStatement {
    // The statement with each ":name" replaced by "$n"; everything else is kept byte for byte
    // (comments, marker lines, literals, quoted names, casts).
    QString text;
    // Bind names in order of first use, each once; $n is names[n - 1]. A quoted bind
    // (:"Conta Débito") is listed without its quotes. Names compare without regard to case:
    // the spelling of the first use is kept.
    QStringList names;
};

// Rewrites the named binds of a statement to libpq's $n form.
//
// A bind is ':' followed by a name (letters, digits, '_'; "1" is a valid name) or by a quoted
// name (:"Any Text"). A colon inside a string literal '...', a quoted identifier "...", a
// comment (-- to end of line, /* */ nested as the server nests them), a dollar-quoted body
// ($tag$...$tag$) or a "::" cast is left alone. A name used twice takes the same $n.
// Existing "$n" texts are left as they are (positional statements pass through unchanged).
ParsedStatement parseBinds(const QString& sql);

// True when the statement holds nothing but blanks and comments: such an update statement
// writes nothing.
bool isCommentOnly(const QString& sql);

} // namespace platform::data
