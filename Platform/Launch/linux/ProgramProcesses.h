// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// The processes of this user whose executable is `program` (also when that
// file has been replaced or removed since they started, which the kernel
// marks " (deleted)"), each with its start time, so that nothing done later
// by its pid reaches a process that took the pid over. With `display`, only
// those started on that X display (their DISPLAY names the same server as
// ours, isSameX11Display: ":0.0" is ":0"): another session's are not ours to
// end. Processes of other users are never listed.
std::vector<ProcessIdentity> processesRunningProgram(const std::filesystem::path& program,
                                                     const std::optional<std::string>& display = std::nullopt);

// Whether the process runs `program` (see processesRunningProgram).
bool isRunningProgram(pid_t pid, const std::filesystem::path& program);

// The X display this process was started on (DISPLAY); none without one.
std::optional<std::string> ownDisplay();

// One process followed through a pidfd, so that signals reach it and not
// whoever gets its pid after it ends.
class ProcessWatch {
public:
    // None when the process no longer exists. Only for a child of this
    // process, whose pid nobody else can take before it is collected; any
    // other process is opened with openChecked.
    static std::optional<ProcessWatch> openChild(pid_t pid);
    // Opens the process as a pidfd and only then checks, under it, that it
    // is this user's, runs `program` (when given) and started at
    // `startTicks` (when given): what the checks read is about the process
    // the pidfd reaches, which is still there after them. None when any
    // check fails or the process has gone.
    static std::optional<ProcessWatch> openChecked(pid_t pid, const std::optional<std::filesystem::path>& program,
                                                   std::optional<std::uint64_t> startTicks);

    pid_t pid() const { return pid_; }
    bool hasEnded() const;
    // True once it ended, false when `limit` passed first.
    bool waitForEnd(Duration limit) const;
    void signal(int signalNumber) const;
    // Collects the ended process when it is a child of this one, so that it
    // does not linger as a zombie; harmless for anyone else's.
    void collectIfChild() const;

    // SIGTERM, then SIGKILL once `grace` has passed; collects it. True when
    // it ended.
    bool end(Duration grace) const;

private:
    ProcessWatch(pid_t pid, UniqueFd fd) : pid_(pid), fd_(std::move(fd)) {}

    pid_t pid_;
    UniqueFd fd_;
};

} // namespace platform
