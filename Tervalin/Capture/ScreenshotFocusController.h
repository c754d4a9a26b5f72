// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tervalin::app {

// Our own top-level windows and the desktop's active window, as the focus
// controller needs them.
class FocusWindows {
public:
    // A window of ours, by a number the backend hands out.
    using OwnWindow = std::uint64_t;
    // A window of the desktop (an X window).
    using DesktopWindow = std::uint32_t;

    virtual ~FocusWindows() = default;
    // Our visible ordinary windows (not panels, overlays, toasts or editor
    // windows), in stacking order.
    virtual std::vector<OwnWindow> visibleOrdinaryWindows() const = 0;
    virtual void orderOut(OwnWindow window) = 0;
    // Shows it again behind the others of its kind, activating nothing. A
    // window closed meanwhile is left alone.
    virtual void orderBack(OwnWindow window) = 0;
    // The desktop's active window; none when no window is.
    virtual std::optional<DesktopWindow> activeWindow() const = 0;
    virtual bool isOwn(DesktopWindow window) const = 0;
    virtual void activate(DesktopWindow window) = 0;
};

// Brackets the time editor windows are open: the first opening remembers
// the active window and hides our other windows; the last closing shows the
// hidden windows again and then gives the focus back to that window (unless
// it was ours, when nothing of ours is activated), one turn of the main
// queue later, once the editor's own closing has finished. Main queue only.
class ScreenshotFocusController {
public:
    ScreenshotFocusController(FocusWindows& windows, std::shared_ptr<platform::Queue> mainQueue)
        : windows_(windows), mainQueue_(std::move(mainQueue))
    {
    }

    void begin();
    // An end without a pending begin is ignored.
    void end();
    int depth() const { return depth_; }

private:
    FocusWindows& windows_;
    std::shared_ptr<platform::Queue> mainQueue_;
    int depth_ = 0;
    std::vector<FocusWindows::OwnWindow> hidden_;
    std::optional<FocusWindows::DesktopWindow> previous_;
    // Lets a restore scheduled before the controller went do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tervalin::app
