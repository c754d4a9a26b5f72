// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WhileAlive.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tervalin::window_agent {

// Watches the pointer for the hover preview: every 0.05 s it asks whether
// the pointer is where the preview stays open (over the panel, or in the
// corridor between the panel and the strip); once the pointer has been
// seen outside, it ends the preview when it is still outside 0.18 s after
// it was first seen there, unless it was seen back inside meanwhile.
//
// Main thread only; its timers run on the main queue and end with it.
class PreviewPointerTracking {
public:
    static constexpr platform::Duration interval = std::chrono::milliseconds(50);
    static constexpr platform::Duration grace = std::chrono::milliseconds(180);

    // `pointerInside` reads the pointer now; `expire` ends the preview (and
    // with it, the tracking).
    PreviewPointerTracking(platform::Scheduler& scheduler, std::function<bool()> pointerInside,
                           std::function<void()> expire);
    ~PreviewPointerTracking();
    PreviewPointerTracking(const PreviewPointerTracking&) = delete;
    PreviewPointerTracking& operator=(const PreviewPointerTracking&) = delete;

    // Starts afresh: the pointer counts as inside until a tick sees it out.
    void start();
    void stop();
    bool isRunning() const { return ticks_.isActive(); }
    // Since when the pointer has been outside; nothing while inside.
    const std::optional<platform::Duration>& pointerOutsideSince() const { return outsideSince_; }

private:
    void tick();
    void graceEnded();
    void pointerBack();

    platform::Scheduler& scheduler_;
    const std::shared_ptr<platform::Queue> mainQueue_;
    const std::function<bool()> pointerInside_;
    const std::function<void()> expire_;
    platform::Subscription ticks_;
    platform::WorkItem graceCheck_;
    std::optional<platform::Duration> outsideSince_;
    // Last, so that it lapses first.
    WeakSelf<PreviewPointerTracking> self_{*this};
};

} // namespace tervalin::window_agent
