#pragma once

#include <QString>

// What a user reads of a failure's text when the database has no text of its own for it: the
// server's message as libpq writes it ("ERROR:  ..." followed by DETAIL, HINT, QUERY, CONTEXT,
// LINE and caret lines) is cut down to the primary message, without its severity prefix, and the
// DETAIL and HINT texts, which a stored routine raises for the user too. Where a statement
// failed, what routine raised it and the statement's text help only whoever reads the technical
// copy. A text that is not in that form (a message of our own) comes back unchanged, but for
// blank lines at its end.
namespace server_message_text {

QString userText(const QString& raw);

} // namespace server_message_text
