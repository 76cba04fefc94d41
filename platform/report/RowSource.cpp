/*
 * Name lookup for any row source, built only on its virtual columnCount and columnName; the first
 * match wins.
 */
#include "platform/report/RowSource.h"

namespace platform::report {

int RowSource::columnIndex(const QString& name) const {
    for (int column = 0; column < columnCount(); ++column) {
        if (columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

} // namespace platform::report
