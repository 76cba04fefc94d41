#include "platform/data/detail/ResultStore.h"

#include <cstring>
#include <libpq-fe.h>

namespace platform::data {

namespace {
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kMaxBlock = 4 * 1024 * 1024;
} // namespace

ResultStore::~ResultStore() {
    if (m_result)
        PQclear(m_result);
}

void ResultStore::describe(const PGresult* result) {
    const int n = PQnfields(result);
    m_columns.clear();
    m_columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        Column col;
        col.name = QString::fromUtf8(PQfname(result, c));
        col.type = PQftype(result, c);
        col.modifier = PQfmod(result, c);
        col.format = PQfformat(result, c);
        m_columns.push_back(col);
    }
    m_described = true;
}

void ResultStore::adopt(PGresult* result) {
    if (m_result)
        PQclear(m_result);
    m_result = result;
    describe(result);
    m_rows = PQntuples(result);
}

char* ResultStore::allocate(size_t bytes) {
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        // Blocks grow with the result so a long browse needs few of them, and a row longer than
        // a block gets one of its own size.
        size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blockSize * 2, kMaxBlock);
        size = std::max(size, bytes);
        m_blocks.push_back(std::make_unique<char[]>(size));
        m_blockSize = size;
        m_blockUsed = 0;
    }
    char* p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return p;
}

void ResultStore::appendRow(const PGresult* result) {
    const int n = int(m_columns.size());
    size_t bytes = 0;
    for (int c = 0; c < n; ++c)
        if (!PQgetisnull(result, 0, c))
            bytes += size_t(PQgetlength(result, 0, c)) + 1;
    char* p = bytes ? allocate(bytes) : nullptr;
    if (m_values.capacity() == m_values.size())
        m_values.reserve(std::max<size_t>(1024, m_values.size() * 2));
    for (int c = 0; c < n; ++c) {
        if (PQgetisnull(result, 0, c)) {
            m_values.push_back(nullptr);
            continue;
        }
        const int len = PQgetlength(result, 0, c);
        std::memcpy(p, PQgetvalue(result, 0, c), size_t(len));
        p[len] = '\0';
        m_values.push_back(p);
        p += len + 1;
    }
    ++m_rows;
}

int ResultStore::length(int row, int column) const {
    if (m_result)
        return PQgetlength(m_result, row, column);
    const char* p = text(row, column);
    return p ? int(std::strlen(p)) : 0;
}

} // namespace platform::data
