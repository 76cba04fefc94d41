#pragma once

#include <memory>

namespace platform::data {

struct RowData;

// A remembered row of a data set. Rows as read stay addressable across a reopen of the same
// statement (by their place in the result, as a query's bookmarks are); rows created or
// changed in the data set are addressed by identity and go invalid when the row is dropped.
class Bookmark {
public:
    Bookmark() = default;
    bool isNull() const { return m_source < 0 && m_row.expired(); }

private:
    friend class DataSet;
    const void* m_owner = nullptr;
    int m_source = -1;
    int m_hint = -1;
    int m_replacements = 0;
    std::weak_ptr<RowData> m_row;
};

} // namespace platform::data
