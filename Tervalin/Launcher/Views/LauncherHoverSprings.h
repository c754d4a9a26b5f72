// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/SpringCurve.h"

#include <map>
#include <optional>

namespace tervalin::app {

// The hover enlargement of the launcher's tiles: a tile's scale springs
// towards 1.05 while the pointer is over it and back to 1 once it leaves
// (response 0.2 s, damping fraction 0.8), each change starting from where
// the tile stands. Times are seconds on any steady clock. Main thread only.
class LauncherHoverSprings {
public:
    static constexpr double hoverScale = 1.05;

    LauncherHoverSprings();

    // The tile under the pointer (by row), or none.
    void setHovered(std::optional<int> row, double now);
    std::optional<int> hovered() const { return hovered_; }
    double scale(int row, double now) const;
    // Some tile is still on its way.
    bool isMoving(double now) const;
    // Every tile at rest and none hovered (the tiles were made anew).
    void reset();

private:
    struct Motion {
        double from = 1;
        double to = 1;
        double start = 0;
    };

    vantrel::design::SpringCurve spring_;
    double settling_ = 0;
    std::map<int, Motion> motions_;
    std::optional<int> hovered_;
};

} // namespace tervalin::app
