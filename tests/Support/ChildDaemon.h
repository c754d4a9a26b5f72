// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests' private servers (a session bus, a sound server, a keyring)
// share: they run as children of the test, are waited for while they start,
// and end with it.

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
// when the time ran out, or when the child ended first: it is reaped then and
// `pid` becomes -1.
inline bool readyWhileRunning(pid_t& pid, std::chrono::milliseconds limit, const std::function<bool()>& ready,
                              std::chrono::milliseconds every = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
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

// Ends the child, a stopped one too, and reaps it; `pid` becomes -1.
inline void endChild(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

} // namespace platform::testing
