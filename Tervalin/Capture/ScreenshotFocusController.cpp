// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenshotFocusController.h"

namespace tervalin::app {

void ScreenshotFocusController::begin()
{
    if (++depth_ != 1)
        return;
    previous_ = windows_.activeWindow();
    hidden_ = windows_.visibleOrdinaryWindows();
    for (const FocusWindows::OwnWindow window : hidden_)
        windows_.orderOut(window);
}

void ScreenshotFocusController::end()
{
    if (depth_ < 1 || --depth_ > 0)
        return;
    auto windows = std::exchange(hidden_, {});
    auto previous = std::exchange(previous_, std::nullopt);
    mainQueue_->async([this, alive = std::weak_ptr<bool>(alive_), windows = std::move(windows), previous] {
        if (alive.expired())
            return;
        // The windows first: on X11 the window manager may focus a window
        // as it maps it, so the focus is given back last.
        for (const FocusWindows::OwnWindow window : windows)
            windows_.orderBack(window);
        // Ours, or none: nothing of ours is brought forward.
        if (previous && !windows_.isOwn(*previous))
            windows_.activate(*previous);
    });
}

} // namespace tervalin::app
