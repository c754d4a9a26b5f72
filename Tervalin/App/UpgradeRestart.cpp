// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/UpgradeRestart.h"

#include "Tervalin/App/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::app {

UpgradeRestart upgradeRestartAs(std::filesystem::path program, std::vector<std::string> startedWith)
{
    if (std::find(startedWith.begin(), startedWith.end(), backgroundOption) == startedWith.end())
        startedWith.emplace_back(backgroundOption);
    return {std::move(program), std::move(startedWith)};
}

std::optional<std::string> programStartProblem(const std::filesystem::path& program)
{
    struct stat status {};
    if (::stat(program.c_str(), &status) != 0)
        return program.string() + " cannot be found (" + std::strerror(errno) + ")";
    if (!S_ISREG(status.st_mode))
        return program.string() + " is not a program file";
    if (::access(program.c_str(), X_OK) != 0)
        return program.string() + " cannot be run (" + std::strerror(errno) + ")";
    return std::nullopt;
}

RestartVerdict restartVerdict(int status, bool stopSignalCame, const std::optional<std::string>& programProblem)
{
    using Outcome = RestartVerdict::Outcome;
    if (stopSignalCame)
        return {Outcome::cancelled, "a stop signal asked it to end"};
    if (status != 0)
        return {Outcome::impossible, "Tervalin ended with status " + std::to_string(status)};
    if (programProblem)
        return {Outcome::impossible, *programProblem};
    return {};
}

std::string restartImpossibleText(const std::string& reason)
{
    return "Tervalin could not restart (" + reason + "); it has to be started again to use the new version";
}

} // namespace tervalin::app
