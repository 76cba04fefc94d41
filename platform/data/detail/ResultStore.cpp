#include "platform/data/detail/ResultStore.h"

#include <algorithm>
#include <cstring>
#include <libpq-fe.h>

namespace platform::data {

namespace {
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kMaxBlock = 4 * 1024 * 1024;
} // namespace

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

char* ResultStore::allocate(size_t bytes) {
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        // Blocks grow with the result so a long one needs few of them, and a row longer than a
        // block gets one of its own size.
        size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blockSize * 2, kMaxBlock);
        size = std::max(size, bytes);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockSize = size;
        m_blockUsed = 0;
    }
    char* p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return p;
}

void ResultStore::appendRow(const PGresult* result, int row) {
    const int n = int(m_columns.size());
    if (m_values.capacity() < m_values.size() + size_t(n))
        m_values.reserve(std::max<size_t>(1024, m_values.capacity() * 2));
    for (int c = 0; c < n; ++c) {
        if (PQgetisnull(result, row, c)) {
            m_values.push_back(nullptr);
            continue;
        }
        const size_t len = size_t(PQgetlength(result, row, c));
        char* p = allocate(len + 1);
        std::memcpy(p, PQgetvalue(result, row, c), len);
        p[len] = '\0';
        m_values.push_back(p);
    }
    ++m_rows;
}

bool ResultStore::sameRow(int held, const PGresult* result, int row) const {
    const int n = int(m_columns.size());
    if (PQnfields(result) != n)
        return false;
    for (int c = 0; c < n; ++c) {
        const char* mine = text(held, c);
        if (PQgetisnull(result, row, c)) {
            if (mine)
                return false;
            continue;
        }
        const size_t len = size_t(PQgetlength(result, row, c));
        if (!mine || std::strlen(mine) != len ||
            std::memcmp(mine, PQgetvalue(result, row, c), len) != 0)
            return false;
    }
    return true;
}

void ResultStore::truncate(int rows) {
    if (rows >= m_rows)
        return;
    m_rows = std::max(rows, 0);
    m_values.resize(size_t(m_rows) * m_columns.size());
}

} // namespace platform::data
