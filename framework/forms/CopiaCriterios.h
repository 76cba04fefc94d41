#pragma once

namespace platform::data {
class DataSet;
}

// Copies the criteria rows of Origem into Destino, which starts empty: Destino is closed and
// opened again, then every row of Origem, from the first, becomes a new posted row of Destino
// with the field values taken by position (field 0 to field 0 and so on). Origem is left past
// its last row.
void CopiaCriterios(platform::data::DataSet& Destino, platform::data::DataSet& Origem);
