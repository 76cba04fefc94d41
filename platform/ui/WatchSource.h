#pragma once

#include <QList>
#include <QMetaObject>
#include <functional>

class QObject;

namespace platform::data {
class DataSource;
} // namespace platform::data

namespace platform::ui {

// Ties a view to a data source: `changed` runs, in `context`, whenever something the view shows
// may have changed (rows or values, the current row, the state) and when the source goes away.
// The connections replace those held in `connections`; a null source only drops them.
void watchSource(QList<QMetaObject::Connection>& connections, platform::data::DataSource* source,
                 QObject* context, const std::function<void()>& changed);

} // namespace platform::ui
