#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QPlainTextEdit>
#include <functional>

namespace platform::ui {

// A multi-line text bound to a field. Enter starts a new line; Tab moves to the next control.
// Typing puts the record into Edit (when the source's autoEdit allows it); the text goes into
// the field when the memo loses the focus; empty text writes null.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

    void updateRecord();
    bool isModified() const { return m_pending; }

    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void onReload(bool force);
    void onTextChanged();

    FieldDataLink m_link;
    bool m_pending = false;
    bool m_loading = false;
};

} // namespace platform::ui
