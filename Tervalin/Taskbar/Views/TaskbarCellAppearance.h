// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <optional>

namespace tervalin::app {

// How a taskbar cell looks in each state: its fill, its outline and the
// indicator at its bottom edge (none for an item that does not run).
struct TaskbarCellAppearance {
    struct Indicator {
        vantrel::design::DesignColor color;
        // Of the whole indicator.
        double opacity = 1;
        bool operator==(const Indicator&) const = default;
    };

    vantrel::design::DesignColor fill;
    vantrel::design::DesignColor outline;
    std::optional<Indicator> indicator;

    static TaskbarCellAppearance of(bool isActive, bool isRunning, bool isPressed);

    bool operator==(const TaskbarCellAppearance&) const = default;
};

} // namespace tervalin::app
