// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {

// What the application does when its X display goes away under it (the X
// server ended or crashed): it writes what the user made in the last
// moments (the configuration's pending save, the clipboard history's,
// a recording under way ended with end-of-stream) and then ends at once,
// with a failure, without running a destructor under its threads. Left to
// itself, Qt would call exit(1) from inside its event processing. Each step
// is added where its part is made and bounds its own wait; the whole never
// takes longer than the limit given. Listens from its making to its end;
// main thread only.
class DisplayLossEnding {
public:
    using Step = std::function<void()>;

    static constexpr platform::Duration defaultLimit = platform::seconds(6);

    explicit DisplayLossEnding(platform::Duration limit = defaultLimit);
    // Qt ends the program its own way again.
    ~DisplayLossEnding();
    DisplayLossEnding(const DisplayLossEnding&) = delete;
    DisplayLossEnding& operator=(const DisplayLossEnding&) = delete;

    // `what` names the step in the log should it fail.
    void add(std::string what, Step step);
    // The parts the steps use are about to go: a loss from now on ends the
    // program without saving.
    void clear() { steps_.clear(); }

    // Runs every step in the order added, then ends the program.
    [[noreturn]] void end(const std::string& display);

private:
    platform::Duration limit_;
    std::vector<std::pair<std::string, Step>> steps_;
};

} // namespace tervalin::app
