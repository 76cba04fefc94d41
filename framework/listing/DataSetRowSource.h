#pragma once

#include "platform/report/RowSource.h"

namespace platform::data {
class DataSet;
}

// Feeds a band report from an open data set: every row in the data set's order, each value as
// the data set shows it. The rows are read by position, so printing leaves the data set's
// cursor (and the grid that follows it) where the user left it.
//
// A date and time at midnight prints as the date alone, as dates without a time of day always
// printed in this system.
class DataSetRowSource : public platform::report::RowSource {
public:
    // The data set must stay open while the report is laid out.
    explicit DataSetRowSource(platform::data::DataSet& dataSet);

    int columnCount() const override;
    QString columnName(int column) const override;
    bool first() override;
    bool next() override;
    QString value(int column) const override;

private:
    platform::data::DataSet& m_dataSet;
    int m_row = -1;
    int m_rowCount = 0;
};
