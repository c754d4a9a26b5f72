// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <sys/types.h>

namespace platform {

struct ProcessResult {
    enum class Outcome { couldNotLaunch, exited, signaled };

    Outcome outcome = Outcome::couldNotLaunch;
    // Why the program could not be started (couldNotLaunch only): the errno
    // value and its text, e.g. ENOENT and "No such file or directory".
    int launchErrno = 0;
    std::string launchError{};
    // exited: the exit status; signaled: the terminating signal.
    int exitStatus = 0;
    int signal = 0;
    // The deadline passed and the child was told to terminate.
    bool timedOut = false;
    std::string output{};
    std::string error{};
    bool outputTruncated = false;
    bool errorTruncated = false;

    friend bool operator==(const ProcessResult&, const ProcessResult&) = default;
};

// A program started to run on its own (ProcessRunner::startDetached).
struct DetachedStart {
    bool started = false;
    // The started program's process id; it stays this process's child, so
    // the id cannot be reused until this process collects its end.
    pid_t pid = 0;
    // Why it could not be started, as for ProcessResult.
    int launchErrno = 0;
    std::string launchError{};

    friend bool operator==(const DetachedStart&, const DetachedStart&) = default;
};

} // namespace platform
