#include "platform/ui/WatchSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

namespace platform::ui {

using platform::data::DataSource;

void watchSource(QList<QMetaObject::Connection>& connections, DataSource* source, QObject* context,
                 const std::function<void()>& changed) {
    for (const auto& c : std::as_const(connections))
        QObject::disconnect(c);
    connections.clear();
    if (!source)
        return;
    connections << QObject::connect(source, &DataSource::dataChanged, context, changed)
                << QObject::connect(source, &DataSource::currentChanged, context, changed)
                << QObject::connect(source, &DataSource::stateChanged, context, changed)
                << QObject::connect(source, &QObject::destroyed, context, changed);
}

} // namespace platform::ui
