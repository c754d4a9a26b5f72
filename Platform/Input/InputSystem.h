// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/EventTap.h"
#include "Platform/Input/InputEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Whose key state a new event starts from: the combined state of the session,
// the state of the hardware alone, or none.
enum class EventSourceStateID { privateState, combinedSessionState, hidSystemState };

// Decides one event's fate. Gets the event's type and the event; returns the
// event to deliver (the one it was given, possibly rewritten in place, or
// another event the callback owns, which is copied at once) or nullptr to
// swallow it. The tap's two disabled notices arrive here too, whatever the
// tap's mask, with the null event; their result is ignored.
using EventTapCallback = std::function<InputEvent*(InputEventType type, InputEvent& event)>;

// The user session's input events: observing and filtering them with an
// event tap, and making and posting synthetic ones.
class InputSystem {
public:
    virtual ~InputSystem() = default;

    // An active filter on the user's session, placed at the head of the
    // session's taps, for the event types in `mask`. The tap is enabled but
    // sees nothing until it is added to a run loop. Returns nullptr when this
    // process may not tap input (it lacks the Accessibility grant). A tap
    // made before the process may listen to the keyboard (Input Monitoring)
    // never receives key events; only a new tap does once it may.
    virtual std::shared_ptr<EventTap> createSessionEventTap(InputEventMask mask, EventTapCallback callback) = 0;

    // A key-down or key-up of `keyCode` whose flags start from the key state
    // that `sourceState` names. Nothing when the system cannot make it.
    virtual std::optional<InputEvent> createKeyboardEvent(
        EventSourceStateID sourceState, std::uint16_t keyCode, bool keyDown) = 0;

    // Posts the event at the HID level: it enters the input stream where the
    // devices' events do, ahead of every session tap. Other programs' taps
    // see it like a typed key; the poster's own taps never see a key event
    // it posted, so a program cannot loop on its own rewrites (pointer
    // events it posts do pass them). May be called from any thread and
    // returns at once.
    virtual void post(const InputEvent& event) = 0;
    // Posts the events in order as one: nothing comes between them, and a
    // process that ends meanwhile has posted all of them or none (a key
    // whose press went out always has its release out too).
    virtual void postTogether(const std::vector<InputEvent>& events) = 0;

    // Whether this process keeps the keyboard from the other programs
    // longer than its taps may: a key it took waits for a verdict, or the
    // thread that reads the input is stuck, for longer than the tap timeout.
    // Any thread; waits for nothing.
    virtual bool holdsKeyboardTooLong() const = 0;
};

} // namespace platform
