#pragma once

#include "platform/data/DataSet.h"

namespace platform::data {

// Keeps a data set's controls disabled for a scope.
class ControlsDisabler {
public:
    explicit ControlsDisabler(DataSet& dataSet)
        : m_dataSet(dataSet) {
        m_dataSet.disableControls();
    }
    ~ControlsDisabler() { m_dataSet.enableControls(); }
    ControlsDisabler(const ControlsDisabler&) = delete;
    ControlsDisabler& operator=(const ControlsDisabler&) = delete;

private:
    DataSet& m_dataSet;
};

} // namespace platform::data
