// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/sim/SimInputStream.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/sim/SimEventTap.h"

#include <algorithm>

namespace platform {

namespace {

// Carries events through the simulated stream one at a time: enter queues them, pump starts the
// next, carry offers it to the taps, and finish records how it left. When a tap takes an event the
// carrying thread just returns, and the tap's later call to resume continues that route and then
// pumps the rest. busy_ stays set across the gap, so events entering meanwhile are only queued.
// mutex_ is not held while a tap is offered an event.
bool isKeyboardEvent(InputEventType type)
{
    return type == InputEventType::keyDown || type == InputEventType::keyUp || type == InputEventType::flagsChanged;
}

} // namespace

void SimInputStream::enter(const std::vector<InputEvent>& events, SimEventOrigin origin)
{
    {
        std::lock_guard lock(mutex_);
        for (const auto& event : events) {
            auto route = std::make_shared<SimRoute>();
            route->event = event;
            route->origin = origin;
            pending_.push_back(std::move(route));
        }
        // A busy stream needs no second pump: whoever carries the current event gets to these
        // afterwards. An empty list on an idle stream starts nothing.
        if (busy_ || pending_.empty())
            return;
        busy_ = true;
    }
    pump();
}

void SimInputStream::addTap(const std::shared_ptr<SimEventTap>& tap)
{
    std::lock_guard lock(mutex_);
    std::erase_if(taps_, [](const std::weak_ptr<SimEventTap>& entry) { return entry.expired(); });
    taps_.push_back(tap);
}

std::vector<std::shared_ptr<SimEventTap>> SimInputStream::validTaps() const
{
    std::vector<std::shared_ptr<SimEventTap>> taps;
    std::lock_guard lock(mutex_);
    for (auto entry = taps_.rbegin(); entry != taps_.rend(); ++entry) {
        if (auto tap = entry->lock(); tap && tap->isValid())
            taps.push_back(std::move(tap));
    }
    return taps;
}

void SimInputStream::resume(const std::shared_ptr<SimRoute>& route, InputEvent* result)
{
    if (result == nullptr) {
        finish(route, SimEventFate::swallowed);
    } else {
        // The tap may have changed the route's own event in place; only a different one is copied
        // in, and the taps further on see that copy.
        if (result != &route->event)
            route->event = *result;
        if (carry(route))
            return;
        finish(route, SimEventFate::delivered);
    }
    pump();
}

bool SimInputStream::carry(const std::shared_ptr<SimRoute>& route)
{
    while (route->next < route->taps.size()) {
        // The index moves on before take, since the tap may resume the route from another thread
        // at once. With three taps and the second taking the event, next is already 2 and resume
        // goes on with the third.
        auto tap = route->taps[route->next++].lock();
        if (tap && tap->filters(route->event.type()) && tap->take(route))
            return true;
    }
    return false;
}

void SimInputStream::finish(const std::shared_ptr<SimRoute>& route, SimEventFate fate)
{
    std::lock_guard lock(mutex_);
    records_.push_back(SimInputRecord{route->event, route->origin, fate});
    // A swallowed flags change never reached the applications, so the modifiers held stay as they
    // were.
    if (fate == SimEventFate::delivered && route->event.type() == InputEventType::flagsChanged)
        modifierFlags_ = route->event.flags() & InputEventFlags::modifierKeys;
}

void SimInputStream::pump()
{
    for (;;) {
        std::shared_ptr<SimRoute> route;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                // Cleared under the lock that found the queue empty, so an event entering now is
                // either seen here or starts its own pump.
                busy_ = false;
                idle_.notify_all();
                return;
            }
            route = std::move(pending_.front());
            pending_.pop_front();
            // The poster's own keys pass its own taps by.
            if (route->origin != SimEventOrigin::posted || !isKeyboardEvent(route->event.type()))
                route->taps.assign(taps_.rbegin(), taps_.rend());
        }
        if (carry(route))
            return;
        finish(route, SimEventFate::delivered);
    }
}

bool SimInputStream::waitUntilIdle(Duration timeout) const
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return !busy_ && pending_.empty(); });
}

std::vector<SimInputRecord> SimInputStream::records() const
{
    std::lock_guard lock(mutex_);
    return records_;
}

void SimInputStream::clearRecords()
{
    std::lock_guard lock(mutex_);
    records_.clear();
}

std::uint64_t SimInputStream::modifierFlags() const
{
    std::lock_guard lock(mutex_);
    return modifierFlags_;
}

bool SimInputStream::runLoopSourcesFail() const
{
    std::lock_guard lock(mutex_);
    return runLoopSourcesFail_;
}

void SimInputStream::setRunLoopSourcesFail(bool fail)
{
    std::lock_guard lock(mutex_);
    runLoopSourcesFail_ = fail;
}

} // namespace platform
