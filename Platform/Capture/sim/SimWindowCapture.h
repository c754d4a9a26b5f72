// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/WindowCapture.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace platform {

class SimDesktop;

// The capture facility of a simulated desktop. Its content is every window
// the desktop has open, as it is when the list is asked for; a window's image
// is deterministic: a flat colour that only its number decides, with the
// number drawn in the middle in white, at exactly the size asked for. As on
// an X11 desktop, a window that is not drawn (minimised, or of a hidden
// application) cannot be captured. A
// script can make the content list or a window's captures slow (answered
// that much later, in the scheduler's time) or failing, and reads how often
// each was asked for. Completions come on a serial queue of the facility's
// own, never inside the call. Callable from any thread.
class SimWindowCapture final : public WindowCapture {
public:
    // The desktop and the scheduler must outlive the facility.
    SimWindowCapture(const SimDesktop& desktop, Scheduler& scheduler);

    void shareableContent(ContentCompletion completion) override;
    void captureImage(const ShareableWindow& window, int width, int height, ImageCompletion completion) override;

    // --- The script.
    void setContentDelay(Duration delay);
    void setContentFails(bool fails);
    void setCaptureDelay(std::uint32_t windowID, Duration delay);
    void setCaptureFails(std::uint32_t windowID, bool fails);

    // --- What programs asked for.
    int contentQueryCount() const;
    int captureCount() const;
    int captureCount(std::uint32_t windowID) const;

    // The image every capture of the window at that size gives.
    static CapturedImage imageOf(std::uint32_t windowID, int width, int height);

private:
    const SimDesktop& desktop_;
    const std::shared_ptr<Queue> queue_;

    mutable std::mutex mutex_;
    Duration contentDelay_{};
    bool contentFails_ = false;
    std::map<std::uint32_t, Duration> captureDelays_;
    std::set<std::uint32_t> failingWindows_;
    int contentQueries_ = 0;
    std::map<std::uint32_t, int> captures_;
};

} // namespace platform
