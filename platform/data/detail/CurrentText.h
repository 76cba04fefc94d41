#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/detail/ResultStore.h"

namespace platform::data {

// The current record's stored text, read by the fields for every value a walk over the rows
// asks for: inline where the fields read it.
inline DataSet::StoredText DataSet::currentText(int column) const {
    if (!m_textStore || m_state != State::Browse || m_current < 0)
        return {};
    if (!m_mapped)
        return {true, m_textStore->text(m_current, column), m_current};
    const Row& r = m_rows[size_t(m_current)];
    if (r.data || r.source < 0)
        return {};
    return {true, m_textStore->text(r.source, column), r.source};
}

} // namespace platform::data
