#pragma once

#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace platform::data {

// An array that grows by chunks of a fixed size: what it holds never moves, so a long result
// touches each page of it once, where a vector copies itself to new pages at every doubling.
template <typename T> class ChunkedArray {
public:
    T& operator[](size_t i) { return m_chunks[i >> kShift][i & kMask]; }
    const T& operator[](size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
    size_t size() const { return m_size; }
    void push_back(T value) {
        if ((m_size >> kShift) == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
        (*this)[m_size++] = value;
    }
    // Keeps the first n (n no more than size()).
    void shrink(size_t n) {
        m_size = n;
        m_chunks.resize((n + kMask) >> kShift);
    }

private:
    // 8,192 elements: chunks of 64 KiB for pointers and doubles, below malloc's mmap threshold.
    static constexpr size_t kShift = 13;
    static constexpr size_t kChunk = size_t(1) << kShift;
    static constexpr size_t kMask = kChunk - 1;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
};

// Holds the rows of a query in the server's text form.
//
// Rows come from libpq's results one at a time (single-row mode) and are copied into large
// blocks of NUL-terminated texts with one pointer per value, so a result costs about what its
// text costs, and no whole PGresult is held beside it: libpq's own result of a hundred thousand
// rows costs more than this copy and takes as long to build. The values of number columns are
// also read as doubles when their row comes in, while the text is at hand: screens read
// numbers as doubles, and a walk over many rows would otherwise go back to every text.
class ResultStore {
public:
    struct Column {
        QString name;
        unsigned int type = 0;
        int modifier = -1;
        int format = 0; // 0 text, 1 binary
    };

    ResultStore() = default;
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;

    // Reads the column descriptions from a result (the first streamed row or the final one).
    void describe(const PGresult* result);
    // Copies one row of a result (the caller still clears it).
    void appendRow(const PGresult* result, int row = 0);
    // Whether a held row has the same values, nulls included, as a row of a result.
    bool sameRow(int held, const PGresult* result, int row = 0) const;
    // Forgets the rows from `rows` on (their text stays in the blocks until the store goes).
    void truncate(int rows);

    bool described() const { return m_described; }
    const std::vector<Column>& columns() const { return m_columns; }
    int rowCount() const { return m_rows; }
    // nullptr for a null value.
    const char* text(int row, int column) const {
        return m_values[size_t(row) * m_columns.size() + size_t(column)];
    }

    // Whether every text of the row is plain ASCII (as most are): its texts widen to QString
    // without a look for UTF-8.
    bool rowIsAscii(int row) const { return m_rowAscii[size_t(row)] != 0; }

    // Whether the column's values are kept as doubles too (integer and floating-point columns).
    bool hasNumber(int column) const { return m_numberSlot[size_t(column)] >= 0; }
    // doubleFromText of the value's text (0 for a null).
    double number(int row, int column) const {
        return m_numbers[size_t(row) * size_t(m_numberCount) +
                         size_t(m_numberSlot[size_t(column)])];
    }

private:
    char* allocate(size_t bytes);

    std::vector<Column> m_columns;
    bool m_described = false;
    int m_rows = 0;
    ChunkedArray<const char*> m_values;
    // Per column its place among the row's numbers (-1: none); the numbers, row after row.
    std::vector<int> m_numberSlot;
    int m_numberCount = 0;
    ChunkedArray<double> m_numbers;
    // Per row: 1 when all its texts are ASCII.
    ChunkedArray<unsigned char> m_rowAscii;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    // Per column of the row being copied: where libpq holds its text (nullptr: null), its length.
    std::vector<const char*> m_source;
    std::vector<int> m_length;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
};

} // namespace platform::data
