#pragma once

#include "platform/ui/FieldEditor.h"
#include "platform/ui/FocusHandlers.h"

#include <functional>
#include <utility>

namespace platform::ui {

// What the data-aware edits offer their screens: the binding to a field, the write of the
// value held back, and the enter and exit handlers. A control derives from its Qt widget first
// and from this second, and forwards its focus and key events to the editor.
//
// onEnter and onExit are the screen's handlers for gaining and leaving the focus; they run
// through Application::dispatch, onExit after the value was written.
class FieldControl : public FocusHandlers {
public:
    FieldControl(const FieldControl&) = delete;
    FieldControl& operator=(const FieldControl&) = delete;

    void setDataSource(platform::data::DataSource* source) {
        m_editor.link().setDataSource(source);
    }
    platform::data::DataSource* dataSource() const { return m_editor.link().dataSource(); }
    void setDataField(const QString& name) { m_editor.link().setFieldName(name); }
    QString dataField() const { return m_editor.link().fieldName(); }
    platform::data::Field* field() const { return m_editor.link().field(); }

    // Writes the value held back into the field now (nothing when nothing is held).
    // Exceptions from the field propagate.
    void updateRecord() { m_editor.updateRecord(); }
    // A value changed by the user and not yet written.
    bool isModified() const { return m_editor.pending(); }
    // Drops the value held back: the control shows the field's value again.
    void dropChange() { m_editor.load(); }

protected:
    FieldControl(QWidget* widget, FieldEditor::Control control)
        : m_editor(widget, std::move(control)) {}
    ~FieldControl() = default;

    FieldEditor m_editor;
};

} // namespace platform::ui
