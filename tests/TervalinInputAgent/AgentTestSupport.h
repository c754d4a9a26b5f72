// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/InputAgentBackends.h"

#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HID/sim/SimHIDSystem.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "VantrelCore/Input/EventSourceStatus.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Support/TestMain/WaitRegistry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::input_agent::testing {

constexpr platform::Duration waitLimit = std::chrono::seconds(10);

// Waits, at most `limit`, for a condition that another thread makes true.
// Known by its caller's `site` while it waits, and given up once the test is
// out of time (tests/Support/TestMain/WaitRegistry.h).
inline bool eventually(const std::function<bool()>& condition, platform::Duration limit = waitLimit,
                       tervalin::testing::WaitSite site = {})
{
    tervalin::testing::WaitInProgress wait("eventually", std::chrono::duration_cast<std::chrono::milliseconds>(limit),
                                           site);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (wait.givenUp() || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The real file manager, whose atomic writes can be made to fail on demand:
// a full disk or a read-only folder, whatever the test's privileges.
class FailableFileManager final : public platform::LinuxFileManager {
public:
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override
    {
        if (failWrites)
            throw platform::FileError::fromErrno(EROFS, "create temporary", path);
        platform::LinuxFileManager::writeFileAtomically(path, bytes, mode);
    }

    std::atomic<bool> failWrites{false};
};

// The simulated session's notifications, with a record of every post this
// process made: posts may coalesce on delivery, the record never does.
class RecordingNotify final : public platform::Notify {
public:
    explicit RecordingNotify(std::shared_ptr<platform::SimNotifyBus> bus) : inner_(std::move(bus)) {}

    void post(std::string_view name) override
    {
        {
            std::lock_guard lock(mutex_);
            posts_.emplace_back(name);
        }
        inner_.post(name);
    }
    [[nodiscard]] platform::Subscription registerHandler(
        std::string name, std::shared_ptr<platform::Queue> queue, std::function<void()> handler) override
    {
        return inner_.registerHandler(std::move(name), std::move(queue), std::move(handler));
    }

    int postCount(std::string_view name) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(posts_.begin(), posts_.end(), name));
    }
    std::vector<std::string> posts() const
    {
        std::lock_guard lock(mutex_);
        return posts_;
    }

private:
    platform::SimNotify inner_;
    mutable std::mutex mutex_;
    std::vector<std::string> posts_;
};

// A directory only this user may enter, as the user's runtime directory is.
inline std::filesystem::path privateDirectory(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// The agent's world for one test: a temporary home for the real files,
// virtual time for every queue and timer, and the simulated session's
// notifications, grants, desktop, Accessibility, pointer devices and input.
// The tap thread is real.
struct AgentWorld {
    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
    std::shared_ptr<FailableFileManager> fileManager = std::make_shared<FailableFileManager>();
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    RecordingNotify notify{bus};
    std::shared_ptr<platform::SimProcessTrust> trust = std::make_shared<platform::SimProcessTrust>(true, true);
    platform::SimInputSystem input{trust};
    platform::SimWorkspace workspace;
    platform::SimAccessibility accessibility{trust, workspace};
    platform::SimWindowServerList windowServer;
    platform::SimHIDSystem hid;
    platform::SimWakeNotices wakeNotices;
    platform::SimDisplayReconfiguration displays;
    // No program folder: the window agent is never dialled, as when it is
    // not running. A test that plays the window agent puts it on the lines.
    vantrel::ipc::AgentIPCEnvironment ipcEnvironment{privateDirectory(home.root() / "run"), std::nullopt};
    WindowAgentLineFactory windowAgentLines = windowAgentClients(ipcEnvironment);

    InputAgentBackends backends()
    {
        return {scheduler,    fileManager, notify,      input,    workspace,      *trust,          accessibility,
                windowServer, hid,         wakeNotices, displays, ipcEnvironment, windowAgentLines};
    }

    std::filesystem::path configURL() const { return vantrel::core::AppGroupConfig::configURL(*fileManager); }
    std::filesystem::path pauseURL() const
    {
        return vantrel::core::AppGroupConfig::sharedStateURL(*fileManager, vantrel::core::RuntimePauseStore::fileName);
    }
    std::optional<std::string> pauseFile() const
    {
        if (!fileManager->fileExists(pauseURL()))
            return std::nullopt;
        return fileManager->readFile(pauseURL());
    }
    void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        fileManager->createDirectory(path.parent_path(), true);
        fileManager->writeFileAtomically(path, bytes);
    }
};

// Every status an event source reported, from whatever thread.
class StatusLog {
public:
    void add(const vantrel::core::EventSourceStatus& status)
    {
        std::lock_guard lock(mutex_);
        statuses_.push_back(status);
        changed_.notify_all();
    }
    std::vector<vantrel::core::EventSourceStatus> all() const
    {
        std::lock_guard lock(mutex_);
        return statuses_;
    }
    // Waits until `count` statuses have been reported.
    bool waitForCount(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, waitLimit, [&] { return statuses_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<vantrel::core::EventSourceStatus> statuses_;
};

} // namespace tervalin::input_agent::testing
