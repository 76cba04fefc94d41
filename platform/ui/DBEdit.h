#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QLineEdit>
#include <functional>

namespace platform::ui {

// A one-line edit bound to a field. It shows the field's display text, and the plain edit
// text while it has the focus. The first keystroke puts the record into Edit when the data
// source's autoEdit allows it (otherwise typing is refused). The typed text goes into the
// field when the edit loses the focus (also when the form's active control is set to none)
// and on Enter; empty text writes null. A value the field refuses is reported and the focus
// stays. The text is limited to the field's size.
//
// onEnter and onExit are the screen's handlers for gaining and leaving the focus; they run
// through Application::dispatch, onExit after the text was written. A record editor may take
// onExit away, clear the active control and call it itself, so that its failure reaches the
// save that asked for it.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(platform::data::DataSource* source) { m_link.setDataSource(source); }
    platform::data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString dataField() const { return m_link.fieldName(); }
    platform::data::Field* field() const { return m_link.field(); }

    // Writes typed text into the field now (nothing when nothing was typed). Exceptions from
    // the field propagate.
    void updateRecord();
    // Typed text not yet written.
    bool isModified() const { return m_pending; }

    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void onReload(bool force);
    void onTextEdited();

    FieldDataLink m_link;
    bool m_pending = false;
    bool m_loading = false;
};

} // namespace platform::ui
