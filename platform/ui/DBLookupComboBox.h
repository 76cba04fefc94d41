#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/FocusHandlers.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>
#include <functional>

class QStandardItemModel;

namespace platform::ui {

// A drop-down list of the rows of a second data source (the list source): each item shows
// the row's list fields ("A;B" for several, shown as columns in the drop-down, the first one
// in the box) and stands for the row's key field.
//
// Choosing an item moves the list data set to that row. When the control is bound to a field
// (dataSource + dataField) it shows the item whose key equals the field's value (none when no
// key matches or the field is null) and a choice writes the key into the field at once, after
// putting the record into Edit when the source's autoEdit allows it. Unbound, it shows the
// list data set's current row.
//
// onChange runs after every change of the chosen key (by the user or by setItemIndex),
// onCloseUp after the drop-down has closed (and its choice is applied), onEnter/onExit on
// focus; all through Application::dispatch.
class DBLookupComboBox : public QComboBox, public FocusHandlers {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

    void setListSource(platform::data::DataSource* source);
    platform::data::DataSource* listSource() const { return m_listSource; }
    void setKeyField(const QString& name);
    QString keyField() const { return m_keyField; }
    void setListField(const QString& names);
    QString listField() const { return m_listField; }

    // Position of the chosen row in the list; -1 when none.
    int itemIndex() const { return currentIndex(); }
    // Chooses a row by position as a user would, but without moving the focus.
    void setItemIndex(int index);
    // The chosen row's key; null when none.
    QVariant keyValue() const;
    // Chooses the row whose key equals `key` (compared as text, so 2 and 2.0 match), as
    // setItemIndex does: the list data set moves to it, a bound field takes the key, and
    // onChange runs when the choice changed. No row with that key (or a null key): nothing is
    // chosen and the list data set stays where it is.
    void setKeyValue(const QVariant& key);
    // What the list shows for a row (its first list field).
    QString listText(int index) const;
    // Reads the list data set anew (done by itself when the list source reports changes).
    void refreshList();

    std::function<void()> onChange;
    std::function<void()> onCloseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showCurrent();
    void fillList();
    int indexOfKey(const QVariant& key) const;
    void onUserChoice(int index);
    void choose(int index);

    FieldDataLink m_link;
    QPointer<platform::data::DataSource> m_listSource;
    QList<QMetaObject::Connection> m_listConnections;
    QStandardItemModel* m_items;
    QString m_keyField;
    QString m_listField;
    QList<QVariant> m_keys;
    bool m_loading = false;
    bool m_popupShown = false;
    bool m_refreshing = false;
};

} // namespace platform::ui
