// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Ending/ProcessEnding.h"

#include "Platform/Foundation/Log/Logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Each case runs in a child of its own (a death test): the signals go to
// that process, and its end is what the case checks.
class ProcessEndingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static sigset_t stopSignals()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGHUP);
        return set;
    }

    // In the child: the signals blocked before any thread exists, as the
    // programs block them, and the stop request heard through `stopped`.
    static void runChild(const std::function<void(ProcessEnding&, std::future<void>&)>& body)
    {
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        static const Logger log("com.caldremon.tervalin.test", "ending");
        std::promise<void> stop;
        std::future<void> stopped = stop.get_future();
        ProcessEnding ending(set, [&stop] { stop.set_value(); }, log);
        body(ending, stopped);
        // Whatever the case expects ends the child before this.
        std::_Exit(42);
    }

    static void waitForStop(std::future<void>& stopped)
    {
        if (stopped.wait_for(10s) != std::future_status::ready)
            std::_Exit(43);
    }

    static void waitForTheEnd()
    {
        std::this_thread::sleep_for(30s);
    }
};

TEST_F(ProcessEndingTest, TheFirstStopSignalAsksTheProgramToStopAndASecondOneEndsItAtOnce)
{
    EXPECT_EXIT(runChild([](ProcessEnding&, std::future<void>& stopped) {
                    ::kill(::getpid(), SIGTERM);
                    waitForStop(stopped);
                    ::kill(::getpid(), SIGINT);
                    waitForTheEnd();
                }),
                ::testing::ExitedWithCode(1), "SIGINT received again while ending; ending at once");
}

// A logout's hang-up may come with its SIGTERM: it is no second request.
TEST_F(ProcessEndingTest, AHangUpAfterTheFirstStopSignalIsNoSecondRequest)
{
    EXPECT_EXIT(runChild([](ProcessEnding&, std::future<void>& stopped) {
                    ::kill(::getpid(), SIGTERM);
                    waitForStop(stopped);
                    ::kill(::getpid(), SIGHUP);
                    ::kill(::getpid(), SIGTERM);
                    waitForTheEnd();
                }),
                ::testing::ExitedWithCode(1), "SIGTERM received again while ending");
}

TEST_F(ProcessEndingTest, AStopSignalDuringTheTeardownEndsTheProgramAtOnce)
{
    EXPECT_EXIT(runChild([](ProcessEnding& ending, std::future<void>&) {
                    ending.beginTeardown(30s);
                    ::kill(::getpid(), SIGTERM);
                    waitForTheEnd();
                }),
                ::testing::ExitedWithCode(1), "SIGTERM received again while ending");
}

// A thread stuck in a join (a peer that never answers) does not keep the
// program from ending.
TEST_F(ProcessEndingTest, ATeardownThatOutlastsItsLimitEndsTheProgram)
{
    EXPECT_EXIT(runChild([](ProcessEnding& ending, std::future<void>&) {
                    ending.beginTeardown(50ms);
                    waitForTheEnd();
                }),
                ::testing::ExitedWithCode(1), "Ending took longer than 50 ms; ending at once");
}

TEST_F(ProcessEndingTest, EndNowEndsWithTheStatusGiven)
{
    EXPECT_EXIT(ProcessEnding::endNow(7), ::testing::ExitedWithCode(7), "");
}

} // namespace
} // namespace platform
