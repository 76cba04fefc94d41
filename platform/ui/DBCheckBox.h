#pragma once

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/FocusHandlers.h"

#include <QCheckBox>
#include <functional>

namespace platform::ui {

// A check box bound to a field: ticked when the field holds the checked value (compared as
// text, without regard to case), clear for the unchecked value, null or anything else.
// A click by the user puts the record into Edit (when the source's autoEdit allows it; the
// box does not change otherwise) and writes the checked or unchecked value at once, then runs
// onClick.
class DBCheckBox : public QCheckBox, public FocusHandlers {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

    // Defaults "True" and "False".
    void setValueChecked(const QString& value);
    QString valueChecked() const { return m_checked; }
    void setValueUnchecked(const QString& value);
    QString valueUnchecked() const { return m_unchecked; }

    std::function<void()> onClick;

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();

    FieldDataLink m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_refused = false;
};

} // namespace platform::ui
