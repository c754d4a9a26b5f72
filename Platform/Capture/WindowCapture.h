// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// One window that the capture facility can take pictures of.
struct ShareableWindow {
    // The window server's number of the window (the number the window list
    // and the window records carry).
    std::uint32_t windowID = 0;
    // The owning application's process; nothing when no application owns it.
    std::optional<pid_t> processID;
    // Nothing when the window has no title.
    std::optional<std::string> title;
    // Where the window is, in global display coordinates (origin top left
    // of the primary display, y downwards), in points.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool isOnScreen = true;

    bool operator==(const ShareableWindow&) const = default;
};

// The windows the facility can capture at one moment.
struct ShareableContent {
    std::vector<ShareableWindow> windows;

    bool operator==(const ShareableContent&) const = default;
};

// The outcome of one capture: the image, or why there is none.
struct CaptureResult {
    SharedImage image;
    std::string error;
};

// Pictures of single windows for the agent's own panels (the switcher, the
// previews): first the list of windows that can be captured, then one
// window's current image at a size. Both are asynchronous and may take long
// (a slow display, a window that must be redrawn); each completion is called
// exactly once, on a thread of the facility's choosing, never inside the
// call that asked for it. Asking is allowed from any thread, several
// captures at a time.
//
// A window's image is its own content as it would look on screen, without
// the pointer and without a shadow, also when other windows cover it, it
// lies on another workspace or it is minimised, where the desktop can
// render such windows at all.
class WindowCapture {
public:
    using ContentCompletion = std::function<void(std::optional<ShareableContent>)>;
    using ImageCompletion = std::function<void(CaptureResult)>;

    virtual ~WindowCapture() = default;

    // Every window of the session, off-screen and minimised ones included,
    // without the desktop's own (wallpaper, desktop icons). Nothing when the
    // list cannot be had (no permission to capture, no display).
    virtual void shareableContent(ContentCompletion completion) = 0;
    // The window's image scaled to fit inside `width` × `height` pixels
    // (both at least 1) with its aspect ratio kept. An error text when the
    // window is gone or cannot be captured.
    virtual void captureImage(const ShareableWindow& window, int width, int height, ImageCompletion completion) = 0;
};

} // namespace platform
