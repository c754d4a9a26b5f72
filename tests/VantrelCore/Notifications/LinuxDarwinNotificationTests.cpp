// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "tests/Support/TestRequirement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = VantrelDarwinNotification;

// Real sockets and processes: wait for events until a generous deadline,
// never for a fixed time.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = 30s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Runs a program to its end and returns its exit status, or nothing when it
// could not be started, was killed, or overran the deadline.
std::optional<int> runToEnd(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

class LinuxDarwinNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-notifications-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base = pattern;
        // The session directory is open to everyone, as /tmp is: the only
        // thing that keeps other users out is our own runtime directory.
        fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                  | fs::perms::others_read | fs::perms::others_exec);
        runtime = platform::userRuntimeDirectory(base);
        notify = std::make_unique<platform::LinuxNotify>(runtime);
    }

    void TearDown() override
    {
        notify.reset();
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    DarwinNotificationObserver countingObserver(std::string_view name, std::atomic<int>& calls)
    {
        return DarwinNotificationObserver(*notify, std::string(name), queue, [&calls] { ++calls; });
    }

    std::vector<fs::path> sockets() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(notify->directory())) {
            if (entry.is_socket())
                found.push_back(entry.path());
        }
        return found;
    }

    fs::path base;
    fs::path runtime;
    std::unique_ptr<platform::LinuxNotify> notify;
    platform::ThreadScheduler scheduler;
    std::shared_ptr<platform::Queue> queue = scheduler.makeSerialQueue("com.caldremon.tervalin.test.notifications");
};

TEST_F(LinuxDarwinNotificationTest, AProcessHearsItsOwnPosts)
{
    std::atomic<int> calls{0};
    auto observer = countingObserver(Names::configDidChangeName, calls);
    ASSERT_TRUE(observer.isRegistered());

    Names::postConfigDidChange(*notify);
    EXPECT_TRUE(waitUntil([&] { return calls.load() == 1; }));
}

TEST_F(LinuxDarwinNotificationTest, AnyOtherProcessOfTheSameUserMayPost)
{
    std::atomic<int> calls{0};
    auto observer = countingObserver(Names::activityMonitorRequestedName, calls);

    const std::string name(Names::activityMonitorRequestedName);
    EXPECT_EQ(runToEnd({NOTIFICATION_POSTER_PATH, "post", runtime.string(), name}), 0);
    EXPECT_TRUE(waitUntil([&] { return calls.load() == 1; }));
}

TEST_F(LinuxDarwinNotificationTest, TheRuntimeDirectoryAndItsNotificationFolderArePrivateToTheUser)
{
    std::atomic<int> calls{0};
    auto observer = countingObserver(Names::configDidChangeName, calls);
    ASSERT_EQ(sockets().size(), 1u);

    for (const fs::path& directory : {runtime, notify->directory()}) {
        SCOPED_TRACE(directory.string());
        struct stat status {};
        ASSERT_EQ(::lstat(directory.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(status.st_uid, ::geteuid());
    }
    EXPECT_EQ(sockets().front().parent_path(), notify->directory());
}

TEST_F(LinuxDarwinNotificationTest, AProcessOfAnotherUserCannotPostEvenStraightToTheSocket)
{
    TERVALIN_REQUIRE(::geteuid() == 0, "needs root to run a process as another user");
    const passwd* nobody = ::getpwnam("nobody");
    TERVALIN_REQUIRE(nobody != nullptr && fs::exists("/usr/bin/setpriv"), "needs the user nobody and setpriv");
    const std::vector<std::string> asNobody{"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                            "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                            NOTIFICATION_POSTER_PATH};

    std::atomic<int> calls{0};
    std::atomic<int> sentinel{0};
    auto observer = countingObserver(Names::inputMonitoringPermissionRequestedName, calls);
    const std::string name(Names::inputMonitoringPermissionRequestedName);
    const fs::path socket = sockets().at(0);

    // Even with the socket itself left writable by everyone, as a lax umask
    // would leave it, the private directory keeps the other user out.
    fs::permissions(socket, fs::perms::all);
    auto send = asNobody;
    send.insert(send.end(), {"send", socket.string(), name});
    EXPECT_EQ(runToEnd(send), 13);
    // The facility itself will not open another user's directory.
    auto post = asNobody;
    post.insert(post.end(), {"post", runtime.string(), name});
    EXPECT_EQ(runToEnd(post), 2);

    // A post of our own, delivered after anything the intruder could have
    // sent, shows that nothing arrived.
    auto check = countingObserver(Names::windowAgentAccessibilityPermissionRequestedName, sentinel);
    Names::postWindowAgentAccessibilityPermissionRequested(*notify);
    ASSERT_TRUE(waitUntil([&] { return sentinel.load() == 1; }));
    EXPECT_EQ(calls.load(), 0);

    // Opened up, the same directories let the same send through: their
    // mode was the whole guard.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
        | fs::perms::others_exec;
    fs::permissions(runtime, open);
    fs::permissions(notify->directory(), open);
    EXPECT_EQ(runToEnd(send), 0);
    EXPECT_TRUE(waitUntil([&] { return calls.load() == 1; }));
}

TEST_F(LinuxDarwinNotificationTest, AFailedRegistrationIsReportedAndNeverCallsItsHandler)
{
    // A socket path that cannot fit in a Unix socket address.
    const fs::path deep = base / std::string(100, 'd');
    fs::create_directory(deep);
    fs::permissions(deep, fs::perms::owner_all);
    platform::LinuxNotify cramped(deep);

    std::atomic<int> calls{0};
    DarwinNotificationObserver observer(cramped, std::string(Names::configDidChangeName), queue, [&] { ++calls; });
    EXPECT_FALSE(observer.isRegistered());
    ASSERT_TRUE(observer.registrationError());
    EXPECT_NE(observer.registrationError()->find("socket path"), std::string::npos);

    Names::postConfigDidChange(cramped);
    Names::postConfigDidChange(*notify);
    // Heard by an observer on the same queue once those posts are through.
    std::atomic<int> sentinel{0};
    auto check = countingObserver(Names::activityMonitorRequestedName, sentinel);
    Names::postActivityMonitorRequested(*notify);
    ASSERT_TRUE(waitUntil([&] { return sentinel.load() == 1; }));
    EXPECT_EQ(calls.load(), 0);
}

} // namespace
} // namespace vantrel::core
