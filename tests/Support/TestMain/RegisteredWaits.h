// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/TestMain/WaitRegistry.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include <sys/types.h>

namespace tervalin::testing {

// The waits of the test support that block on something other than a
// condition polled in a loop: a future, a condition variable, a child
// process. Each is registered (WaitInProgress) as `what` at `site` while it
// waits, and ends as soon as the test runs out of time, so that the watchdog
// names it and the test fails there instead of hanging in it.

// How often such a wait looks whether the test ran out of time.
inline constexpr std::chrono::milliseconds givingUpLook{50};

// Whether `future` (a std::future or std::shared_future) is ready within
// `limit`. False when the limit passed or the test ran out of time first.
template <class Future>
bool waitForFuture(const Future& future, std::chrono::milliseconds limit, std::string what, WaitSite site = {},
                   WaitRegistry& registry = testWaits())
{
    WaitInProgress wait(std::move(what), limit, site, registry);
    const auto deadline = WaitRegistry::Clock::now() + limit;
    for (;;) {
        if (wait.givenUp())
            return false;
        const auto left = deadline - WaitRegistry::Clock::now();
        if (left <= std::chrono::milliseconds(0))
            return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        if (future.wait_for(std::min<WaitRegistry::Clock::duration>(left, givingUpLook)) == std::future_status::ready)
            return true;
    }
}

// Waits on `changed` with `lock` held until `done` holds; whether it did
// within `limit`. False when the limit passed or the test ran out of time
// first.
template <class Predicate>
bool waitForCondition(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                      std::chrono::milliseconds limit, Predicate done, std::string what, WaitSite site = {},
                      WaitRegistry& registry = testWaits())
{
    WaitInProgress wait(std::move(what), limit, site, registry);
    const auto deadline = WaitRegistry::Clock::now() + limit;
    while (!done()) {
        if (wait.givenUp())
            return false;
        const auto now = WaitRegistry::Clock::now();
        if (now >= deadline)
            return false;
        changed.wait_until(lock, std::min(deadline, now + givingUpLook));
    }
    return true;
}

// The wait status of the child `pid` once it has ended and been reaped
// within `limit`. Nothing when the limit passed or the test ran out of time
// first (the child is left as it is then), or when it is no child to wait
// for.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit, std::string what, WaitSite site = {},
                                WaitRegistry& registry = testWaits());

} // namespace tervalin::testing
