#pragma once

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/FocusHandlers.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace platform::ui {

// A group of radio buttons bound to a field. Item i stands for values()[i] (or, with no
// values, for its caption); the button whose value equals the field's (as text) is selected,
// none when no value matches. A click by the user puts the record into Edit (when the
// source's autoEdit allows it; the selection stays otherwise), writes the item's value at
// once and then runs onClick. Without a data source it is a plain radio group.
class DBRadioGroup : public QGroupBox, public FocusHandlers {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    ~DBRadioGroup() override;

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

    void setItems(const QStringList& captions);
    QStringList items() const { return m_items; }
    void setValues(const QStringList& values);
    QStringList values() const { return m_values; }
    // Buttons are laid out row by row in this many columns.
    void setColumns(int columns);
    int columns() const { return m_columns; }
    // Whether Tab stops on the group's buttons.
    void setTabStop(bool on);

    // -1 when no button is selected.
    int itemIndex() const;
    // Selects a button as if by code: the record is not written and onClick does not run.
    void setItemIndex(int index);
    // The value of the selected item; empty when none is selected.
    QString value() const;
    QRadioButton* button(int index) const;

    std::function<void()> onClick;

private:
    void rebuild();
    void load();
    int fieldIndex() const;
    void select(int index);
    void onButtonClicked(int index);
    QString valueOf(int index) const;

    FieldDataLink m_link;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QList<QRadioButton*> m_buttons;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    bool m_tabStop = true;
    bool m_inside = false;
};

} // namespace platform::ui
