// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where a child's standard stream goes: /dev/null, the caller's own stream,
// a pipe to the runner (which feeds inputData, or collects output), or the
// end of `streamFile` (output and error only).
enum class StreamMode { null, inherit, pipe, file };

// One program run: an argument vector, never a shell command line.
struct ProcessSpec {
    // A path containing '/' is run as is; a bare name is looked up on PATH.
    std::filesystem::path executable{};
    // The arguments after argv[0] (which is the executable as given).
    std::vector<std::string> arguments{};
    StreamMode input = StreamMode::null;
    // Written to the child's standard input when `input` is a pipe, which is
    // then closed.
    std::string inputData{};
    StreamMode output = StreamMode::pipe;
    StreamMode error = StreamMode::pipe;
    // Bytes kept of each of standard output and standard error; the rest is
    // read and discarded so the child never blocks on a full pipe.
    std::size_t outputLimit = 1 << 20;
    // Measured from the start: the child's process group then gets SIGTERM,
    // and SIGKILL once terminateGrace has passed as well.
    std::optional<Duration> deadline{};
    Duration terminateGrace = std::chrono::seconds(1);
    std::optional<std::filesystem::path> workingDirectory{};
    // Output and error in file mode are appended to this file, which is made
    // readable and writable by the user alone when it does not exist yet.
    std::filesystem::path streamFile{};

    friend bool operator==(const ProcessSpec&, const ProcessSpec&) = default;
};

} // namespace platform
