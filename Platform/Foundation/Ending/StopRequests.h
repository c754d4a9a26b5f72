// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// What each stop signal means to a program, given those that came before.
// The first request of any kind asks the program to stop, and it then takes
// itself apart in order, saving what it must. Only a SIGTERM or SIGINT after
// an earlier SIGTERM or SIGINT ends it at once: a second Control-C, a
// service manager that gives up waiting. A hang-up is never that second
// request, and never makes a later SIGTERM one either: a program started
// from a terminal gets SIGHUP when the terminal goes, and a logout's
// SIGTERM may follow, while the first ordered end still saves. Not
// thread-safe: its owner guards it.
class StopRequests {
public:
    enum class Verdict {
        // The first request: the program is to stop in order.
        stop,
        // The program already stops in order; it goes on doing so.
        goOn,
        // A second SIGTERM or SIGINT: the program is to end at once.
        endAtOnce,
    };

    Verdict take(int signalNumber);
    // The program takes itself apart without a signal (its own Quit): a
    // stop signal from now on asks for nothing new, and a second one ends
    // it at once.
    void teardownBegun() { stopping_ = true; }

private:
    bool stopping_ = false;
    bool endRequestCame_ = false;
};

} // namespace platform
