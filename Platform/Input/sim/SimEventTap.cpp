// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/sim/SimEventTap.h"

#include "Platform/Input/sim/SimInputStream.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Runs a tap's callback on a run loop and turns its answer into what the stream delivers. take()
// wraps a route in a ticket and queues it; process() or giveBackWaitingRoute() then claims the
// ticket, and the claimer hands the route back through the stream's resume(). A key-down leaves a
// record by key code that its key-up is judged by. mutex_ guards the run loop, the enabled and
// valid state, the waiting ticket and the chord set, while the press records have no lock and rely
// on process() running on one thread.
bool isKeyEvent(InputEventType type) { return type == InputEventType::keyDown || type == InputEventType::keyUp; }

bool isKeyboardType(InputEventType type)
{
    return type == InputEventType::keyDown || type == InputEventType::keyUp || type == InputEventType::flagsChanged;
}

} // namespace

// One hand-over of a route to the tap. Whoever claims it first decides: the
// tap's run loop (the callback runs) or a disable or invalidation that comes
// before (the route passes the tap by).
struct SimEventTap::Ticket {
    explicit Ticket(std::shared_ptr<SimRoute> r) : route(std::move(r)) {}
    const std::shared_ptr<SimRoute> route;
    std::atomic<bool> claimed{false};
};

SimEventTap::SimEventTap(
    InputEventMask mask, EventTapCallback callback, bool receivesKeys, std::weak_ptr<SimInputStream> stream)
    : mask_(mask), callback_(std::move(callback)), receivesKeys_(receivesKeys), stream_(std::move(stream))
{
}

// Queued work holds the tap weakly and does nothing once it is gone, so a route still waiting is
// given back here; otherwise the stream would get no answer for it.
SimEventTap::~SimEventTap() { invalidate(); }

bool SimEventTap::addToRunLoop(const std::shared_ptr<RunLoop>& runLoop)
{
    auto stream = stream_.lock();
    if (!runLoop || (stream && stream->runLoopSourcesFail()))
        return false;
    std::lock_guard lock(mutex_);
    if (!valid_)
        return false;
    runLoop_ = runLoop;
    return true;
}

void SimEventTap::setEnabled(bool enabled)
{
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return;
        enabled_ = enabled;
    }
    // Done after the lock is released, because giveBackWaitingRoute() takes the same non-recursive
    // mutex.
    if (!enabled)
        giveBackWaitingRoute();
}

bool SimEventTap::isEnabled() const
{
    std::lock_guard lock(mutex_);
    return valid_ && enabled_;
}

void SimEventTap::setInterceptedKeys(const KeyChordSet& keys)
{
    std::lock_guard lock(mutex_);
    interceptedKeys_ = keys;
}

// A verdict counts as a rewrite when it is a key-down with another key code or other chord
// modifiers: Control+C answered with Command+C is kept as one, while C answered with C plus caps
// lock passes as typed.
InputEvent* SimEventTap::settlePress(InputEvent& event, const InputEvent& original, const InputEvent* verdict)
{
    const auto keyCode = static_cast<std::uint16_t>(original.integerValueField(InputEventField::keyboardEventKeycode));
    PressFate fate;
    if (verdict == nullptr) {
        fate.dropped = true;
    } else if (verdict->type() == InputEventType::keyDown &&
               (verdict->integerValueField(InputEventField::keyboardEventKeycode) != keyCode ||
                (verdict->flags() & KeyChordSet::chordModifiers) !=
                    (original.flags() & KeyChordSet::chordModifiers))) {
        // Copied before `event` is overwritten below, as the verdict may point at `event` itself.
        fate.rewrite = *verdict;
    }
    // Only another key or other modifiers make a rewrite; anything else
    // passes the press as it was.
    event = fate.rewrite.value_or(original);
    if (keyCode < KeyChordSet::keyCount)
        pressFates_[keyCode] = fate;
    return fate.dropped ? nullptr : &event;
}

InputEvent* SimEventTap::followPress(InputEvent& release)
{
    const auto keyCode = static_cast<std::uint16_t>(release.integerValueField(InputEventField::keyboardEventKeycode));
    if (keyCode >= KeyChordSet::keyCount)
        return &release;
    // Taking the fate clears it, so a second key-up without a new press passes unchanged. With
    // auto-repeat, the last key-down's fate is the one found here.
    const auto fate = std::exchange(pressFates_[keyCode], PressFate{});
    if (fate.dropped)
        return nullptr;
    // A rewritten press is released as what it became; a passed one as the
    // user released it.
    if (fate.rewrite) {
        release.setIntegerValueField(InputEventField::keyboardEventKeycode,
                                     fate.rewrite->integerValueField(InputEventField::keyboardEventKeycode));
        release.setFlags(fate.rewrite->flags());
    }
    return &release;
}

