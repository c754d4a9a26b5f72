// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace platform {

// The processes of this user whose executable is `program` (also when that
// file has been replaced or removed since they started). Processes of other
// users are never listed.
std::vector<pid_t> processesRunningProgram(const std::filesystem::path& program);

// Whether the process runs `program` (see processesRunningProgram).
bool isRunningProgram(pid_t pid, const std::filesystem::path& program);

// One process followed through a pidfd, so that signals reach it and not
// whoever gets its pid after it ends.
class ProcessWatch {
public:
    // None when the process no longer exists.
    static std::optional<ProcessWatch> open(pid_t pid);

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
