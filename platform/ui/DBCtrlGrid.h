#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::ui {

// The data control grid: the records of a DataSource's data set one panel per record, one
// panel under the other, a fixed number of them in view, a vertical scroll bar beside them.
// The screen lays its controls out once, on panel(); each control bound with bindField shows
// its field of the panel's record.
//
// The panel of the current record is the live one: panel() itself, moved to where that record
// stands, its controls the real widgets that take the focus and the user's input. Every other
// record in view is painted as a picture of the live panel whose bound controls show that
// record's values, so that all panels look alike while only one set of controls exists (and a
// test finds each control by its name, as on any form).
//
// A change the user makes in a bound control goes into the current record at once: the record
// is put into Edit when the source's autoEdit allows it (a change refused so beeps and the
// control shows the field again), and typing into an empty grid starts a new record, as editing
// an empty data set does. So every panel, live or painted, shows its record as it now is. That
// suits text fields; a number typed half way would not convert.
//
// Moving: the current record's panel is always in view. A click on a painted panel makes its
// record the current one and gives the focus to the control under the mouse. In a bound line
// edit Up and Down move to the record above or below and PageUp and PageDown a page of panels,
// the same control keeping the focus; Tab from the panel's last control goes on to the next
// record's first control, Shift+Tab from the first back to the previous record's last one. On
// the last and the first record they leave the grid as anywhere else, or, when nothing else of
// the window takes the focus, go round to the first record's first control (the last record's
// last one); Tab never adds a record. With the focus on the
// grid itself (a click beside the controls), the arrow keys, PageUp, PageDown, Home and End
// move the current record. Scrolling takes the current record along when it would leave the
// view. Every move posts an open edit first, as the data set does; a move that fails is
// reported through Application::dispatch.
class DBCtrlGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DBCtrlGrid(QWidget* parent = nullptr);
    ~DBCtrlGrid() override;

    void setDataSource(platform::data::DataSource* source);
    platform::data::DataSource* dataSource() const { return m_source; }
    platform::data::DataSet* dataSet() const;

    // The size of one panel and how many panels are in view; the grid's size follows.
    void setPanelSize(const QSize& size);
    QSize panelSize() const;
    void setRowCount(int rows);
    int rowCount() const { return m_rowCount; }

    // The live panel: the parent of the screen's controls.
    QWidget* panel() const;
    // A drop-down list on the panel: it shows the item equal to the field's text (blanks around
    // it ignored), none when no item is; the user's choice writes the item's text.
    void bindField(QComboBox* box, const QString& fieldName);
    // A line edit on the panel: it shows the field's text, limited to the field's size; what the
    // user types is written as it is typed (empty text writes null).
    void bindField(QLineEdit* edit, const QString& fieldName);

    // The record shown in the first panel.
    int topRow() const { return m_topRow; }
    // Where the panel showing `row` stands in the viewport; empty when that record is not in
    // view.
    QRect panelRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Panel;
    struct Binding;

    void addBinding(std::unique_ptr<Binding> binding);
    // Places the live panel on the current record, keeps it in view, sets the scroll range.
    void arrange();
    void showField(Binding& binding);
    void showFields();
    void write(Binding& binding, const QVariant& value);
    // Records the grid can show now (reading more of a streaming result when the view needs
    // them).
    int rows() const;
    int currentRow() const;
    // Moves the current record to `row` (kept inside the records); whether it moved.
    bool moveTo(int row);
    bool moveKey(Binding& binding, QKeyEvent* event);
    QPixmap picture(int row);

    QPointer<platform::data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    Panel* m_panel;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    int m_rowCount = 3;
    int m_topRow = 0;
    bool m_arranging = false;
    bool m_writing = false;
    bool m_picturing = false;
};

} // namespace platform::ui
