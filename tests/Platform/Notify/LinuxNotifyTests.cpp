// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/NotifyError.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "tests/Platform/Notify/NotifyPeerProcess.h"
#include "tests/Platform/Notify/NotifyTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A temporary home and session runtime directory, shared with the peer
// processes through their environment.
class LinuxNotifyTest : public ::testing::Test {
protected:
    // The session directory is limited to its owner before userRuntimeDirectory gets it, since XDG
    // asks for mode 0700 and create_directory follows the umask.
    void SetUp() override
    {
        home_ = directory_.path() / "home";
        session_ = directory_.path() / "run";
        fs::create_directory(home_);
        fs::create_directory(session_);
        fs::permissions(session_, fs::perms::owner_all);
        runtime_ = platform::userRuntimeDirectory(session_);
    }

    // The peer gets the same session directory that runtime_ comes from, so both processes meet in
    // one socket directory. It is "ready" once its own handler is registered, so a post after this
    // returns can reach it. A timeout marks the test as failed but still returns the peer.
    std::unique_ptr<notify_test::NotifyPeerProcess> startPeer(const std::vector<std::string>& arguments)
    {
        auto peer = std::make_unique<notify_test::NotifyPeerProcess>(NOTIFY_PEER_PATH, arguments,
            std::vector<std::pair<std::string, std::string>>{{"HOME", home_.string()}, {"XDG_RUNTIME_DIR", session_.string()}});
        EXPECT_TRUE(peer->waitForLine("ready", 10s)) << "the peer did not come up";
        return peer;
    }

    std::vector<fs::path> socketsIn(const fs::path& directory) const
    {
        std::vector<fs::path> sockets;
        for (const auto& entry : fs::directory_iterator(directory)) {
            if (entry.is_socket())
                sockets.push_back(entry.path());
        }
        return sockets;
    }

    // The receiver works in real time, but what it queues on the virtual scheduler stays pending
    // until runUntilIdle. So this waits for a delivery without running its handler.
    bool waitForQueued(std::size_t count)
    {
        return notify_test::waitUntil([&] { return scheduler_.pendingCount() >= count; });
    }

    // Returns once `notify`'s receiver has handled everything sent so far:
    // the second probe round proves it finished the batch that held the first.
    void settle(platform::Notify& notify)
    {
        // A scheduler of its own keeps the probes out of scheduler_.pendingCount(), which the
        // tests check.
        platform::VirtualScheduler probes;
        const auto probe = notify.registerHandler("com.caldremon.tervalin.test.probe", probes.makeSerialQueue("probe"), [] {});
        for (int round = 0; round < 2; ++round) {
            notify.post("com.caldremon.tervalin.test.probe");
            ASSERT_TRUE(notify_test::waitUntil([&] { return probes.pendingCount() >= 1; }));
            // Empties the queue, so that the next round waits for its own probe and not for this
            // one.
            probes.runUntilIdle();
        }
    }

    notify_test::TemporaryDirectory directory_;
    fs::path home_;
    fs::path session_;
    fs::path runtime_;
    platform::VirtualScheduler scheduler_;
    std::shared_ptr<platform::Queue> queue_ = scheduler_.makeSerialQueue("test");
};

TEST_F(LinuxNotifyTest, EachRegistrationIsASocketInAPrivateDirectoryUntilItEnds)
{
    // Held by pointer so that the test can destroy it while the registration `kept` still exists.
    auto notify = std::make_unique<platform::LinuxNotify>(runtime_);
    EXPECT_EQ(notify->directory(), runtime_ / "notify");
    struct stat status {};
    ASSERT_EQ(::lstat(notify->directory().c_str(), &status), 0);
    // lstat does not follow a link, so a symbolic link in the directory's place would not pass.
    // The mask takes in the setuid, setgid and sticky bits too, which have to be clear.
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    auto cancelled = notify->registerHandler("com.caldremon.tervalin.a", queue_, [] {});
    const auto kept = notify->registerHandler("com.caldremon.tervalin.b", queue_, [] {});
    EXPECT_EQ(socketsIn(notify->directory()).size(), 2u);

    cancelled.cancel();
    EXPECT_EQ(socketsIn(notify->directory()).size(), 1u);

    // Ending the notify object removes the socket of `kept` as well, although that registration
    // was not cancelled.
    notify.reset();
    EXPECT_TRUE(socketsIn(runtime_ / "notify").empty());
}

TEST_F(LinuxNotifyTest, IgnoresADatagramThatCarriesAnotherName)
{
    // What a hash collision would look like: the right socket, the wrong name.
    platform::LinuxNotify notify(runtime_);
    int calls = 0;
    const auto registration = notify.registerHandler("com.caldremon.tervalin.exact", queue_, [&] { ++calls; });
    const auto sockets = socketsIn(notify.directory());
    ASSERT_EQ(sockets.size(), 1u);

    // Writes straight to the socket, past post(), so that the payload can differ from the name the
    // socket stands for.
    const auto sendRaw = [&](const std::string& payload) {
        const int sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts out zeroed and its last byte is never written, so the path stays
        // terminated.
        std::strncpy(address.sun_path, sockets.front().c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::sendto(sender, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                      sizeof address),
            static_cast<ssize_t>(payload.size()));
        ::close(sender);
    };
    // One name longer by two letters, one shorter by one, a different one and an empty one: a
    // match on a common prefix would let some of these through.
    sendRaw("com.caldremon.tervalin.exactly");
    sendRaw("com.caldremon.tervalin.exac");
    sendRaw("com.caldremon.tervalin.other");
    sendRaw("");
    // A count of zero proves something only after the receiver has handled the four datagrams.
    settle(notify);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    // The right name sent the same way does arrive, so the silence above was not due to the
    // sending.
    sendRaw("com.caldremon.tervalin.exact");
    ASSERT_TRUE(waitForQueued(1));
    scheduler_.runUntilIdle();
    EXPECT_EQ(calls, 1);
}

