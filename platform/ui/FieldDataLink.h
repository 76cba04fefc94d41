#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

// The tie of one data-aware control to one field of a DataSource's data set: finds the field,
// puts the record into Edit when the user starts typing, and tells the control when to show
// the field's value again.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);

    void setDataSource(platform::data::DataSource* source);
    platform::data::DataSource* dataSource() const { return m_source; }
    void setFieldName(const QString& name);
    QString fieldName() const { return m_fieldName; }

    platform::data::DataSet* dataSet() const;
    // The bound field of the open data set; nullptr when there is none or the source is
    // switched off.
    platform::data::Field* field() const;
    // The record is in Edit or Insert state.
    bool editing() const;
    // Makes the record ready for a typed value: already editing, or put into Edit because the
    // source lets controls do that. False when the field is missing or read-only or the source
    // does not allow it. Exceptions of the data set's edit handlers propagate.
    bool edit();

    // The field's value as the user edits it: numbers without thousands separators, dates
    // dd/MM/yyyy; empty for null and without a field.
    QString editText() const;
    // The field's display text (its display format applied).
    QString displayText() const;

signals:
    // The control should show the field again. `force` is false only when the change leaves
    // the control's record and state as they were, so a control holding text the user is
    // still typing may keep it.
    void reload(bool force);

private:
    void onDataChanged();
    void onStateChanged();
    void onCurrentChanged();
    void onFieldChanged(platform::data::Field* field);
    void emitReload(bool force);

    QPointer<platform::data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QString m_fieldName;
    int m_lastRow = -1;
    const void* m_lastDataSet = nullptr;
};

} // namespace platform::ui
