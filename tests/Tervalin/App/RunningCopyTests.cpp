// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RunningCopy.h"
#include "Tervalin/App/RunningCopyHandOver.h"

#include "tests/Platform/IPC/IpcTestSupport.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/IPC/ServiceSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = HandOver::Outcome;
using platform::ipc::testing::TemporaryDirectory;

// Copies and later starts in one process: the test program stands for the
// application program, as it passes the peer checks for itself.
class RunningCopyTest : public ::testing::Test {
protected:
    RunningCopyAddress address(platform::ipc::PeerRequirement peers = platform::ipc::testing::thisProgram()) const
    {
        return {folder.path() / "application-:0.socket", std::move(peers)};
    }

    // The settings window shown on a queue of its own, as on the main
    // queue.
    platform::Subscription serve(RunningCopy& copy)
    {
        return copy.serveShowSettings(mainQueue, [this] { ++shown; });
    }

    TemporaryDirectory folder;
    std::shared_ptr<platform::Queue> mainQueue = std::make_shared<platform::SerialQueueThread>("running-copy-main");
    std::atomic<int> shown{0};
};

TEST_F(RunningCopyTest, OneCopyHoldsThePlaceUntilItGoesAndACrashedOnesSocketIsReplaced)
{
    auto first = RunningCopy::claim(address());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RunningCopy::claim(address()), nullptr) << "a second copy while the first runs";
    first.reset();
    EXPECT_FALSE(fs::exists(address().socket)) << "a copy that ends takes its socket along";

    {
        // A copy killed outright leaves its socket file behind.
        platform::ipc::OwnedFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        std::strcpy(socketAddress.sun_path, address().socket.c_str());
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress), 0);
    }
    const auto next = RunningCopy::claim(address());
    ASSERT_NE(next, nullptr) << "the stale socket blocked a new start";
    const auto served = serve(*next);
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s).outcome, Outcome::shown);
    EXPECT_EQ(shown, 1);
}

// A later start may come while the copy is still starting, which may take a
// minute on a slow machine: it is told so at once, rather than left to give
// up on a copy it would then call stuck, and the window shows once the copy
// serves, once for all that asked meanwhile. A copy on its way out says so.
TEST_F(RunningCopyTest, ALaterStartDuringTheStartIsToldAtOnceAndTheWindowShowsOnceTheCopyServes)
{
    const auto copy = RunningCopy::claim(address());
    ASSERT_NE(copy, nullptr);
    const HandOver starting = askRunningCopyToShowSettings(address(), 10s);
    EXPECT_EQ(starting, (HandOver{Outcome::starting, {}}));
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s), starting) << "asked again";
    EXPECT_EQ(handOverProblem(starting), std::nullopt);
    EXPECT_EQ(handOverNote(starting),
              "Tervalin is still starting on this display: its settings window opens once it is ready.");
    // Nothing can show it before the copy serves: there is no queue yet.
    EXPECT_EQ(shown, 0);

    auto served = serve(*copy);
    // Behind the window that serving queued.
    mainQueue->sync([] {});
    EXPECT_EQ(shown, 1);
    const HandOver shownNow = askRunningCopyToShowSettings(address(), 10s);
    EXPECT_EQ(shownNow, (HandOver{Outcome::shown, {}}));
    EXPECT_EQ(handOverNote(shownNow), std::nullopt);
    EXPECT_EQ(shown, 2);

    mainQueue->sync([&served] { served.cancel(); });
    const HandOver quitting = askRunningCopyToShowSettings(address(), 10s);
    EXPECT_EQ(quitting, (HandOver{Outcome::quitting, {}}));
    EXPECT_EQ(handOverProblem(quitting), "Tervalin is quitting on this display: start it again once it has ended.");
    EXPECT_EQ(shown, 2);
}

// Quitting before its start is done (a logout at login), the copy tells the
// starts after it so, and shows none of the windows it was asked for.
TEST_F(RunningCopyTest, ACopyThatQuitsDuringItsStartSaysSoAndShowsNothingItWasAskedFor)
{
    const auto copy = RunningCopy::claim(address());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s).outcome, Outcome::starting);
    copy->stopServing();
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s).outcome, Outcome::quitting);
    const auto served = serve(*copy);
    mainQueue->sync([] {});
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s).outcome, Outcome::quitting);
}

TEST_F(RunningCopyTest, ACopyOfAnotherInstallationIsNeitherAskedNorAnswered)
{
    const auto copy = RunningCopy::claim(address());
    ASSERT_NE(copy, nullptr);
    const auto served = serve(*copy);
    const HandOver handOver = askRunningCopyToShowSettings(address(platform::ipc::testing::anotherProgram()), 10s);
    EXPECT_EQ(handOver.outcome, Outcome::notOurs);
    EXPECT_EQ(fs::path(handOver.runningProgram), platform::ipc::testing::testExecutable());
    EXPECT_EQ(handOverProblem(handOver),
              "Tervalin already runs on this display from another installation ("
                  + platform::ipc::testing::testExecutable().string() + "): quit that one first.");

    // Nor does the copy answer a start of another installation.
    const auto refusing = RunningCopy::claim({folder.path() / "application-:1.socket",
                                              platform::ipc::testing::anotherProgram()});
    ASSERT_NE(refusing, nullptr);
    const auto servedToo = serve(*refusing);
    EXPECT_EQ(askRunningCopyToShowSettings({folder.path() / "application-:1.socket",
                                            platform::ipc::testing::thisProgram()},
                                           10s)
                  .outcome,
              Outcome::noAnswer);
    EXPECT_EQ(shown, 0);
}

TEST_F(RunningCopyTest, NobodyListeningIsNoAnswerAfterTheLimit)
{
    const HandOver handOver = askRunningCopyToShowSettings(address(), 200ms);
    EXPECT_EQ(handOver.outcome, Outcome::noAnswer);
    EXPECT_EQ(handOverProblem(handOver), "Tervalin already runs on this display but did not answer: quit it from its "
                                         "tray menu, or end it in a task manager, and start it again.");
}

struct DisplayRow {
    const char* display;
    const char* socket;
};

class RunningCopySockets : public ::testing::TestWithParam<DisplayRow> {};

// One copy per display: every name of one display gives its socket, and no
// other display's. A name too long for a socket's path gives its FNV-1a
// digest, the same in every build.
TEST_P(RunningCopySockets, AreNamedByTheDisplay)
{
    vantrel::ipc::AgentIPCEnvironment environment;
    environment.runtimeDirectory = "/run/user/1000/tervalin";
    EXPECT_EQ(RunningCopyAddress::forDisplay(environment, GetParam().display).socket,
              fs::path("/run/user/1000/tervalin") / GetParam().socket);
}

INSTANTIATE_TEST_SUITE_P(
    App, RunningCopySockets,
    ::testing::Values(DisplayRow{":0", "application-:0.socket"}, DisplayRow{":0.1", "application-:0.socket"},
                      DisplayRow{"unix:0", "application-:0.socket"}, DisplayRow{":12", "application-:12.socket"},
                      DisplayRow{"localhost:10.0", "application-localhost:10.socket"},
                      DisplayRow{"", "application.socket"}, DisplayRow{"nonsense", "application.socket"},
                      DisplayRow{"a-remote-host-with-a-very-long-name.example.internal.company.org:3",
                                 "application-850a0c2938ae863a.socket"}));

} // namespace
} // namespace tervalin::app
