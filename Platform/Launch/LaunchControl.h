// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where an agent stands with the service management: the raw values are
// those callers store and compare.
enum class LaunchServiceStatus {
    notRegistered = 0,
    enabled = 1,
    // The user has to approve the agent before it may run. No Linux backend
    // ever asks for approval.
    requiresApproval = 2,
    // The launcher was told of no such agent.
    notFound = 3,
};

// A registration or unregistration that did not happen. what() is the text
// for the user ("the description names no program", the tool's own words).
class LaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a job command went. A failure carries the reason, for the log.
struct LaunchOutcome {
    bool succeeded = true;
    std::string problem{};

    static LaunchOutcome success() { return {}; }
    static LaunchOutcome failure(std::string why) { return {false, std::move(why)}; }

    friend bool operator==(const LaunchOutcome&, const LaunchOutcome&) = default;
};

// What one agent's processes wrote to their output since a moment, as the
// lines of the unified log would show them. `problem` says why nothing (or
// not everything) could be read.
struct LaunchLogExcerpt {
    std::string text{};
    std::string problem{};

    friend bool operator==(const LaunchLogExcerpt&, const LaunchLogExcerpt&) = default;
};

// The login agents of the program folder: their registration to start with
// the user's session, and their jobs, started, restarted and stopped on
// request. The application describes the agents to the launcher when it
// makes it (see LaunchAgentDescription): an agent service is named by its
// description's name, a job by its label.
//
// Every operation may wait for a system tool or a process, so callers make
// them off the main thread. Thread-safe.
class LaunchControl {
public:
    virtual ~LaunchControl() = default;

    // --- Registration: the agent starts with every session of the user.
    virtual LaunchServiceStatus agentStatus(std::string_view descriptionName) = 0;
    // Both throw LaunchError; registering a registered agent renews it.
    virtual void registerAgent(std::string_view descriptionName) = 0;
    virtual void unregisterAgent(std::string_view descriptionName) = 0;

    // --- Login items: programs the desktop session starts at login, by
    // identifier (the application itself, and what an older installation
    // registered).
    // Enabled: the session starts the item at login. An item the user
    // turned off in the desktop's own settings is not enabled, and is left
    // as the user has it.
    virtual LaunchServiceStatus loginItemStatus(std::string_view identifier) = 0;
    // The session starts `program` with `arguments` at login, shown to the
    // user as `name`; registering again points the item at this program and
    // turns it on. Throws LaunchError.
    virtual void registerLoginItem(std::string_view identifier, std::string_view name,
                                   const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
    // Throws LaunchError, also when the item is not registered.
    virtual void unregisterLoginItem(std::string_view identifier) = 0;

    // --- Jobs, by label.
    // The job is known to the launcher (registered and not booted out).
    virtual bool isJobLoaded(std::string_view label) = 0;
    // Starts the job unless it runs; with `restart`, a running job is ended
    // first and started again.
    virtual LaunchOutcome kickstart(std::string_view label, bool restart) = 0;
    // Ends the job and forgets it until it is registered or started again.
    virtual LaunchOutcome bootout(std::string_view label) = 0;
    // Ends every process of this user that runs the agent program of that
    // name from this program folder, however it was started
    // ("TervalinInputAgent").
    virtual LaunchOutcome terminateProgram(std::string_view programName) = 0;

    // What the job's processes wrote from `since` on.
    virtual LaunchLogExcerpt recentOutput(std::string_view label, WallTime since) = 0;
};

} // namespace platform
