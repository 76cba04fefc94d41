/*
 * Copies rows of libpq results into memory of its own so they outlive each PGresult. describe must
 * run first: it records the columns and gives each text-format Integer or Float column a number
 * slot. appendRow copies a row's texts into growing blocks and appends one pointer per column to
 * m_values, one double per slot to m_numbers and one ASCII flag; sameRow compares a held row with
 * a result row, and truncate drops trailing rows.
 */
#include "platform/data/detail/ResultStore.h"

#include "platform/data/detail/ServerTypes.h"
#include "platform/data/detail/TextValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <libpq-fe.h>

namespace platform::data {

namespace {
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kMaxBlock = 4 * 1024 * 1024;

// No byte with its top bit set, eight at a time.
bool isAscii(const char* p, size_t n) {
    // Every word is ORed into high, so one mask test at the end finds any byte with its top bit
    // set; tail bytes land in the low byte.
    std::uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    for (; i < n; ++i)
        high |= static_cast<unsigned char>(p[i]);
    return (high & 0x8080808080808080ull) == 0;
}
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
    m_numberSlot.assign(size_t(n), -1);
    m_numberCount = 0;
    // Slots go in column order: for three columns where only the second and third are numbers, the
    // slots are -1, 0, 1 and m_numberCount becomes 2.
    for (int c = 0; c < n; ++c) {
        const FieldType type = fieldTypeOf(m_columns[size_t(c)].type);
        if (m_columns[size_t(c)].format == 0 &&
            (type == FieldType::Integer || type == FieldType::Float))
            m_numberSlot[size_t(c)] = m_numberCount++;
    }
    m_described = true;
}

char* ResultStore::allocate(size_t bytes) {
    // Sizes double from 64 KiB up to 4 MiB, and what is left of the old block is not used again; a
    // 10 MiB row gets a 10 MiB block.
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        // Blocks grow with the result so a long one needs few of them, and a row longer than a
        // block gets one of its own size.
        size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blockSize * 2, kMaxBlock);
        size = std::max(size, bytes);
        // The bytes start uninitialized; appendRow writes every byte it takes before any is read.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockSize = size;
        m_blockUsed = 0;
    }
    char* p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return p;
}

void ResultStore::appendRow(const PGresult* result, int row) {
    const size_t n = m_columns.size();
    m_source.resize(n);
    m_length.resize(n);
    // A null reads as "" of length 0: only then is the null flag worth asking for.
    size_t bytes = 0;
    bool together = true;
    const char* next = nullptr;
    for (size_t c = 0; c < n; ++c) {
        const char* v = PQgetvalue(result, row, int(c));
        const int len = PQgetlength(result, row, int(c));
        // Only a zero length can be a null, so the null flag is asked for only then.
        if (len == 0 && PQgetisnull(result, row, int(c))) {
            m_source[c] = nullptr;
            continue;
        }
        // together stays true while each non-null value starts right after the previous one's NUL;
        // then bytes spans first value to last NUL, e.g. "12" and "ab" at offsets 0 and 3 give 6.
        together = together && (!next || v == next);
        next = v + len + 1;
        m_source[c] = v;
        m_length[c] = len;
        bytes += size_t(len) + 1;
    }
    // An all-null row allocates nothing, and p is then never used.
    char* p = bytes ? allocate(bytes) : nullptr;
    // libpq lays the texts of a row one after the other, each with its NUL: one copy takes them
    // all when they are.
    const char* first = nullptr;
    for (size_t c = 0; c < n && !first; ++c)
        first = m_source[c];
    bool ascii = false;
    // The ASCII check runs only on the single copy; a row copied piece by piece keeps flag 0.
    if (together && first) {
        std::memcpy(p, first, bytes);
        ascii = isAscii(p, bytes);
    }
    for (size_t c = 0; c < n; ++c) {
        const char* v = m_source[c];
        if (!v) {
            m_values.push_back(nullptr);
            continue;
        }
        if (together) {
            // Each pointer keeps its offset from first, now inside the copy.
            m_values.push_back(p + (v - first));
            continue;
        }
        std::memcpy(p, v, size_t(m_length[c]) + 1);
        m_values.push_back(p);
        p += m_length[c] + 1;
    }
    if (m_numberCount > 0) {
        const size_t start = m_values.size() - n;
        for (size_t c = 0; c < n; ++c)
            if (m_numberSlot[c] >= 0) {
                const char* text = m_values[start + c];
                // A null number still takes its slot, as 0.0, so each row adds exactly
                // m_numberCount doubles, which truncate relies on.
                m_numbers.push_back(text ? doubleFromText(text) : 0.0);
            }
    }
    m_rowAscii.push_back(ascii ? 1 : 0);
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
        // The held text's length is taken with strlen and must match before the bytes are
        // compared.
        if (!mine || std::strlen(mine) != len ||
            std::memcmp(mine, PQgetvalue(result, row, c), len) != 0)
            return false;
    }
    return true;
}

void ResultStore::truncate(int rows) {
    if (rows >= m_rows)
        return;
    // A negative count empties the store; a count at or above the current one returned above
    // without change.
    m_rows = std::max(rows, 0);
    m_values.shrink(size_t(m_rows) * m_columns.size());
    m_numbers.shrink(size_t(m_rows) * size_t(m_numberCount));
    m_rowAscii.shrink(size_t(m_rows));
}

} // namespace platform::data
