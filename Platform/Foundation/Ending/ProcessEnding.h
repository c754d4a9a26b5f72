// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Logger;

// How one of our programs ends, whatever ends it. The program blocks its
// stop signals in every thread before it makes any, so that only this takes
// them, on a thread of its own: the first one asks the program to stop
// (`stop`, called on that thread, hands the request to the main queue), and
// the program then takes itself apart in order. A SIGTERM or SIGINT after
// an earlier SIGTERM or SIGINT (a second Control-C, a service manager that
// gives up waiting) ends the program at once; a hang-up never counts as
// either (see StopRequests). A teardown that takes longer than it was given
// ends it at once too: a stuck thread never keeps it from ending.
class ProcessEnding {
public:
    // Throws std::system_error when the signals cannot be watched.
    ProcessEnding(const sigset_t& stopSignals, std::function<void()> stop, const Logger& log);
    // Stops watching; ends nothing.
    ~ProcessEnding();
    ProcessEnding(const ProcessEnding&) = delete;
    ProcessEnding& operator=(const ProcessEnding&) = delete;

    // The program takes itself apart from now on: past `limit` it ends at
    // once, with a failure, and the log says so; `cutShort`, when given, is
    // called first, on the watch's thread, to say what then does not happen
    // (it must not wait long: nothing ends the program while it runs). Also
    // counts as the request to stop, so that a stop signal from now on asks
    // for nothing new.
    void beginTeardown(Duration limit, std::function<void()> cutShort = {});

    // Whether a stop signal came (a logout, a service manager, a
    // Control-C, a hang-up), whatever else asked the program to stop. It
    // stays readable once this is gone, and is final then: a stop signal
    // that comes later waits, blocked, where continueAs finds it.
    std::shared_ptr<const std::atomic<bool>> stopSignalRecord() const;
    // Whether a stop signal came to this process, to any ending: for what
    // holds a moment in a test build until the program is told to end.
    static bool stopSignalCame();

    // Ends the program now with `status`, running no destructor at all: a
    // static object's destructor must never run while other threads may
    // still use it, and once the program has written what it must, nothing
    // is left to take apart. What was logged so far is written first (for at
    // most a second).
    [[noreturn]] static void endNow(int status) noexcept;

    // Why continueAs returned.
    struct NotContinued {
        // The stop signal that was waiting, blocked, when the program was
        // about to go on (a logout's SIGTERM or SIGHUP, a Control-C): whoever
        // sent it wants the program ended, not started anew. 0 when none.
        int stopSignal = 0;
        // The error number of a program that could not be started.
        int error = 0;
    };

    // Ends the program as endNow does, except that this process goes on as
    // `program`, started with `arguments` (the first its name): how a
    // program restarts into a new version of itself without a moment where
    // two copies run. Unless one of `stopSignals` is waiting: once the
    // watch is gone, they wait, blocked, for whatever the process goes on
    // as, and one that came while the program took itself apart cancels
    // its going on. They are blocked here (they are already, in a program
    // that blocked them before its first thread) and looked at right before
    // the new program starts; one that comes after that look and before
    // the start waits for the new program, which takes it as its own first
    // stop request. The new program gets the standard streams and nothing
    // else that is open. Returns only when the program does not go on.
    static NotContinued continueAs(const sigset_t& stopSignals, const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments);

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

} // namespace platform
