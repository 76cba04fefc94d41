/*
 * Guards DataSet's field definition for a data set held in memory: fields are added or cleared
 * only while closed, and a name already present is refused; opening and closing need no work here,
 * as no server is read.
 */
#include "platform/data/MemoryDataSet.h"

#include "platform/data/DataError.h"

namespace platform::data {

MemoryDataSet::MemoryDataSet(QObject* parent)
    : DataSet(parent) {}

Field& MemoryDataSet::addField(const QString& name, FieldType type, int size, int scale) {
    if (active())
        throw DataError(QStringLiteral("Fields can only be defined while the data set is closed"));
    if (findField(name))
        throw DataError(QStringLiteral("Field '%1' already exists").arg(name));
    return DataSet::addField(name, type, size, scale);
}

void MemoryDataSet::clearFields() {
    if (active())
        throw DataError(QStringLiteral("Fields can only be defined while the data set is closed"));
    DataSet::clearFields();
}

void MemoryDataSet::openData() {}

void MemoryDataSet::closeData() {}

} // namespace platform::data
