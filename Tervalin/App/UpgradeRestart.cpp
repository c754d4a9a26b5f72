// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/UpgradeRestart.h"

#include "Tervalin/App/CommandLine.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::app {

// Prepares a restart as another program, judges whether it may happen and tells the user when it
// did not. The functions share no state: the caller carries the answer of programStartProblem into
// restartVerdict, and a reason into the texts. The arguments are kept as they were, with the
// background option appended if it is missing.
UpgradeRestart upgradeRestartAs(std::filesystem::path program, std::vector<std::string> startedWith)
{
    // Looked for first, so restarting again and again does not pile up the option.
    if (std::find(startedWith.begin(), startedWith.end(), backgroundOption) == startedWith.end())
        startedWith.emplace_back(backgroundOption);
    return {std::move(program), std::move(startedWith)};
}

std::optional<std::string> programStartProblem(const std::filesystem::path& program)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes and a dangling one cannot be
    // found.
    if (::stat(program.c_str(), &status) != 0)
        return program.string() + " cannot be found (" + std::strerror(errno) + ")";
    // Comes before the access check because a directory can carry execute permission too.
    if (!S_ISREG(status.st_mode))
        return program.string() + " is not a program file";
    if (::access(program.c_str(), X_OK) != 0)
        return program.string() + " cannot be run (" + std::strerror(errno) + ")";
    return std::nullopt;
}

RestartVerdict restartVerdict(int status, bool stopSignalCame, const std::optional<std::string>& programProblem)
{
    using Outcome = RestartVerdict::Outcome;
    // The signal outranks the rest: status 1 together with a stop signal is cancelled, not
    // impossible.
    if (stopSignalCame)
        return {Outcome::cancelled, "a stop signal asked it to end"};
    if (status != 0)
        return {Outcome::impossible, "Tervalin ended with status " + std::to_string(status)};
    if (programProblem)
        return {Outcome::impossible, *programProblem};
    // The defaults mean restart, with an empty reason.
    return {};
}

std::string restartImpossibleText(const std::string& reason)
{
    return "Tervalin could not restart (" + reason + "); it has to be started again to use the new version";
}

platform::DesktopNotice restartFailedNotice(const std::string& reason)
{
    return {"Tervalin could not restart",
            "Tervalin ended, but the new version did not start: " + reason
                + ". Start Tervalin again to use the new version."};
}

void tellRestartFailed(const std::string& reason, std::chrono::milliseconds limit)
{
    const platform::Logger& log = vantrel::core::VantrelLogger::app();
    log.error(restartImpossibleText(reason));
    // On a thread of its own, left behind when it takes too long: the
    // process ends right after this.
    auto told = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> answer = told->get_future();
    // The thread holds its own share of the promise, so an answer after the limit still has
    // somewhere to go once this function has returned.
    std::thread([told, notice = restartFailedNotice(reason)] { told->set_value(platform::showDesktopNotice(notice)); })
        .detach();
    if (answer.wait_for(limit) != std::future_status::ready) {
        log.error("The desktop's notifications did not take the notice in time");
        // Leaving does not wait for the thread: a future taken from a promise, unlike one from
        // std::async, does not block when destroyed.
        return;
    }
    if (const std::optional<std::string> failure = answer.get())
        log.error("The desktop's notifications could not be reached: " + *failure);
}

} // namespace tervalin::app
