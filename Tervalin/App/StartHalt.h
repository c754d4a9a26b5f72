// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace tervalin::app {

// Whether the application's start may still go on. Once quitting has begun
// (a stop signal, the tray's Quit, a restart) or the X display is gone, no
// step of the start runs any more: a settings window or the wizard shown
// during a logout, or a step that reaches for a display that is no longer
// there, would only get in the way of the end. Shared between the main
// thread, which runs the start, and whatever thread hears of the end first.
class StartHalt {
public:
    StartHalt() = default;
    StartHalt(const StartHalt&) = delete;
    StartHalt& operator=(const StartHalt&) = delete;

    // No step runs from now on. Any thread; later calls change nothing.
    // Whether this call cut an unfinished start short.
    bool halt()
    {
        const bool wasHalted = halted_.exchange(true);
        return !wasHalted && !finished_.load();
    }
    bool isHalted() const { return halted_.load(); }

    // Every step of the start has run: a halt from now on cuts nothing
    // short, though what follows the start still does not run after it.
    void finish() { finished_.store(true); }
    bool isFinished() const { return finished_.load(); }

private:
    std::atomic<bool> halted_{false};
    std::atomic<bool> finished_{false};
};

} // namespace tervalin::app
