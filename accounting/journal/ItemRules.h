#pragma once

// The journal item editor's rules that need neither a widget nor the database: the table of
// analytic origins (what an account's letter means, where the analytic code is looked up and
// named) and how amounts are rounded and compared.

#include <QString>

namespace item_rules {

// One row of the analytic origins, in the order of the editor's origin list: the list index is
// the row's position. Row 0 ("." / "Nenhum") has no table.
struct AnalyticOrigin {
    int index;
    const char* code;
    // The first letter of an account's ORIGEM_ANALITICA that selects this origin (upper case
    // only); 0 for row 0, which every other letter selects.
    char letter;
    const char* text;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
};

inline constexpr int kAnalyticOriginCount = 6;
const AnalyticOrigin& analyticOrigin(int index);

// The origin an account's ORIGEM_ANALITICA selects by its first letter: B, C, F, L or R;
// anything else (lower case, another letter, empty or null) selects row 0.
const AnalyticOrigin& originForAccount(const QString& accountOrigin);

// The row of an item's origin code ("DAB", ...); row 0 for "." and for any unknown code.
const AnalyticOrigin& originOfCode(const QString& code);

// An amount rounded to cents, half away from zero. The binary noise of a product such as
// 100.25 × 5.1234 is taken off first, so 1.005 rounds to 1.01 as written.
double roundToCents(double amount);

// Whether an amount is zero once rounded to cents (balances are compared in cents).
bool isZeroInCents(double amount);

} // namespace item_rules
