#pragma once

#include <QObject>
#include <QPointer>

namespace platform::data {

class DataSet;
class Field;

// Connects data-aware controls to a data set and passes its notifications on.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(DataSet* dataSet, QObject* parent = nullptr);

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const { return m_dataSet; }
    // A disabled source passes nothing on; switching it off or on emits dataChanged, so that
    // bound views clear or catch up at once.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // A control may put the data set into Edit when the user types.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

signals:
    // Rows or values changed (open, close, reset, fetched rows, a row changed or came or went).
    void dataChanged();
    void stateChanged();
    void currentChanged(int row);
    void fieldChanged(platform::data::Field* field);

private:
    QPointer<DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

} // namespace platform::data
