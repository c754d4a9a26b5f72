// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RunningCopy.h"
#include "Tervalin/App/RunningCopyHandOver.h"

#include "tests/Platform/IPC/IpcTestSupport.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/IPC/ServiceSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>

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

// A later start may come while the copy is still starting: its request is
// kept and answered once the copy serves, once the window was shown.
TEST_F(RunningCopyTest, ALaterStartIsAnsweredOnceTheWindowIsShownAlsoWhenItCameBeforeTheCopyServed)
{
    const auto copy = RunningCopy::claim(address());
    ASSERT_NE(copy, nullptr);
    auto asked = std::async(std::launch::async, [this] { return askRunningCopyToShowSettings(address(), 10s); });
    EXPECT_EQ(asked.wait_for(300ms), std::future_status::timeout) << "answered before the window could be shown";
    EXPECT_EQ(shown, 0);

    auto served = serve(*copy);
    EXPECT_EQ(asked.get(), (HandOver{Outcome::shown, {}}));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s).outcome, Outcome::shown);
    EXPECT_EQ(shown, 2);

    // A copy on its way out shows nothing more and says so at once.
    mainQueue->sync([&served] { served.cancel(); });
    EXPECT_EQ(askRunningCopyToShowSettings(address(), 10s), HandOver{});
    EXPECT_EQ(shown, 2);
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
