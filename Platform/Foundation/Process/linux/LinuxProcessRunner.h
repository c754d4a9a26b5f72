// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Process/ProcessRunner.h"

namespace platform {

// posix_spawn with an argument vector. The child gets only its three
// standard streams (every other descriptor is closed), default signal
// handling, an empty signal mask and a process group of its own, so a
// deadline ends everything it started. The runner stops waiting when the
// child itself has ended, even if something it left behind still holds its
// output open; whatever the child had written by then is collected.
class LinuxProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const ProcessSpec& spec) override;
    DetachedStart startDetached(const ProcessSpec& spec) override;
};

} // namespace platform
