// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for an agent: writes one stamped log line and runs until SIGTERM.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <unistd.h>

int main()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop, nullptr);

    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::fprintf(stderr, "%s.000Z notice [com.caldremon.tervalin.probe:agent] probe %d started\n", stamp,
                 static_cast<int>(::getpid()));
    std::fflush(stderr);

    int received = 0;
    sigwait(&stop, &received);
    return 0;
}
