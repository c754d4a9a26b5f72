// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/PendingLaunchControl.h"

namespace tervalin::app {

// Forwards launcher calls to a launcher that arrives through a future. The methods reach it
// through chosen(), which takes the result out of the future on first use, keeps it and hands back
// the same object from then on. The constructor therefore never waits; the first call may block
// until the future is ready.
PendingLaunchControl::PendingLaunchControl(std::future<std::unique_ptr<platform::LaunchControl>> chosen)
    : pending_(std::move(chosen))
{
}

platform::LaunchControl& PendingLaunchControl::chosen()
{
    // The lock is held during the wait too, so callers that come while the first is blocked queue
    // up here. It is released on return, so the forwarded calls run without it and may overlap.
    std::lock_guard lock(mutex_);
    // A std::future gives its result only once, so get() must not run again after it has filled
    // chosen_.
    if (!chosen_)
        chosen_ = pending_.get();
    return *chosen_;
}

platform::LaunchServiceStatus PendingLaunchControl::agentStatus(std::string_view descriptionName)
{
    return chosen().agentStatus(descriptionName);
}

void PendingLaunchControl::registerAgent(std::string_view descriptionName) { chosen().registerAgent(descriptionName); }

void PendingLaunchControl::unregisterAgent(std::string_view descriptionName)
{
    chosen().unregisterAgent(descriptionName);
}

platform::LaunchServiceStatus PendingLaunchControl::loginItemStatus(std::string_view identifier)
{
    return chosen().loginItemStatus(identifier);
}

void PendingLaunchControl::registerLoginItem(std::string_view identifier, std::string_view name,
                                             const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments)
{
    chosen().registerLoginItem(identifier, name, program, arguments);
}

void PendingLaunchControl::unregisterLoginItem(std::string_view identifier) { chosen().unregisterLoginItem(identifier); }

bool PendingLaunchControl::isJobLoaded(std::string_view label) { return chosen().isJobLoaded(label); }

platform::LaunchOutcome PendingLaunchControl::kickstart(std::string_view label, bool restart)
{
    return chosen().kickstart(label, restart);
}

platform::LaunchOutcome PendingLaunchControl::bootout(std::string_view label) { return chosen().bootout(label); }

platform::LaunchOutcome PendingLaunchControl::terminateProgram(std::string_view programName)
{
    return chosen().terminateProgram(programName);
}

platform::LaunchLogExcerpt PendingLaunchControl::recentOutput(std::string_view label, platform::WallTime since)
{
    return chosen().recentOutput(label, since);
}

} // namespace tervalin::app
