/*
 * Relays a DataSet's notifications to bound controls as this object's own signals, and holds them
 * back while the source is disabled. setDataSet replaces the whole set of signal connections,
 * keeping their handles in m_connections so that the next switch can cut them. Row-level and
 * whole-set changes are all folded into the single dataChanged signal, while state, current-row
 * and field changes keep their own signals.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

namespace platform::data {

DataSource::DataSource(QObject* parent)
    : QObject(parent) {}

DataSource::DataSource(DataSet* dataSet, QObject* parent)
    : QObject(parent) {
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet* dataSet) {
    // Assigning the same data set again does nothing, so views are not told to refresh for no
    // change.
    if (m_dataSet == dataSet)
        return;
    // The old set's connections are cut first, so that its later signals no longer reach this
    // source.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        // The row number carried by row signals is dropped, because views are told to reload
        // rather than which row moved.
        auto data = [this] {
            if (m_enabled)
                emit dataChanged();
        };
        auto dataRow = [this](int) {
            if (m_enabled)
                emit dataChanged();
        };
        m_connections << connect(dataSet, &DataSet::opened, this, data)
                      << connect(dataSet, &DataSet::closed, this, data)
                      << connect(dataSet, &DataSet::dataReset, this, data)
                      << connect(dataSet, &DataSet::rowChanged, this, dataRow)
                      << connect(dataSet, &DataSet::rowInserted, this, dataRow)
                      << connect(dataSet, &DataSet::rowRemoved, this, dataRow)
                      << connect(dataSet, &DataSet::rowsFetched, this,
                                 [this](int, int) {
                                     if (m_enabled)
                                         emit dataChanged();
                                 })
                      << connect(dataSet, &DataSet::stateChanged, this,
                                 [this] {
                                     if (m_enabled)
                                         emit stateChanged();
                                 })
                      << connect(dataSet, &DataSet::currentRowChanged, this,
                                 [this](int row) {
                                     if (m_enabled)
                                         emit currentChanged(row);
                                 })
                      << connect(dataSet, &DataSet::fieldChanged, this, [this](Field* f) {
                             if (m_enabled)
                                 emit fieldChanged(f);
                         });
    }
    // Sent even for a null data set, so that bound views clear when their source is emptied.
    emit dataChanged();
}

void DataSource::setEnabled(bool enabled) {
    // An unchanged flag emits nothing.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Switched off, the bound views and controls clear at once; switched on, they catch up.
    emit dataChanged();
}

} // namespace platform::data
