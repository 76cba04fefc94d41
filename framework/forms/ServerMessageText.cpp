#include "framework/forms/ServerMessageText.h"

#include <QRegularExpression>
#include <QStringList>

namespace server_message_text {

namespace {

// libpq's labels of the parts of a server message, each at the start of its own line followed
// by a colon and two spaces; what follows a label up to the next label belongs to it.
const QRegularExpression& severityPrefix() {
    // A verbose message carries its SQLSTATE after the severity.
    static const QRegularExpression re(QStringLiteral(
        "^(?:ERROR|FATAL|PANIC|WARNING|NOTICE|INFO|LOG|DEBUG):  (?:[0-9A-Z]{5}: )?"));
    return re;
}

const QRegularExpression& keptLabel() {
    static const QRegularExpression re(QStringLiteral("^(?:DETAIL|HINT):  "));
    return re;
}

const QRegularExpression& droppedLabel() {
    static const QRegularExpression re(
        QStringLiteral("^(?:QUERY|CONTEXT|STATEMENT|LOCATION|LINE \\d+):"));
    return re;
}

} // namespace

QString userText(const QString& raw) {
    const QStringList lines = raw.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.isEmpty() || !severityPrefix().match(lines.first()).hasMatch()) {
        QString text = raw;
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text;
    }
    QStringList shown;
    bool keeping = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (i == 0) {
            line.remove(severityPrefix());
        } else if (const auto kept = keptLabel().match(line); kept.hasMatch()) {
            keeping = true;
            line.remove(0, kept.capturedLength());
        } else if (droppedLabel().match(line).hasMatch()) {
            keeping = false;
        }
        if (keeping)
            shown << line;
    }
    while (!shown.isEmpty() && shown.last().trimmed().isEmpty())
        shown.removeLast();
    return shown.join(QLatin1Char('\n'));
}

} // namespace server_message_text
