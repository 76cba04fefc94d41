#pragma once

#include <QList>
#include <QString>
#include <optional>

// The texts a user reads for a server failure, worked out on the client from the rows of
// pkg_erro.padrao_mensagem by the rules of pkg_erro.mensagem_erro. The error dialog needs this
// when the host's transaction is aborted: the server then refuses every statement, the message
// function's included, so the data module reads the rows beforehand, at DBSync, and the dialog
// matches them here.
//
// The table stays the one home of the patterns and texts; this unit holds only the matching
// rules, and its test compares the result with the server's for every row of the table.
//
// The patterns are PostgreSQL regular expressions. PCRE reads them after the constructs whose
// meaning differs between the two are rewritten: '.' and '$' as PostgreSQL reads them without
// newline-sensitive matching (a message has several lines, and libpq ends it with a newline),
// \Z, the word boundaries \y, \Y, \m, \M, and \b, which is a backspace in PostgreSQL. Two
// differences remain: where a pattern can match in two ways (alternatives that overlap),
// PostgreSQL takes the longest match and PCRE the first alternative that matches, and a
// pattern PCRE cannot read counts as not matching. The table's patterns match one way only.
namespace message_patterns {

// One row of pkg_erro.padrao_mensagem. An absent pattern or SQLSTATE is a null column, which
// the server does not treat as an empty one.
struct MessagePattern {
    std::optional<QString> padrao;
    QString mensagem;
    std::optional<QString> sqlstate;
};

// What pkg_erro.mensagem_erro(message, sqlState) returns over these rows, taken in their order:
// the text of the first row whose SQLSTATE, if it has one, is the failure's and whose pattern,
// if it has one, matches the message, with \1 ... \9 replaced by the pattern's groups; the
// message itself when no row matches. An empty sqlState is none, as the client binds it.
QString mensagemErro(const QList<MessagePattern>& rows, const QString& message,
                     const QString& sqlState);

} // namespace message_patterns
