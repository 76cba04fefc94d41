#pragma once

#include "platform/data/DataSet.h"

namespace platform::data {

// Rows held only in memory, with fields defined in code (criteria tables and the like).
// Fields are defined while closed; open() starts empty, close() drops the rows. Posting stores
// the record at once (or in the cache with cached updates, where applyUpdates writes nothing).
class MemoryDataSet : public DataSet {
    Q_OBJECT
public:
    explicit MemoryDataSet(QObject* parent = nullptr);

    // Refused (DataError) while open. Size and scale as a numeric(size, scale) column has them.
    Field& addField(const QString& name, FieldType type, int size = 0, int scale = -1);
    void clearFields();

protected:
    void openData() override;
    void closeData() override;
};

} // namespace platform::data
