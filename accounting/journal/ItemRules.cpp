/*
 * Keeps the fixed table of analytic origins and the lookups that map a list index, an account's
 * origin letter or an item's origin code to one of its rows. Every lookup falls back to row 0 on a
 * miss. It also holds the rounding to cents that the item checks and the balance test compare
 * amounts with.
 */
#include "accounting/journal/ItemRules.h"

#include "platform/data/NumberText.h"

#include <array>

namespace item_rules {

namespace {

// Each row's index must equal its position, since analyticOrigin picks rows by position. Row 0
// carries letter 0, so originForAccount skips it and reaches it only as the fallback.
const std::array<AnalyticOrigin, kAnalyticOriginCount> kOrigins = {{
    {0, ".", 0, "Nenhum", nullptr, nullptr, nullptr},
    {1, "DAB", 'B', "D.A.B. - Diário Banco", "ORVIK_FIN.CONTA_CORRENTE", "NUMERO_CONTA", "NOME"},
    {2, "DAC", 'C', "D.A.C. - Diário Cliente", "ORVIK_FIN.CLIENTE", "CODIGO_CLIENTE",
     "RAZAO_SOCIAL"},
    {3, "DAF", 'F', "D.A.F. - Diário Fornecedor", "ORVIK_MAT.FORNECEDOR", "CODIGO_FORNECEDOR",
     "RAZAO_SOCIAL"},
    {4, "AC", 'L', "A.C. - Diário Adiantamento Cliente", "ORVIK_FIN.CLIENTE", "CODIGO_CLIENTE",
     "RAZAO_SOCIAL"},
    {5, "AF", 'R', "A.F. - Diário Adiantamento Fornecedor", "ORVIK_MAT.FORNECEDOR",
     "CODIGO_FORNECEDOR", "RAZAO_SOCIAL"},
}};

} // namespace

const AnalyticOrigin& analyticOrigin(int index) {
    // An index outside 0..5, such as -1 or 6, gives row 0 instead of reading past the array.
    return index >= 0 && index < kAnalyticOriginCount ? kOrigins[size_t(index)] : kOrigins[0];
}

const AnalyticOrigin& originForAccount(const QString& accountOrigin) {
    // Appending 'X' makes at(0) valid for an empty or null string: "" becomes "X", which no row's
    // letter matches, so row 0 is returned.
    const QChar letter = (accountOrigin + QLatin1Char('X')).at(0);
    for (const AnalyticOrigin& o : kOrigins)
        if (o.letter != 0 && letter == QLatin1Char(o.letter))
            return o;
    return kOrigins[0];
}

const AnalyticOrigin& originOfCode(const QString& code) {
    for (const AnalyticOrigin& o : kOrigins)
        if (code == QLatin1String(o.code))
            return o;
    return kOrigins[0];
}

double roundToCents(double amount) {
    return platform::data::roundedToDecimals(amount, 2);
}

bool isZeroInCents(double amount) {
    // 0.004 rounds to 0.00 and counts as zero; 0.005 rounds to 0.01 and does not.
    return roundToCents(amount) == 0.0;
}

} // namespace item_rules
