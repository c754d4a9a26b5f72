// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"

#include <optional>

namespace tervalin::app {

// Where the pointer brings back the tray icons that the divider tucks away:
// the strip along the screen edge that holds the tray, as deep as the panel
// there (at least `minimumDepth`), and in it the half that holds the tray.
// A tray whose place is known decides the edge and the half: the edge of
// the panel it lies in (a top or bottom edge when it lies in a corner), the
// half it lies in. Without one, the edge is the one the desktop's panels
// take most room from (the top when none does), and the half is its far
// one, where trays sit at the end of a panel: the right half of a top or
// bottom edge, the lower half of a side one.
class TrayRevealBand {
public:
    enum class Edge { top, bottom, left, right };

    static TrayRevealBand around(const ScreenFrames& screen, const std::optional<platform::ScreenRect>& tray,
                                 double minimumDepth);

    Edge edge() const { return edge_; }
    double depth() const { return depth_; }
    // In the strip, edges included.
    bool holds(ScreenPoint point) const;
    // In the strip and in the tray's half of it.
    bool reveals(ScreenPoint point) const;

private:
    platform::ScreenRect screen_;
    Edge edge_ = Edge::top;
    double depth_ = 0;
    bool farHalf_ = true;
};

} // namespace tervalin::app
