#pragma once

#include <QString>

namespace platform::report {

// The rows a report prints, read forward once: first() moves to the first row, next() to the
// following one; both return false when there is no such row. value() reads the current row.
// An adapter over a data set implements this; VectorRowSource serves fixed rows.
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual bool first() = 0;
    virtual bool next() = 0;
    // The current row's value as the report prints it (the source formats numbers and dates).
    virtual QString value(int column) const = 0;

    // Index of the column with this name, compared without regard to case; -1 when none.
    virtual int columnIndex(const QString& name) const;
};

} // namespace platform::report
