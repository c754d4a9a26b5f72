// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "Platform/Notify/linux/NotifySocketName.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tervalin::input_agent {
namespace {

namespace fs = std::filesystem;
using namespace vantrel::core;
using testing::eventually;

// The built agent, run as the system runs it: no arguments, the user's
// environment (here a temporary home), its output going to a log file.
class AgentProcess {
public:
    explicit AgentProcess(const fs::path& log)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::string path = INPUT_AGENT_PATH;
        std::vector<char*> argv{path.data(), nullptr};
        const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            pid_ = -1;
    }
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;
    ~AgentProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }

    // Asks it to stop and returns its wait status, or nothing when it did
    // not end within the limit.
    std::optional<int> stop()
    {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const bool ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended)
            return std::nullopt;
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

// Every post of one notification, counted one by one: a socket of the
// test's own among the registrations the posts go to, read without a
// receiving thread, so that none is folded into another. Each post is in
// it once the poster's send returned: once the poster has ended, the count
// is final.
class NoticeCount {
public:
    NoticeCount(const fs::path& notifyDirectory, std::string name)
        : name_(std::move(name)), socket_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          path_(notifyDirectory / platform::notify_socket::fileName(name_, ::getpid(), std::uint64_t{1} << 40))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        bound_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    NoticeCount(const NoticeCount&) = delete;
    NoticeCount& operator=(const NoticeCount&) = delete;
    ~NoticeCount()
    {
        ::close(socket_);
        ::unlink(path_.c_str());
    }

    bool isListening() const { return bound_; }

    int operator()()
    {
        std::string buffer(name_.size() + 1, '\0');
        for (;;) {
            const ssize_t length = ::recv(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
            if (length < 0)
                return count_;
            if (static_cast<std::size_t>(length) == name_.size() && buffer.compare(0, name_.size(), name_) == 0)
                ++count_;
        }
    }

private:
    const std::string name_;
    const int socket_;
    const fs::path path_;
    bool bound_ = false;
    int count_ = 0;
};

class InputAgentProcessTest : public ::testing::Test {
protected:
    platform::testing::TemporaryHome home;
    platform::LinuxFileManager files;
    fs::path log;
    std::unique_ptr<platform::LinuxNotify> notify;
    std::unique_ptr<NoticeCount> pauseNotices;

    void SetUp() override
    {
        const auto runtime = home.root() / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        home.setVariable("XDG_RUNTIME_DIR", runtime.string());
        home.setVariable("TERVALIN_DESKTOP", "sim");
        log = home.root() / "agent.log";
        notify = std::make_unique<platform::LinuxNotify>(platform::userRuntimeDirectory());
        pauseNotices = std::make_unique<NoticeCount>(notify->directory(),
                                                     std::string(RuntimePauseStore::notificationName));
        ASSERT_TRUE(pauseNotices->isListening());
    }

    fs::path configURL() const { return AppGroupConfig::configURL(files); }
    fs::path pauseURL() const { return AppGroupConfig::sharedStateURL(files, RuntimePauseStore::fileName); }
    std::string read(const fs::path& path) const { return files.fileExists(path) ? files.readFile(path) : ""; }

    int logLines(std::string_view text) const
    {
        const std::string content = read(log);
        int count = 0;
        for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
            ++count;
        return count;
    }

    // Every file of the user's home (the shared folder, settings, caches)
    // with its content and modification time.
    std::vector<std::pair<std::string, fs::file_time_type>> userFiles() const
    {
        std::vector<std::pair<std::string, fs::file_time_type>> entries;
        for (const auto& entry : fs::recursive_directory_iterator(home.home())) {
            if (entry.is_regular_file())
                entries.emplace_back(entry.path().string() + "=" + read(entry.path()),
                                     fs::last_write_time(entry.path()));
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(InputAgentProcessTest, ReleasesOnStartReloadsOnNoticeAndWritesNothingWhenStopped)
{
    AgentProcess agent(log);
    ASSERT_TRUE(agent.started());

    // A fresh agent starts engaged and releases once it has read the state.
    ASSERT_TRUE(eventually([&] { return read(pauseURL()) == "false" && (*pauseNotices)() == 1; })) << read(log);
    ASSERT_TRUE(eventually([&] { return logLines("Reloaded config snapshot") == 1; })) << read(log);

    FileConfigStore(configURL(), std::make_shared<platform::LinuxFileManager>())
        .save(VantrelConfig::recommendedWindowsMode());
    VantrelDarwinNotification::postConfigDidChange(*notify);
    ASSERT_TRUE(eventually([&] { return logLines("Reloaded config snapshot") == 2; })) << read(log);
    ASSERT_TRUE(eventually([&] { return logLines("Event source status: running") == 1; })) << read(log);

    const auto before = userFiles();
    ASSERT_FALSE(before.empty());
    const auto status = agent.stop();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    // Judged on what the ended process left, which nothing changes any more.
    EXPECT_EQ(userFiles(), before);
    EXPECT_EQ((*pauseNotices)(), 1);
    EXPECT_EQ(logLines(" error "), 0) << read(log);
    EXPECT_EQ(logLines(" fault "), 0) << read(log);
}

TEST_F(InputAgentProcessTest, StoredPauseSurvivesARestartUntouched)
{
    files.createDirectory(pauseURL().parent_path(), true);
    files.writeFileAtomically(pauseURL(), "true");
    const auto written = fs::last_write_time(pauseURL());

    AgentProcess agent(log);
    ASSERT_TRUE(agent.started());
    ASSERT_TRUE(eventually([&] { return logLines("Reloaded config snapshot") == 1; })) << read(log);
    const auto status = agent.stop();
    ASSERT_TRUE(status.has_value());

    // Judged on what the ended process left.
    EXPECT_EQ(read(pauseURL()), "true");
    EXPECT_EQ(fs::last_write_time(pauseURL()), written);
    EXPECT_EQ((*pauseNotices)(), 0);
}

} // namespace
} // namespace tervalin::input_agent