TEST_F(LinuxNotifyTest, RefusesASocketPathTooLongForAUnixAddressAndSaysWhy)
{
    const fs::path longSession = session_ / std::string(60, 'd');
    fs::create_directory(longSession);
    fs::permissions(longSession, fs::perms::owner_all);
    // Built outside the try block: the long path is to be reported by registerHandler, not by the
    // constructor.
    platform::LinuxNotify notify(platform::userRuntimeDirectory(longSession));
    try {
        const auto registration = notify.registerHandler("com.caldremon.tervalin.long", queue_, [] {});
        FAIL() << "registered with a socket path longer than a Unix address holds";
    } catch (const platform::NotifyError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(notify.directory().string()), std::string::npos) << message;
        // A Linux socket address has 108 bytes for the path, one of them for the terminating null.
        EXPECT_NE(message.find("at most 107"), std::string::npos) << message;
    }
}

TEST_F(LinuxNotifyTest, ReachesAHandlerInAnotherProcessAndHearsItsReply)
{
    platform::LinuxNotify notify(runtime_);
    int replies = 0;
    const auto registration = notify.registerHandler("com.caldremon.tervalin.test.pong", queue_, [&] { ++replies; });
    // The peer listens for the first name and answers with the second. The handler for the answer
    // is registered before it starts, so no reply can be missed.
    const auto peer = startPeer({"com.caldremon.tervalin.test.ping", "com.caldremon.tervalin.test.pong"});

    notify.post("com.caldremon.tervalin.test.ping");
    ASSERT_TRUE(waitForQueued(1)) << "no reply from the peer";
    scheduler_.runUntilIdle();
    EXPECT_EQ(replies, 1);

    const auto status = peer->waitForExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // The one socket left belongs to this test's own registration; the peer's went when it exited.
    EXPECT_EQ(socketsIn(notify.directory()).size(), 1u) << "the peer left its socket behind";
}

TEST_F(LinuxNotifyTest, APostRemovesTheSocketOfAProcessThatDied)
{
    // No handler is registered here, so the sockets counted below are the peer's alone.
    platform::LinuxNotify notify(runtime_);
    const auto peer = startPeer({"com.caldremon.tervalin.test.victim", "com.caldremon.tervalin.test.unheard"});
    ASSERT_EQ(socketsIn(notify.directory()).size(), 1u);
    peer->signal(SIGKILL);
    ASSERT_TRUE(peer->waitForExit(10s).has_value());
    ASSERT_EQ(socketsIn(notify.directory()).size(), 1u) << "a killed process cannot clean up";

    notify.post("com.caldremon.tervalin.test.other");
    EXPECT_EQ(socketsIn(notify.directory()).size(), 1u) << "only posts of its own name look at it";
    // The check follows at once, so the dead socket has to be removed within the post itself.
    notify.post("com.caldremon.tervalin.test.victim");
    EXPECT_TRUE(socketsIn(notify.directory()).empty());
}

TEST_F(LinuxNotifyTest, PostsToAProcessThatStoppedReadingNeitherBlockNorPileUp)
{
    platform::LinuxNotify notify(runtime_);
    int replies = 0;
    const auto registration = notify.registerHandler("com.caldremon.tervalin.test.pong", queue_, [&] { ++replies; });
    const auto peer = startPeer({"com.caldremon.tervalin.test.ping", "com.caldremon.tervalin.test.pong", "0"});

    peer->signal(SIGSTOP);
    // Sending the signal does not mean the peer has stopped yet. Without this wait it could still
    // read the first posts and reply to them separately.
    ASSERT_TRUE(peer->waitForStop(10s));
    // The posts run on the test's own thread, so one that waited for the stopped peer to read
    // would hang here.
    for (int post = 0; post < 1000; ++post)
        notify.post("com.caldremon.tervalin.test.ping");
    peer->signal(SIGCONT);

    // Everything that queued up while it was stopped comes out as one
    // delivery, hence one reply.
    ASSERT_TRUE(waitForQueued(1)) << "no reply from the peer";
    // Lets a surplus reply that has already been sent reach the queue, so that the count of 1
    // would show it.
    settle(notify);
    scheduler_.runUntilIdle();
    EXPECT_EQ(replies, 1);

    // A further post has to bring a second reply, which shows that the flood has not left the peer
    // deaf.
    notify.post("com.caldremon.tervalin.test.ping");
    ASSERT_TRUE(waitForQueued(1)) << "the peer stopped answering";
    scheduler_.runUntilIdle();
    EXPECT_EQ(replies, 2);
}

} // namespace
