#pragma once

#include "platform/ui/ElidingLabel.h"
#include "platform/ui/FieldDataLink.h"

namespace platform::ui {

// A read-only text showing a field's display text (its display format applied); empty while
// the data set is closed or the field is null. A text longer than the control is wide is cut at
// its end (ElidingLabel), so a long name never widens the form.
class DBText : public ElidingLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

private:
    FieldDataLink m_link;
};

} // namespace platform::ui
