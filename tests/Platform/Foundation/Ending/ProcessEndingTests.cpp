// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Ending/ProcessEnding.h"

#include "Platform/Foundation/Ending/StopRequests.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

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

    // Until the watch has said what it makes of a signal.
    static void waitForNotice(const ScopedLogCapture& said, const std::string& notice)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& message : said.messagesAt(LogLevel::notice)) {
                if (message.find(notice) != std::string::npos)
                    return;
            }
            std::this_thread::sleep_for(1ms);
        }
        std::_Exit(45);
    }
};

struct SignalSequence {
    std::string name;
    bool teardownFirst = false;
    std::vector<int> signals;
    std::vector<StopRequests::Verdict> verdicts;
};

class StopRequestsTable : public ::testing::TestWithParam<SignalSequence> {};

TEST_P(StopRequestsTable, OnlyASecondSigtermOrSigintEndsTheProgramAtOnce)
{
    const SignalSequence& row = GetParam();
    StopRequests requests;
    if (row.teardownFirst)
        requests.teardownBegun();
    std::vector<StopRequests::Verdict> verdicts;
    for (const int number : row.signals)
        verdicts.push_back(requests.take(number));
    EXPECT_EQ(verdicts, row.verdicts);
}

constexpr auto stop = StopRequests::Verdict::stop;
constexpr auto goOn = StopRequests::Verdict::goOn;
constexpr auto endAtOnce = StopRequests::Verdict::endAtOnce;

INSTANTIATE_TEST_SUITE_P(
    Sequences, StopRequestsTable,
    ::testing::Values(
        SignalSequence{"TermThenInt", false, {SIGTERM, SIGINT}, {stop, endAtOnce}},
        SignalSequence{"IntThenInt", false, {SIGINT, SIGINT}, {stop, endAtOnce}},
        SignalSequence{"HangUpThenTerm", false, {SIGHUP, SIGTERM}, {stop, goOn}},
        SignalSequence{"HangUpThenTermThenTerm", false, {SIGHUP, SIGTERM, SIGTERM}, {stop, goOn, endAtOnce}},
        SignalSequence{"TermThenHangUp", false, {SIGTERM, SIGHUP}, {stop, goOn}},
        SignalSequence{"TermThenHangUpThenTerm", false, {SIGTERM, SIGHUP, SIGTERM}, {stop, goOn, endAtOnce}},
        SignalSequence{"HangUpThenHangUp", false, {SIGHUP, SIGHUP}, {stop, goOn}},
        SignalSequence{"TermDuringTheTeardown", true, {SIGTERM}, {goOn}},
        SignalSequence{"HangUpThenTermDuringTheTeardown", true, {SIGHUP, SIGTERM}, {goOn, goOn}},
        SignalSequence{"TermThenIntDuringTheTeardown", true, {SIGTERM, SIGINT}, {goOn, endAtOnce}}),
    [](const auto& row) { return row.param.name; });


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

// Started from a terminal, the program gets a hang-up when the terminal
// goes, and the logout's SIGTERM while it still saves: the save ends in
// order.
TEST_F(ProcessEndingTest, ASigtermAfterAHangUpLetsTheSaveInProgressFinish)
{
    EXPECT_EXIT(runChild([](ProcessEnding&, std::future<void>& stopped) {
                    const ScopedLogCapture said(ScopedLogCapture::Stderr::passThrough);
                    ::kill(::getpid(), SIGHUP);
                    waitForStop(stopped);
                    ::kill(::getpid(), SIGTERM);
                    // Once the watch has let it go on, the save ends in
                    // its own time.
                    waitForNotice(said, "SIGTERM received while ending; the ending goes on in order");
                    ProcessEnding::endNow(0);
                }),
                ::testing::ExitedWithCode(0), "SIGHUP received; ending");
}

