/*
 * Reopens Destino empty before anything else, so an inactive Origem still leaves Destino open and
 * empty.
 */
#include "framework/forms/CopiaCriterios.h"

#include "platform/data/DataSet.h"

#include <algorithm>

void CopiaCriterios(platform::data::DataSet& Destino, platform::data::DataSet& Origem) {
    Destino.close();
    Destino.open();
    if (!Origem.active())
        return;
    // Fields past the shorter field set get nothing from Origem.
    const int columns = std::min(Destino.fieldCount(), Origem.fieldCount());
    Origem.first();
    while (!Origem.eof()) {
        Destino.append();
        for (int i = 0; i < columns; ++i)
            Destino.field(i).setValue(Origem.field(i).value());
        Origem.next();
        Destino.post();
    }
}
