// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/TestMain/RegisteredWaits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::testing {

// Where the input stream's thread stands (X11InputOptions::HoldStall::until)
// until the test lets it go on: at the latest as the test's turn ends, also
// after a check that failed. Its limit covers every wait the test makes
// while the thread stands; a stand that outlasts it fails the test, since
// what the test did meanwhile may then have come after the thread went on.
class Standing {
public:
    explicit Standing(std::chrono::milliseconds limit) : limit_(limit) {}
    Standing(const Standing&) = delete;
    Standing& operator=(const Standing&) = delete;
    ~Standing() { end(); }

    // On the stream's thread.
    void stand(tervalin::testing::WaitSite site = {})
    {
        std::unique_lock lock(mutex_);
        if (!tervalin::testing::waitForCondition(changed_, lock, limit_, [&] { return ended_; },
                                                 "a standing stream thread's end", site))
            ADD_FAILURE() << "The stream's thread stood past its limit of " << limit_.count()
                          << " ms and went on before the test let it";
    }
    void end()
    {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }

private:
    const std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

} // namespace platform::testing
