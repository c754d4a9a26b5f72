// SPDX-License-Identifier: GPL-3.0-or-later
// Tests that never end, for TestWatchdogTests, which runs them one at a time
// under a short timeout: each says where it waits, then hangs.
#include "tests/Support/TestMain/WaitRegistry.h"
#include "tests/Support/X11Session/X11Session.h"

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tervalin::testing {
namespace {

TEST(Hanging, InAWait)
{
    std::printf("Waits at %s:%d\n", sourcePath(__FILE__).c_str(), __LINE__ + 1);
    EXPECT_TRUE(eventually([] { return false; }, std::chrono::hours(1)));
    std::printf("The wait has ended\n");
}

TEST(Hanging, OutsideAnyWaitWithAChildRunning)
{
    std::printf("Waited at %s:%d\n", sourcePath(__FILE__).c_str(), __LINE__ + 1);
    ASSERT_TRUE(eventually([] { return true; }));
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            ::pause();
    }
    std::printf("Started child %d\n", static_cast<int>(child));
    std::fflush(stdout);
    // Where no wait gives up: only the end of the program ends it.
    for (;;)
        ::pause();
}

} // namespace
} // namespace tervalin::testing
