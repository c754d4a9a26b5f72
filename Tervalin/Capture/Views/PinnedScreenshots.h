// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace tervalin::app {

class PinnedScreenshotWindow;

// Captures pinned above the other windows: borderless pictures kept above
// (_NET_WM_STATE_ABOVE) and off the taskbar, moved through the window
// manager, resized at three corners with their proportions kept (the
// fourth holds the close button), zoomed by the wheel, closed by a double
// click or the close button. Each lives until it closes. Main queue only.
class PinnedScreenshotController {
public:
    PinnedScreenshotController() = default;
    ~PinnedScreenshotController();
    PinnedScreenshotController(const PinnedScreenshotController&) = delete;
    PinnedScreenshotController& operator=(const PinnedScreenshotController&) = delete;

    void pin(platform::SharedImage image);
    // The pins open now.
    std::size_t count() const;

    // The title of every pin window, by which tests find it.
    static constexpr const char* windowTitle = "Tervalin Pin";

private:
    std::vector<QPointer<PinnedScreenshotWindow>> windows_;
};

} // namespace tervalin::app