// The program's own Quit is no signal: the first stop signal during its
// teardown lets the teardown go on, a second one ends it at once.
TEST_F(ProcessEndingTest, DuringTheTeardownOnlyASecondStopSignalEndsTheProgramAtOnce)
{
    EXPECT_EXIT(runChild([](ProcessEnding& ending, std::future<void>&) {
                    ending.beginTeardown(30s);
                    const auto signalled = ending.stopSignalRecord();
                    if (signalled->load())
                        std::_Exit(44);
                    ::kill(::getpid(), SIGTERM);
                    for (int tries = 0; !signalled->load() && tries < 10'000; ++tries)
                        std::this_thread::sleep_for(1ms);
                    if (!signalled->load())
                        std::_Exit(44);
                    ::kill(::getpid(), SIGTERM);
                    waitForTheEnd();
                }),
                ::testing::ExitedWithCode(1),
                "SIGTERM received while ending; the ending goes on in order(.|\n)*"
                "SIGTERM received again while ending; ending at once");
}

// A thread stuck in a join (a peer that never answers) does not keep the
// program from ending.
TEST_F(ProcessEndingTest, ATeardownThatOutlastsItsLimitEndsTheProgramAndSaysWhatIsLost)
{
    EXPECT_EXIT(runChild([](ProcessEnding& ending, std::future<void>&) {
                    ending.beginTeardown(50ms, [] {
                        static const Logger restart("com.caldremon.tervalin.test", "restart");
                        restart.error("the restart does not happen");
                    });
                    waitForTheEnd();
                }),
                ::testing::ExitedWithCode(1),
                "Ending took longer than 50 ms; ending at once(.|\n)*the restart does not happen");
}

struct WaitingSignal {
    std::string name;
    // Sent to the process, blocked, before it is to go on; 0 for none.
    int waiting = 0;
};

class ContinueAsTable : public ProcessEndingTest, public ::testing::WithParamInterface<WaitingSignal> {};

// Once its watch is gone, a program that takes itself apart for a restart
// hears no stop signal: a logout's SIGTERM, a hang-up or a Control-C then
// waits, blocked, and the new program must not start into a logout. With
// none waiting, the process goes on as the new program.
TEST_P(ContinueAsTable, AWaitingStopSignalCancelsTheNewProgramsStart)
{
    const WaitingSignal& row = GetParam();
    const auto continueNow = [&row] {
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        if (row.waiting != 0)
            ::kill(::getpid(), row.waiting);
        const ProcessEnding::NotContinued refused = ProcessEnding::continueAs(
            set, "/bin/sh", {"sh", "-c", "echo the new program runs >&2; exit 9"});
        std::fprintf(stderr, "not continued: stop signal %d, error %d\n", refused.stopSignal, refused.error);
        std::_Exit(refused.stopSignal == row.waiting ? 3 : 4);
    };
    if (row.waiting == 0)
        EXPECT_EXIT(continueNow(), ::testing::ExitedWithCode(9), "the new program runs");
    else
        EXPECT_EXIT(continueNow(), ::testing::ExitedWithCode(3),
                    "not continued: stop signal " + std::to_string(row.waiting) + ", error 0");
}

INSTANTIATE_TEST_SUITE_P(Signals, ContinueAsTable,
                         ::testing::Values(WaitingSignal{"None"}, WaitingSignal{"Sigterm", SIGTERM},
                                           WaitingSignal{"Sigint", SIGINT}, WaitingSignal{"Sighup", SIGHUP}),
                         [](const auto& row) { return row.param.name; });

TEST_F(ProcessEndingTest, AProgramThatCannotStartIsReportedWithItsError)
{
    EXPECT_EXIT(
        {
            const sigset_t set = stopSignals();
            const auto refused = ProcessEnding::continueAs(set, "/nonexistent/tervalin", {"tervalin"});
            std::_Exit(refused.stopSignal == 0 && refused.error == ENOENT ? 5 : 6);
        },
        ::testing::ExitedWithCode(5), "");
}

TEST_F(ProcessEndingTest, EndNowEndsWithTheStatusGiven)
{
    EXPECT_EXIT(ProcessEnding::endNow(7), ::testing::ExitedWithCode(7), "");
}

} // namespace
} // namespace platform