// A key-down is matched with its modifiers, but the answer is remembered by key code alone. So if
// Control+C was intercepted and Control is let go first, the key-up of C, now without Control,
// still counts as intercepted.
bool SimEventTap::intercepts(const InputEvent& event)
{
    const auto keyCode = static_cast<std::uint16_t>(event.integerValueField(InputEventField::keyboardEventKeycode));
    if (event.type() == InputEventType::keyDown) {
        bool intercepted = true;
        {
            std::lock_guard lock(mutex_);
            intercepted = !interceptedKeys_ || interceptedKeys_->contains(keyCode, event.flags());
        }
        if (keyCode < KeyChordSet::keyCount)
            downIntercepted_[keyCode] = intercepted;
        return intercepted;
    }
    {
        std::lock_guard lock(mutex_);
        if (!interceptedKeys_)
            return true;
    }
    // A key-up whose key-down this tap never saw is not its to decide.
    return keyCode < KeyChordSet::keyCount && std::exchange(downIntercepted_[keyCode], false);
}

void SimEventTap::invalidate()
{
    {
        std::lock_guard lock(mutex_);
        valid_ = false;
        enabled_ = false;
        runLoop_.reset();
    }
    giveBackWaitingRoute();
}

bool SimEventTap::isValid() const
{
    std::lock_guard lock(mutex_);
    return valid_;
}

bool SimEventTap::filters(InputEventType type) const
{
    if (!inputEventMaskContains(mask_, type) || (!receivesKeys_ && isKeyboardType(type)))
        return false;
    std::lock_guard lock(mutex_);
    return valid_ && enabled_ && runLoop_;
}

bool SimEventTap::take(const std::shared_ptr<SimRoute>& route)
{
    auto ticket = std::make_shared<Ticket>(route);
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        if (!valid_ || !enabled_ || !runLoop_)
            return false;
        loop = runLoop_;
        // There is room for one waiting ticket: a second take() before the first is claimed would
        // put the first beyond the reach of giveBackWaitingRoute().
        waiting_ = ticket;
    }
    loop->enqueue(Duration::zero(), [weak = weak_from_this(), ticket] {
        if (auto self = weak.lock())
            self->process(ticket);
    });
    return true;
}

void SimEventTap::process(const std::shared_ptr<Ticket>& ticket)
{
    // The atomic exchange lets one claimer through, so the route is not resumed twice when a
    // disable on another thread races with this.
    if (ticket->claimed.exchange(true))
        return;
    {
        std::lock_guard lock(mutex_);
        if (waiting_ == ticket)
            waiting_.reset();
    }
    auto stream = stream_.lock();
    if (!stream)
        return;
    InputEvent& event = ticket->route->event;
    InputEvent* result = &event;
    if (filters(event.type())) {
        const InputEvent original = event;
        const auto start = std::chrono::steady_clock::now();
        if (event.type() == InputEventType::flagsChanged || (isKeyEvent(event.type()) && !intercepts(event))) {
            // Watched only: the callback gets a copy and the event passes.
            InputEvent copy = event;
            callback_(event.type(), copy);
        } else if (event.type() == InputEventType::keyUp) {
            // The key-up of an intercepted press shares the press's fate;
            // the callback only watches it.
            InputEvent copy = event;
            callback_(event.type(), copy);
            result = followPress(event);
        } else {
            result = callback_(event.type(), event);
            // Key-downs are narrowed to the verdicts settlePress() knows; other types that get
            // here, such as pointer events, go on as the callback left them.
            if (original.type() == InputEventType::keyDown)
                result = settlePress(event, original, result);
        }
        if (std::chrono::steady_clock::now() - start > stream->callbackTimeout()) {
            {
                std::lock_guard lock(mutex_);
                enabled_ = false;
            }
            deliverNotice(InputEventType::tapDisabledByTimeout);
            // Too late: the system passed the event on as it was.
            event = original;
            result = &event;
            // Replaces the fate recorded from the late verdict with a plain pass; otherwise the
            // key-up would still be dropped or rewritten although its press went through.
            if (original.type() == InputEventType::keyDown)
                settlePress(event, original, &original);
        }
    }
    stream->resume(ticket->route, result);
}

void SimEventTap::giveBackWaitingRoute()
{
    std::shared_ptr<Ticket> ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = std::exchange(waiting_, nullptr);
    }
    if (!ticket || ticket->claimed.exchange(true))
        return;
    // The callback has not run on this event, so it goes on as it came.
    if (auto stream = stream_.lock())
        stream->resume(ticket->route, &ticket->route->event);
}

// Whether the tap is enabled is not asked, since process() has already disabled it when it sends
// the notice. A tap without a run loop gets none, and validity is checked again when the notice
// runs.
void SimEventTap::deliverNotice(InputEventType notice)
{
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return;
        loop = runLoop_;
    }
    if (!loop)
        return;
    loop->enqueue(Duration::zero(), [weak = weak_from_this(), notice] {
        auto self = weak.lock();
        if (!self || !self->isValid())
            return;
        InputEvent null;
        self->callback_(notice, null);
    });
}

} // namespace platform
