#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QDateEdit>
#include <functional>

namespace platform::ui {

// A date edit (dd/MM/yyyy, calendar drop-down, no time of day) that can also hold no date:
// then its box is empty and date() is an invalid QDate. Delete or Backspace with the whole
// text selected empties it.
//
// Bound to a field it shows the field's date; a change by the user puts the record into Edit
// (when the source's autoEdit allows it) and the date goes into the field when the edit loses
// the focus or on Enter; an empty edit writes null. Unbound it is a plain date edit with the
// same null state.
class DBDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

    // Invalid while the edit holds no date.
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate& date);
    bool isNull() const;
    void setNull() { setDate(QDate()); }

    void updateRecord();
    bool isModified() const { return m_pending; }

    std::function<void()> onChange;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void load();
    void onReload(bool force);
    void onUserChange();

    FieldDataLink m_link;
    bool m_pending = false;
    bool m_loading = false;
};

} // namespace platform::ui
