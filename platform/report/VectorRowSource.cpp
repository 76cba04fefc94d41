/*
 * Serves in-memory rows through a cursor index that first() resets to 0 and next() advances,
 * stopping one past the last row.
 */
#include "platform/report/VectorRowSource.h"

namespace platform::report {

VectorRowSource::VectorRowSource(const QStringList& columns, std::vector<QStringList> rows)
    : m_columns(columns)
    , m_rows(std::move(rows)) {}

QString VectorRowSource::columnName(int column) const {
    return m_columns.value(column);
}

bool VectorRowSource::first() {
    m_current = 0;
    return !m_rows.empty();
}

bool VectorRowSource::next() {
    // Capping at the row count keeps repeated next() calls past the end from moving the index
    // further.
    if (m_current < m_rows.size())
        ++m_current;
    return m_current < m_rows.size();
}

QString VectorRowSource::value(int column) const {
    // Past the end or with no rows this reads empty, as does a column missing from a short row.
    if (m_current >= m_rows.size())
        return QString();
    return m_rows[m_current].value(column);
}

} // namespace platform::report
