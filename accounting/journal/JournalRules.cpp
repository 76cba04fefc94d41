/*
 * Decides from an entry's origin whether the journal screens may alter it or only consult it,
 * which caption goes with that choice and whether the browser may delete it; it also picks a new
 * entry's date and builds an SQL subquery for a code's head company.
 */
#include "accounting/journal/JournalRules.h"

namespace journal_rules {

EditAction editActionFor(int origin, int alterRight) {
    if (origin == kManualOrigin)
        return EditAction::Alter;
    if (origin == kIntegrationOrigin)
        return EditAction::Consult;
    // Origins that are neither manual nor integration follow the user's alter right, and any
    // nonzero value allows alteration.
    return alterRight != 0 ? EditAction::Alter : EditAction::Consult;
}

QString alterCaptionFor(int origin, int alterRight) {
    return editActionFor(origin, alterRight) == EditAction::Consult ? QStringLiteral("Consult&a")
                                                                    : QStringLiteral("&Altera");
}

bool deletableFromBrowser(int origin) {
    return origin == kManualOrigin;
}

QDate newEntryDate(const QDate& periodStart, const QDate& serverDate) {
    if (!periodStart.isValid())
        return serverDate;
    // This takes the earlier of the two dates, so a server date past the period start yields the
    // period start.
    return serverDate >= periodStart ? periodStart : serverDate;
}

QString headCompanyOf(const QString& bind) {
    // A branch row sorts by its id, ahead of the company row's null, so a code found as a branch
    // yields that branch's company; QString::arg fills both %1 with bind.
    return QStringLiteral(
               "(SELECT Tmp.codigo_empresa FROM (select codigo_empresa, id_filial ordem "
               "from orvik_fis.filial where codigo_empresa_filial = %1 "
               "union all select codigo_empresa, null from orvik_fis.empresa "
               "where codigo_empresa = %1) Tmp ORDER BY Tmp.ordem NULLS LAST LIMIT 1)")
        .arg(bind);
}

} // namespace journal_rules
