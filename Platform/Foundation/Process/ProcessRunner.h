// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Process/ProcessResult.h"
#include "Platform/Foundation/Process/ProcessSpec.h"

namespace platform {

// Runs system tools. Behind an interface so tests can stand in for the
// tools the system calls.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Starts the program and blocks until it has ended and been reaped.
    // Failing to start is an outcome, not an exception.
    virtual ProcessResult run(const ProcessSpec& spec) = 0;

    // Starts the program in a session of its own, away from this process's
    // terminal and process group, and returns at once: a program that is to
    // outlive this call (an agent). Its streams take their modes from the
    // `spec`, a pipe counting as null; there is no deadline. The caller
    // collects its end (waitpid or a pidfd).
    virtual DetachedStart startDetached(const ProcessSpec& spec) = 0;
};

} // namespace platform
