// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/sim/SimInputSystem.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/sim/SimEventTap.h"
#include "Platform/Input/sim/SimInputStream.h"

namespace platform {

// Plays the input of a simulated session on top of one shared SimInputStream. Posted and device
// events both go through the stream's enter; they differ in origin and in what happens first: a
// post is logged in posts_, while a device event updates the pointer and its buttons. The stream
// keeps its records under its own lock. mutex_ here guards the pointer, the buttons, the post log
// and the failure switch, and is not held during calls into the stream.
SimInputSystem::SimInputSystem(std::shared_ptr<const ProcessTrust> trust, Duration callbackTimeout)
    : trust_(std::move(trust)), stream_(std::make_shared<SimInputStream>(callbackTimeout))
{
}

SimInputSystem::~SimInputSystem() = default;

std::shared_ptr<EventTap> SimInputSystem::createSessionEventTap(InputEventMask mask, EventTapCallback callback)
{
    if (!trust_->isAccessibilityTrusted())
        return nullptr;
    // The listening grant is read once, now, and handed to the tap as it stands at this moment.
    auto tap = std::make_shared<SimEventTap>(mask, std::move(callback), trust_->preflightListenEventAccess(), stream_);
    stream_->addTap(tap);
    return tap;
}

std::optional<InputEvent> SimInputSystem::createKeyboardEvent(
    EventSourceStateID sourceState, std::uint16_t keyCode, bool keyDown)
{
    {
        std::lock_guard lock(mutex_);
        if (eventCreationFails_)
            return std::nullopt;
    }
    // A private source starts with no modifiers; any other takes on those the last delivered flags
    // change left held.
    const std::uint64_t flags =
        sourceState == EventSourceStateID::privateState ? 0 : stream_->modifierFlags();
    return InputEvent::keyboard(keyCode, keyDown, flags);
}

void SimInputSystem::post(const InputEvent& event) { postTogether({event}); }

void SimInputSystem::postTogether(const std::vector<InputEvent>& events)
{
    {
        std::lock_guard lock(mutex_);
        // Logged before the stream gets them, so a tap's callback that asks posted() already finds
        // the event it is handling. An empty list is still logged, as an empty post.
        posts_.push_back(events);
    }
    stream_->enter(events, SimEventOrigin::posted);
}

std::optional<InputPoint> SimInputSystem::location() const
{
    std::lock_guard lock(mutex_);
    return pointer_;
}

std::uint32_t SimInputSystem::pressedMouseButtons() const
{
    std::lock_guard lock(mutex_);
    ++buttonQueries_;
    return pressedButtons_;
}

std::size_t SimInputSystem::buttonQueries() const
{
    std::lock_guard lock(mutex_);
    return buttonQueries_;
}

bool SimInputSystem::warp(InputPoint point)
{
    std::lock_guard lock(mutex_);
    pointer_ = point;
    return true;
}

bool SimInputSystem::postScrollWheel(std::int32_t pixels)
{
    InputEvent event(InputEventType::scrollWheel);
    {
        std::lock_guard lock(mutex_);
        if (eventCreationFails_)
            return false;
        event.setLocation(pointer_);
    }
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, pixels);
    event.setIntegerValueField(InputEventField::scrollWheelEventIsContinuous, 1);
    // Posting takes mutex_ again, so the lock above has to be released by now.
    post(event);
    return true;
}

void SimInputSystem::send(const InputEvent& event) { send(std::vector<InputEvent>{event}); }

void SimInputSystem::send(const std::vector<InputEvent>& events)
{
    // The whole list is applied before its first event enters: with a press and its release sent
    // together, a callback handling the press already finds the button up.
    followPointer(events);
    stream_->enter(events, SimEventOrigin::device);
}

void SimInputSystem::followPointer(const std::vector<InputEvent>& events)
{
    // Left and right have a bit each and the remaining buttons share the third: left down gives 1,
    // right down then 3, left up then 2.
    constexpr std::uint32_t left = 1u << 0;
    constexpr std::uint32_t right = 1u << 1;
    constexpr std::uint32_t other = 1u << 2;
    std::lock_guard lock(mutex_);
    for (const auto& event : events) {
        switch (event.type()) {
        case InputEventType::leftMouseDown: pressedButtons_ |= left; break;
        case InputEventType::leftMouseUp: pressedButtons_ &= ~left; break;
        case InputEventType::rightMouseDown: pressedButtons_ |= right; break;
        case InputEventType::rightMouseUp: pressedButtons_ &= ~right; break;
        case InputEventType::otherMouseDown: pressedButtons_ |= other; break;
        case InputEventType::otherMouseUp: pressedButtons_ &= ~other; break;
        case InputEventType::mouseMoved:
        case InputEventType::leftMouseDragged:
        case InputEventType::rightMouseDragged:
        case InputEventType::otherMouseDragged: break;
        // Goes on with the next event instead of leaving the switch, so a key or scroll event does
        // not move the pointer.
        default: continue;
        }
        pointer_ = event.location();
    }
}

void SimInputSystem::disableTapsByTimeout()
{
    for (const auto& tap : stream_->validTaps()) {
        // Off before the notice, so that a callback which enables its tap again is not undone
        // here.
        tap->setEnabled(false);
        tap->deliverNotice(InputEventType::tapDisabledByTimeout);
    }
}

void SimInputSystem::disableTapsByUserInput()
{
    for (const auto& tap : stream_->validTaps()) {
        tap->setEnabled(false);
        tap->deliverNotice(InputEventType::tapDisabledByUserInput);
    }
}

void SimInputSystem::setRunLoopSourcesFail(bool fail) { stream_->setRunLoopSourcesFail(fail); }

void SimInputSystem::setEventCreationFails(bool fail)
{
    std::lock_guard lock(mutex_);
    eventCreationFails_ = fail;
}

bool SimInputSystem::waitUntilIdle(Duration timeout) const { return stream_->waitUntilIdle(timeout); }

std::vector<SimInputRecord> SimInputSystem::records() const { return stream_->records(); }

std::vector<InputEvent> SimInputSystem::recordedEvents(SimEventFate fate) const
{
    std::vector<InputEvent> events;
    for (const auto& record : stream_->records()) {
        if (record.fate == fate)
            events.push_back(record.event);
    }
    return events;
}

std::vector<InputEvent> SimInputSystem::delivered() const { return recordedEvents(SimEventFate::delivered); }

std::vector<InputEvent> SimInputSystem::swallowed() const { return recordedEvents(SimEventFate::swallowed); }

std::vector<InputEvent> SimInputSystem::posted() const
{
    std::lock_guard lock(mutex_);
    std::vector<InputEvent> events;
    // Posts of {a} and {b, c} come out as a, b, c.
    for (const auto& post : posts_)
        events.insert(events.end(), post.begin(), post.end());
    return events;
}

std::vector<std::vector<InputEvent>> SimInputSystem::posts() const
{
    std::lock_guard lock(mutex_);
    return posts_;
}

std::size_t SimInputSystem::validTapCount() const { return stream_->validTaps().size(); }

void SimInputSystem::clearRecords()
{
    // Only the logs go; the pointer, the buttons held and the count of button queries stay.
    stream_->clearRecords();
    std::lock_guard lock(mutex_);
    posts_.clear();
}

} // namespace platform
