// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/TestHold/TestHold.h"

#ifdef TERVALIN_TEST_HOOKS

#include "Platform/Foundation/Log/Logger.h"

#include <cstdlib>
#include <system_error>
#include <thread>

namespace platform {

// Lets a test park a thread at a chosen place: an environment variable gives a file path, and the
// thread polls for that file every 20 ms until it appears or the time limit passes.
std::optional<std::filesystem::path> testHoldFile(const char* variable)
{
    const char* file = std::getenv(variable);
    if (file == nullptr || *file == '\0')
        return std::nullopt;
    return std::filesystem::path(file);
}

bool holdWhileTheTestAsks(const char* variable, const std::string& what, const Logger& log)
{
    const auto file = testHoldFile(variable);
    if (!file)
        return false;
    log.notice(what + " holds until " + file->string() + " exists");
    const auto limit = std::chrono::steady_clock::now() + testHoldLimit;
    std::error_code error;
    // With the error_code overload a failed lookup yields false instead of throwing, so it counts
    // as absent and the wait goes on.
    while (!std::filesystem::exists(*file, error) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log.notice(what + " goes on");
    return true;
}

} // namespace platform

#endif
