#include "framework/listing/DataSetRowSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"

#include <QDateTime>

using platform::data::FieldType;

DataSetRowSource::DataSetRowSource(platform::data::DataSet& dataSet)
    : m_dataSet(dataSet) {}

int DataSetRowSource::columnCount() const {
    return m_dataSet.fieldCount();
}

QString DataSetRowSource::columnName(int column) const {
    return m_dataSet.field(column).fieldName();
}

bool DataSetRowSource::first() {
    // Every row, also those a streaming query has not read yet.
    m_dataSet.fetchAll();
    m_rowCount = m_dataSet.fetchedCount();
    m_row = 0;
    return m_row < m_rowCount;
}

bool DataSetRowSource::next() {
    if (m_row < m_rowCount)
        ++m_row;
    return m_row < m_rowCount;
}

QString DataSetRowSource::value(int column) const {
    if (m_row < 0 || m_row >= m_rowCount || column < 0 || column >= columnCount())
        return QString();
    const platform::data::Field& field = m_dataSet.field(column);
    if (field.type() == FieldType::DateTime && field.displayFormat().isEmpty()) {
        const QVariant v = m_dataSet.valueAt(m_row, column);
        if (v.isNull())
            return QString();
        const QDateTime moment = v.toDateTime();
        if (moment.time() == QTime(0, 0))
            return platform::ui::Application::formatShortDate(moment.date());
    }
    return m_dataSet.displayTextAt(m_row, column);
}
