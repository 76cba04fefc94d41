#pragma once

#include <QFrame>
#include <QPointer>

class QToolButton;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::ui {

// The navigator of a data source with the two buttons the screens use, flat, side by side:
// Insert puts a new record in at the current one (an open edit is posted first, as the data set
// does), Delete removes the current record at once, without asking. Each button is enabled only
// while it can act: Insert while the data set is open, Delete while it also holds a record. A
// click runs its action through Application::dispatch, so a failure is reported.
class DBNavigator : public QFrame {
    Q_OBJECT
public:
    enum class Button { Insert, Delete };

    explicit DBNavigator(QWidget* parent = nullptr);

    void setDataSource(platform::data::DataSource* source);
    platform::data::DataSource* dataSource() const { return m_source; }

    QToolButton* button(Button which) const;

private:
    platform::data::DataSet* openDataSet() const;
    void updateButtons();

    QPointer<platform::data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QToolButton* m_insert;
    QToolButton* m_delete;
};

} // namespace platform::ui
