// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/ReservedEdge/ReservedEdgePass.h"

#include "Platform/Accessibility/AccessibilityObserver.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

class WindowAgentController;

// Keeps the focused window of the frontmost application off the taskbar
// strip while Windows mode and the taskbar are on. It looks (ReservedEdgePass)
// every 0.6 s, and 0.12 s after the last of a burst of moves, resizes or
// focus changes that the frontmost application announces; the observer
// follows whichever application comes to the front. A look that finds the
// window still moving asks for another one 0.1 s later, through the same
// debounce.
//
// The timer's look is the one that catches what nothing announces: a window
// that stays over the strip while a button is held, a correction the
// application has not taken, and any change of the displays (a new
// resolution or scale, a panel's strut, a monitor come or gone, the strip
// on another display), which moves no window. While the last look found
// nothing to do that only a change could alter (the window clear of the
// strip, say), the observer watches the frontmost application and the
// displays are as that look saw them, a tick looks at nothing more: a
// change of the window or the focus comes announced, with a look of its
// own. The displays are read from what the desktop said last until it says
// that something changed, so at rest the timer costs one wake-up a tick,
// and no question to the desktop. The log says so each time the watch comes
// to rest ("RESV at rest").
//
// Started and stopped only by applied configurations: on with Windows mode
// and the taskbar both on, off otherwise. What the looks have learnt
// survives a stop. A look already asked for when it stops still runs, and
// finds the configuration off or the watch started again.
class TaskbarReservedEdge {
public:
    static constexpr platform::Duration lookInterval = platform::seconds(0.6);
    static constexpr platform::Duration afterNotification = platform::seconds(0.12);
    static constexpr platform::Duration afterMovement = platform::seconds(0.1);
    static constexpr const char* lookActionName = "EnforceTaskbarReserved";

    explicit TaskbarReservedEdge(WindowAgentController& controller) : controller_(controller), pass_(controller) {}
    TaskbarReservedEdge(const TaskbarReservedEdge&) = delete;
    TaskbarReservedEdge& operator=(const TaskbarReservedEdge&) = delete;

    // Inside "ApplyConfig", on the Accessibility queue: starts or stops the
    // watch on the main thread when the configuration asks for the other.
    void applyConfig(const vantrel::core::VantrelConfig& config);

    // Main thread.
    void start();
    void stop();
    bool isWatching() const { return timer_.isActive(); }
    // Whether the observer watches the frontmost application now.
    bool observesFrontmost() const { return observing_.load(); }
    // Moves the Accessibility observer to the application (or to none).
    void observeApplication(std::optional<pid_t> processIdentifier);
    std::optional<pid_t> observedApplication() const { return observedPID_; }

    // Any thread: one look, `delay` after the last such request.
    void scheduleLook(platform::Duration delay);

    // On the Accessibility queue, inside its action; `timed`: the timer's.
    void look(bool timed);

private:
    void submitLook(bool timed);

    WindowAgentController& controller_;
    // Accessibility queue only.
    bool started_ = false;
    ReservedEdgePass pass_;
    // What the last look found; none before the first, and after a new
    // configuration.
    std::optional<ReservedEdgePass::Outcome> lastOutcome_;
    // The displays as the last look saw them.
    std::vector<platform::DisplayScreen> lastScreens_;
    // Whether the log has been told that the ticks look at nothing now.
    bool toldAtRest_ = false;
    // Written on the main thread, read by the looks.
    std::atomic<bool> observing_{false};
    // Main thread only (the timer itself ticks on the Accessibility queue).
    platform::Subscription timer_;
    platform::Subscription activation_;
    std::shared_ptr<platform::AccessibilityObserver> observer_;
    std::optional<pid_t> observedPID_;
    platform::WorkItem pendingLook_;
};

} // namespace tervalin::window_agent
