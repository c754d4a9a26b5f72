// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Support/TestMain/RegisteredWaits.h"

#include <cerrno>
#include <thread>

#include <sys/wait.h>

namespace tervalin::testing {

// Polls with a non-blocking waitpid, so that between looks the wait can notice its limit or the
// registry giving up.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit, std::string what, WaitSite site,
                                WaitRegistry& registry)
{
    WaitInProgress wait(std::move(what), limit, site, registry);
    const auto deadline = WaitRegistry::Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid)
            return status;
        // An interrupted call can be retried; other errors, such as ECHILD for no such child, end
        // the wait.
        if (reaped < 0 && errno != EINTR)
            return std::nullopt;
        // Comes after waitpid, so even a zero limit gets one look.
        if (wait.givenUp() || WaitRegistry::Clock::now() >= deadline)
            return std::nullopt;
        // Most children a test ends go within milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace tervalin::testing
