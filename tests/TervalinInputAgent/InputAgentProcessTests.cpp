// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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

class InputAgentProcessTest : public ::testing::Test {
protected:
    platform::testing::TemporaryHome home;
    platform::LinuxFileManager files;
    fs::path log;
    std::shared_ptr<platform::Queue> queue = std::make_shared<platform::SerialQueueThread>("process-test");
    std::unique_ptr<platform::LinuxNotify> notify;
    std::atomic<int> pauseNotices{0};
    platform::Subscription pauseObserver;

    void SetUp() override
    {
        const auto runtime = home.root() / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        home.setVariable("XDG_RUNTIME_DIR", runtime.string());
        home.setVariable("TERVALIN_DESKTOP", "sim");
        log = home.root() / "agent.log";
        notify = std::make_unique<platform::LinuxNotify>(platform::userRuntimeDirectory());
        pauseObserver = notify->registerHandler(std::string(RuntimePauseStore::notificationName), queue,
                                                [this] { ++pauseNotices; });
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
    ASSERT_TRUE(eventually([&] { return read(pauseURL()) == "false" && pauseNotices == 1; })) << read(log);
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
    EXPECT_EQ(userFiles(), before);
    EXPECT_EQ(pauseNotices, 1);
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

    EXPECT_EQ(read(pauseURL()), "true");
    EXPECT_EQ(fs::last_write_time(pauseURL()), written);
    EXPECT_EQ(pauseNotices, 0);
}

} // namespace
} // namespace tervalin::input_agent
