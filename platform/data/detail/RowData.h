#pragma once

#include <QVariant>
#include <vector>

namespace platform::data {

// State of a cached change of one record.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
// Which update statement writes a change.
enum class UpdateKind { Insert, Modify, Delete };

// A record's values apart from the storage it was read from: created when a record is
// inserted, changed or deleted, and shared with the update cache while the change is pending.
struct RowData {
    std::vector<QVariant> oldValues; // as read or as last written; empty for an inserted row
    std::vector<QVariant> values;    // current values
    UpdateStatus status = UpdateStatus::Unmodified;
    int source = -1;    // row of the storage it came from; -1 for a row created here
    int deletedAt = -1; // position it had when deleted (to bring it back on cancelUpdates)
};

} // namespace platform::data
