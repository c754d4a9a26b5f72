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
    // once, with a failure, and the log says so, with `cutShort` (what then
    // does not happen) when given. Also counts as the request to stop, so
    // that a stop signal from now on asks for nothing new.
    void beginTeardown(Duration limit, std::string cutShort = {});

    // Whether a stop signal came (a logout, a service manager, a
    // Control-C, a hang-up), whatever else asked the program to stop. It
    // stays readable once this is gone, and is final then: a stop signal
    // that comes later waits, blocked, for whatever the process goes on as.
    std::shared_ptr<const std::atomic<bool>> stopSignalRecord() const;

    // Ends the program now with `status`, running no destructor at all: a
    // static object's destructor must never run while other threads may
    // still use it, and once the program has written what it must, nothing
    // is left to take apart. What was logged so far is written first (for at
    // most a second).
    [[noreturn]] static void endNow(int status) noexcept;

    // Ends the program as endNow does, except that this process goes on as
    // `program`, started with `arguments` (the first its name): how a
    // program restarts into a new version of itself without a moment where
    // two copies run. The new program gets the standard streams and nothing
    // else that is open; it finds the stop signals blocked, and a stop
    // signal that came meanwhile waiting for it. Returns only when the
    // program cannot be started, with the error number.
    static int continueAs(const std::filesystem::path& program, const std::vector<std::string>& arguments);

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

} // namespace platform
