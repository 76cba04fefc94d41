#pragma once

// The lookups of the screens' fields. A lookup button beside a field (or F3 in the field)
// opens the library's search dialog in word-search mode over the field's statement; the key of
// the row the user chooses goes to the field, and the field's exit handler runs as if the user
// had typed the key and left the field. A cancelled search changes nothing.

#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/search/pgStyle.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace word_search_lookup {

// Opens F_PesquisaGlobal5 over `sql`: the key is the statement's first column, the search
// starts on field `defaultField` with operator `defaultOperator` (both counted from 1), and
// there is no order field. A chosen key goes to `take`, which returns false when the field
// takes no value any more (its record left editing meanwhile); when it took the key, `exit`
// runs.
inline void lookUp(const QString& sql, int defaultField, int defaultOperator,
                   const std::function<bool(const QVariant&)>& take,
                   const std::function<void()>& exit) {
    const QVariant chosen =
        F_PesquisaGlobal5->Open(sql, 1, defaultField, defaultOperator, pgWordSearch, QString());
    if (chosen.isNull() || !take(chosen))
        return;
    exit();
}

} // namespace word_search_lookup
