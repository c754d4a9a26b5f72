// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopPrograms.h"

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Scheduler/ThreadName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace platform {

namespace {

// Searches colon-separated lists for a desktop name or a program, and wraps a process runner so
// that callers need not wait for the program. Both searches cut off the text before the next colon
// and stop after the last entry. findExecutable also has isExecutableFile judge each candidate.
bool isExecutableFile(const std::string& path)
{
    struct stat status {};
    // The regular-file test is needed because access with X_OK also succeeds on a directory that
    // may be searched. stat follows links, so a link to a program counts.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool desktopListContains(std::string_view list, std::string_view wanted)
{
    while (!list.empty()) {
        const auto colon = list.find(':');
        // With no colon left, substr takes the whole rest. "ubuntu:GNOME" is compared as "ubuntu",
        // then "GNOME", with case significant.
        if (list.substr(0, colon) == wanted)
            return true;
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return false;
}

std::optional<std::string> findExecutable(std::string_view name, std::string_view searchPath)
{
    while (!searchPath.empty()) {
        const auto colon = searchPath.find(':');
        const auto directory = searchPath.substr(0, colon);
        // An empty entry means the working directory, which is never a place
        // to pick a desktop program from.
        if (!directory.empty()) {
            std::string candidate(directory);
            candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        searchPath.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

ProgramLauncher detachedProgramLauncher(std::shared_ptr<ProcessRunner> runner)
{
    return [runner = std::move(runner)](ProcessSpec spec) {
        // The thread owns its copies of runner and spec, so they outlive this call. Without the
        // detach, destroying the joinable thread object would terminate the process.
        std::thread([runner, spec = std::move(spec)] {
            nameCurrentThread("settings-pane");
            const ProcessResult result = runner->run(spec);
            if (result.outcome == ProcessResult::Outcome::couldNotLaunch) {
                Logger("com.caldremon.tervalin.platform", "desktop")
                    .error("could not start " + spec.executable.string() + ": " + result.launchError);
            }
        }).detach();
    };
}

} // namespace platform
