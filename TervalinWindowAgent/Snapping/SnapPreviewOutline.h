// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSpace.h"
#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapZone.h"

#include <functional>
#include <optional>
#include <utility>

namespace tervalin::window_agent {

// The outline that shows, while a window is dragged by its title bar, where
// it will go when it is let go: the zone under the pointer and the frame the
// window will really take there (fitted to its size limits). Plain state for
// a panel to draw; main thread only.
class SnapPreviewOutline {
public:
    // Where the outline is drawn.
    struct Shown {
        vantrel::core::SnapZone zone;
        // Screen space (origin bottom left, y up), as the window will have
        // it.
        vantrel::core::Rect frame;
        // The same rectangle in the desktop's own coordinates (origin top
        // left of the primary display, y down), where a panel is placed.
        vantrel::core::Rect panelGeometry;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

    // Nothing while hidden.
    const std::optional<Shown>& shown() const { return shown_.get(); }
    std::optional<vantrel::core::SnapZone> zone() const;
    // Tells `observer` of every change before shown() has it.
    platform::Subscription observe(std::function<void(const std::optional<Shown>&)> observer)
    {
        return shown_.subscribe(std::move(observer));
    }

    // Shows the outline at the frame (or moves it there).
    void show(const vantrel::core::SnapZone& zone, const vantrel::core::Rect& frame,
              const platform::DesktopSpace& space);
    // Hides it, and says which zone it showed.
    std::optional<vantrel::core::SnapZone> hide();

private:
    platform::Published<std::optional<Shown>> shown_;
};

} // namespace tervalin::window_agent
