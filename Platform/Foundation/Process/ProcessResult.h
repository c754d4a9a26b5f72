#pragma once

#include <string>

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

} // namespace platform
