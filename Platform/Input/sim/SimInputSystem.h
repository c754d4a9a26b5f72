// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Input/InputSystem.h"
#include "Platform/Input/PointerControl.h"
#include "Platform/Input/sim/SimInputRecord.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SimInputStream;

// The input of a simulated session, for tests and the demo desktop. A script
// plays the user's devices (send) and the system (disable taps, refuse run
// loop sources or new events); what the applications received, what a tap
// swallowed and what was posted is recorded.
//
// It behaves as the real system does: the stream is serial; a tap sees only
// the types of its mask, only once it is added to a run loop, only while it
// is enabled, and its callback runs on the thread of that run loop; taps
// need the Accessibility grant, and a tap made before Input Monitoring was
// granted never sees key events; a posted event enters the stream like a
// device's, behind what is already in it, and a posted pointer event passes
// the poster's own taps while a posted key event does not; a callback slower
// than the timeout gets its tap disabled, with the notice on the tap's run
// loop. What a tap may do with each event is what the X11 desktop lets it
// do with keys (see SimEventTap).
// The pointer starts at the origin; a warp moves it at once, and a scroll is
// posted where it is. Mouse events from the user's devices move the pointer
// to where they happen and press and release its buttons.
class SimInputSystem final : public InputSystem, public PointerControl {
public:
    static constexpr Duration defaultCallbackTimeout = std::chrono::seconds(1);

    explicit SimInputSystem(
        std::shared_ptr<const ProcessTrust> trust, Duration callbackTimeout = defaultCallbackTimeout);
    ~SimInputSystem() override;
    SimInputSystem(const SimInputSystem&) = delete;
    SimInputSystem& operator=(const SimInputSystem&) = delete;

    std::shared_ptr<EventTap> createSessionEventTap(InputEventMask mask, EventTapCallback callback) override;
    std::optional<InputEvent> createKeyboardEvent(
        EventSourceStateID sourceState, std::uint16_t keyCode, bool keyDown) override;
    void post(const InputEvent& event) override;
    void postTogether(const std::vector<InputEvent>& events) override;
    bool holdsKeyboardTooLong() const override { return holdsKeyboardTooLong_.load(); }

    std::optional<InputPoint> location() const override;
    std::uint32_t pressedMouseButtons() const override;
    bool warp(InputPoint point) override;
    // Fails like keyboard events do while creation fails.
    bool postScrollWheel(std::int32_t pixels) override;

    // --- The script.
    // The stream keeps the keyboard too long from now on (a stuck tap), or
    // no longer.
    void setHoldsKeyboardTooLong(bool holds) { holdsKeyboardTooLong_.store(holds); }
    // Events from the user's devices. A list enters the stream as a whole,
    // in order: an event posted while it is being handled comes after it.
    void send(const InputEvent& event);
    void send(const std::vector<InputEvent>& events);
    // The system disables every valid tap and tells each one through its
    // callback.
    void disableTapsByTimeout();
    void disableTapsByUserInput();
    // From now on taps cannot be added to run loops.
    void setRunLoopSourcesFail(bool fail);
    // From now on no keyboard event can be made.
    void setEventCreationFails(bool fail);

    // --- What happened.
    // Waits until every event sent or posted so far has left the stream.
    bool waitUntilIdle(Duration timeout) const;
    std::vector<SimInputRecord> records() const;
    std::vector<InputEvent> delivered() const;
    std::vector<InputEvent> swallowed() const;
    // Every event posted, as it was posted, in order.
    std::vector<InputEvent> posted() const;
    // The same, each post apart: the events of one postTogether together,
    // each post() alone.
    std::vector<std::vector<InputEvent>> posts() const;
    // How often the state of the mouse buttons was asked for: on a real
    // display, each time is a round trip to the server.
    std::size_t buttonQueries() const;
    std::size_t validTapCount() const;
    void clearRecords();

private:
    std::vector<InputEvent> recordedEvents(SimEventFate fate) const;
    // What the user's pointer events do to the pointer itself.
    void followPointer(const std::vector<InputEvent>& events);

    const std::shared_ptr<const ProcessTrust> trust_;
    const std::shared_ptr<SimInputStream> stream_;
    std::atomic<bool> holdsKeyboardTooLong_{false};
    mutable std::mutex mutex_;
    std::vector<std::vector<InputEvent>> posts_;
    bool eventCreationFails_ = false;
    InputPoint pointer_;
    std::uint32_t pressedButtons_ = 0;
    mutable std::size_t buttonQueries_ = 0;
};

} // namespace platform
