// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests' private servers (a session bus, a sound server, a keyring)
// share: they run as children of the test, are waited for while they start,
// and end with it.

#include "tests/Support/TestMain/WaitRegistry.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>

namespace platform::testing {

// The null-terminated pointers posix_spawn takes for an argument or
// environment vector; `strings` must outlive them.
inline std::vector<char*> spawnVector(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& entry : strings)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Asks `ready` every `every` while the child runs, at most for `limit`. False
// when the time ran out, the test ran out of time, or the child ended
// first: it is reaped then and `pid` becomes -1. The wait is known as
// `what` at `site` meanwhile (tests/Support/TestMain/WaitRegistry.h).
inline bool readyWhileRunning(pid_t& pid, std::string what, std::chrono::milliseconds limit,
                              const std::function<bool()>& ready,
                              std::chrono::milliseconds every = std::chrono::milliseconds(10),
                              tervalin::testing::WaitSite site = {})
{
    tervalin::testing::WaitInProgress wait(std::move(what), limit, site);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && !wait.givenUp()) {
        if (ready())
            return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for(every);
    }
    return false;
}

// Ends the child, a stopped one too, and reaps it; `pid` becomes -1. One
// that has not ended on SIGTERM within a busy machine's grace is killed, so
// that a server that hangs on its way out holds up no test's end.
inline void endChild(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    constexpr auto grace = std::chrono::seconds(10);
    // Registered to be named should it take long, but not given up: it
    // ends within its grace, also after the test's time ran out.
    const tervalin::testing::WaitInProgress wait("a private server's end", grace, {});
    const auto deadline = std::chrono::steady_clock::now() + grace;
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (reaped == 0) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid = -1;
}

} // namespace platform::testing
