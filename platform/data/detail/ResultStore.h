#pragma once

#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace platform::data {

// Holds the rows of a query in the server's text form.
//
// A result read at once stays in its PGresult (no copy). Rows that stream in one PGresult each
// are copied into large blocks of NUL-terminated texts with one pointer per value, so a long
// browse costs about what the text itself costs, not a PGresult per row.
class ResultStore {
public:
    struct Column {
        QString name;
        unsigned int type = 0;
        int modifier = -1;
        int format = 0; // 0 text, 1 binary
    };

    ResultStore() = default;
    ~ResultStore();
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;

    // Takes ownership of a whole result.
    void adopt(PGresult* result);
    // Reads the column descriptions from a result (the first streamed row or the final one).
    void describe(const PGresult* result);
    // Copies the single row of a streamed result (the caller still clears it).
    void appendRow(const PGresult* result);

    bool described() const { return m_described; }
    const std::vector<Column>& columns() const { return m_columns; }
    int rowCount() const { return m_rows; }
    // nullptr for a null value.
    const char* text(int row, int column) const {
        if (m_result) {
            // libpq gives "" for a null: only then is the null flag worth asking for.
            const char* v = PQgetvalue(m_result, row, column);
            return (*v == '\0' && PQgetisnull(m_result, row, column)) ? nullptr : v;
        }
        return m_values[size_t(row) * m_columns.size() + size_t(column)];
    }
    int length(int row, int column) const;

private:
    char* allocate(size_t bytes);

    PGresult* m_result = nullptr;
    std::vector<Column> m_columns;
    bool m_described = false;
    int m_rows = 0;
    std::vector<const char*> m_values;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
};

} // namespace platform::data
