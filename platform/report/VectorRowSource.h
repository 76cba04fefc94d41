#pragma once

#include <vector>

#include <QStringList>

#include "platform/report/RowSource.h"

namespace platform::report {

// Rows held in memory. A row shorter than the column list reads empty in the missing columns.
class VectorRowSource : public RowSource {
public:
    VectorRowSource() = default;
    VectorRowSource(const QStringList& columns, std::vector<QStringList> rows);

    void addRow(const QStringList& row) { m_rows.push_back(row); }

    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override;
    bool first() override;
    bool next() override;
    QString value(int column) const override;

private:
    QStringList m_columns;
    std::vector<QStringList> m_rows;
    std::size_t m_current = 0;
};

} // namespace platform::report
