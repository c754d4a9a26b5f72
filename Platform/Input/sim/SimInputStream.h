// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputEvent.h"
#include "Platform/Input/sim/SimInputRecord.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SimEventTap;

// One event on its way through the stream: the taps it still has to pass,
// newest first, as they stood when its turn came.
struct SimRoute {
    InputEvent event;
    SimEventOrigin origin = SimEventOrigin::device;
    std::vector<std::weak_ptr<SimEventTap>> taps;
    std::size_t next = 0;
};

// The simulated session's input stream. Like the real one it is strictly
// serial: an event passes every tap that filters it, one tap after the
// other, and reaches the applications (or is swallowed) before the next
// event starts; an event posted meanwhile waits its turn behind the events
// already in the stream. The taps are the poster's own, so a posted key
// event passes none of them.
class SimInputStream {
public:
    explicit SimInputStream(Duration callbackTimeout) : callbackTimeout_(callbackTimeout) {}
    SimInputStream(const SimInputStream&) = delete;
    SimInputStream& operator=(const SimInputStream&) = delete;

    // A callback that takes longer gets its tap disabled by timeout.
    Duration callbackTimeout() const { return callbackTimeout_; }

    // The events enter together, in order, behind those already waiting.
    void enter(const std::vector<InputEvent>& events, SimEventOrigin origin);
    // New taps go to the head of the list.
    void addTap(const std::shared_ptr<SimEventTap>& tap);
    // Newest first.
    std::vector<std::shared_ptr<SimEventTap>> validTaps() const;

    // A tap's verdict on the route it took: the event to pass on, or nullptr
    // when it swallowed the event. A tap that gives a route back unfiltered
    // passes its own event.
    void resume(const std::shared_ptr<SimRoute>& route, InputEvent* result);

    bool waitUntilIdle(Duration timeout) const;
    std::vector<SimInputRecord> records() const;
    void clearRecords();
    // The modifier keys held, as the last delivered flags change left them.
    std::uint64_t modifierFlags() const;

    bool runLoopSourcesFail() const;
    void setRunLoopSourcesFail(bool fail);

private:
    // Hands the route to the next tap that takes it; false when none is left.
    bool carry(const std::shared_ptr<SimRoute>& route);
    void finish(const std::shared_ptr<SimRoute>& route, SimEventFate fate);
    // Routes waiting events until one is handed to a tap or none is left.
    void pump();

    const Duration callbackTimeout_;
    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::deque<std::shared_ptr<SimRoute>> pending_;
    bool busy_ = false;
    std::vector<std::weak_ptr<SimEventTap>> taps_; // oldest first
    std::vector<SimInputRecord> records_;
    std::uint64_t modifierFlags_ = 0;
    bool runLoopSourcesFail_ = false;
};

} // namespace platform
