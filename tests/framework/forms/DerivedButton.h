#pragma once

#include "platform/ui/SpeedButton.h"

// A speed button of a class of its own, which the view-only mode leaves alone.
class DerivedButton : public platform::ui::SpeedButton {
    Q_OBJECT
public:
    using SpeedButton::SpeedButton;
};
