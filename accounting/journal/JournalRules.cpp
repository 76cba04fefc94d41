#include "accounting/journal/JournalRules.h"

namespace journal_rules {

EditAction editActionFor(int origin, int permiteAlterar) {
    if (origin == kManualOrigin)
        return EditAction::Alter;
    if (origin == kIntegrationOrigin)
        return EditAction::Consult;
    return permiteAlterar != 0 ? EditAction::Alter : EditAction::Consult;
}

QString alterCaptionFor(int origin, int permiteAlterar) {
    return editActionFor(origin, permiteAlterar) == EditAction::Consult
               ? QStringLiteral("Consult&a")
               : QStringLiteral("&Altera");
}

bool deletableFromBrowser(int origin) {
    return origin == kManualOrigin;
}

QDate newEntryDate(const QDate& periodStart, const QDate& serverDate) {
    if (!periodStart.isValid())
        return serverDate;
    return serverDate >= periodStart ? periodStart : serverDate;
}

} // namespace journal_rules
