// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>

namespace tervalin::app {

// The repeating tick of a sampler on the main queue. Its owner holds it, so
// a sampler that goes away takes its ticks with it.
class SamplingTimer {
public:
    // Ticks every `interval` seconds from now on; a running timer is kept
    // as it is.
    void start(platform::Scheduler& scheduler, double interval, std::function<void()> tick);
    void stop() { timer_.cancel(); }
    bool isRunning() const { return timer_.isActive(); }

private:
    platform::Subscription timer_;
};

} // namespace tervalin::app
