// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputSystem.h"
#include "VantrelCore/Input/EventSource.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace tervalin::input_agent {

// The agent's only source of input events: an active tap on the user's
// session, placed ahead of every other tap, running on a thread of its own
// with its own run loop. Every tapped event goes to the one handler given at
// construction, on that thread; its result replaces the event (the same
// event, rewritten in place or not, or nothing to swallow it).
//
// The source keeps the tap alive when the system disables it: a disable for
// user input is repaired at once, a timeout too, up to three times within
// 5 s; the fourth timeout in that window leaves the tap off for 3 s, so that
// a handler that keeps being too slow cannot keep freezing the user's input,
// and then turns it on again. Every change of state is reported through the
// status handler, from whichever thread it happens on.
//
// start() and stop() are called from the main thread. Each start that makes
// a thread gets a new generation number; a thread that is still ending after
// a newer start never touches the newer thread's state.
class EventTapSource final : public vantrel::core::EventSource {
public:
    using EventHandler = std::function<platform::InputEvent*(platform::InputEventType, platform::InputEvent&)>;
    // The key chords the handler may swallow or rewrite now.
    using InterceptedKeysProvider = std::function<platform::KeyChordSet()>;

    // Left button down, up and dragged, key down and up, flags changed,
    // system defined, scroll wheel, other button down and up.
    static constexpr platform::InputEventMask eventMask = 0x6405C46;
    static constexpr std::string_view threadName = "com.caldremon.tervalin.input-agent.event-tap";
    static constexpr std::string_view rearmQueueLabel = "com.caldremon.tervalin.input-agent.event-tap-rearm";
    static constexpr platform::Duration timeoutWindow = platform::seconds(5.0);
    static constexpr std::size_t timeoutsThatPause = 4;
    static constexpr platform::Duration timeoutPause = platform::seconds(3.0);
    static constexpr std::string_view runLoopSourceFailure = "Could not attach the keyboard watch to its run loop";

    // Starts nothing. Timeouts are counted on the scheduler's monotonic
    // uptime; the re-arm after a pause runs on a queue of the scheduler.
    // Each tap it makes intercepts the keys `interceptedKeys` names (every
    // key when it is empty), asked afresh whenever a tap is made and on
    // refreshInterceptedKeys().
    EventTapSource(platform::InputSystem& input, platform::Scheduler& scheduler, EventHandler handler,
                   InterceptedKeysProvider interceptedKeys = {});
    // Removes the tap and waits for every tap thread to end; reports nothing.
    ~EventTapSource() override;
    // The same, for an owner whose handlers look the source up while they
    // run (through a weak_ptr): called before the owner lets go of it, so
    // that such a look, which may hold the source for a moment on a tap
    // thread, never leaves that thread to end the source itself (it cannot
    // wait for its own end) while the owner takes the rest apart. Not from
    // a tap thread.
    void shutDown();

    StatusHandler statusHandler() const override;
    void setStatusHandler(StatusHandler handler) override;
    // Starts a tap thread unless one is running; never throws.
    void start() override;
    // Disables and invalidates the tap and ends the tap thread. A stop that
    // comes before the thread has made its tap is kept: that thread makes
    // none.
    void stop() override;

    // Tells the current tap the keys to intercept now; any thread. The
    // owner calls it whenever what the handler may swallow or rewrite
    // changes (the configuration, the kill switch, the frontmost
    // application).
    void refreshInterceptedKeys();

private:
    class Core;
    std::shared_ptr<Core> core_;
};

} // namespace tervalin::input_agent
