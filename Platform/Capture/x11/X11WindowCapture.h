// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/WindowCapture.h"
#include "Platform/Capture/x11/X11WindowPixels.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

class SerialQueueThread;

// Window pictures on an X session. The shareable content is every managed
// client window but the desktop's own, with its frame and whether it is
// drawn now; none when the display will not hand out pixels (the same test
// that decides whether screen capture counts as granted). A capture reads the
// window's frame through Composite (X11WindowPixels) and scales it to the
// size asked for, on threads of the facility's own: two captures run at a
// time, and no caller's thread ever waits for one. The top-level windows are
// redirected off screen on the first capture, for as long as the facility
// lives. Every member may be called from any thread.
class X11WindowCapture final : public WindowCapture {
public:
    explicit X11WindowCapture(std::shared_ptr<X11RunningApplications> applications);
    ~X11WindowCapture() override;
    X11WindowCapture(const X11WindowCapture&) = delete;
    X11WindowCapture& operator=(const X11WindowCapture&) = delete;

    void shareableContent(ContentCompletion completion) override;
    void captureImage(const ShareableWindow& window, int width, int height, ImageCompletion completion) override;

private:
    struct Worker;

    std::optional<ShareableContent> content() const;
    CaptureResult capture(Worker& worker, std::uint32_t windowID, int width, int height);

    const std::shared_ptr<X11RunningApplications> applications_;
    const X11ClientReader reader_;
    std::shared_ptr<SerialQueueThread> listQueue_;
    std::array<std::shared_ptr<Worker>, 2> workers_;
    std::atomic<std::size_t> nextWorker_{0};
    std::once_flag redirected_;
    bool redirectable_ = false;
};

} // namespace platform
