// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SimAgents.h"

#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Desktop/sim/SimSettingsPanes.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Sound/sim/SimSoundPlayer.h"
#include "VantrelPermissions/PermissionProviding.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// The real file manager, whose writes, reads and removals of chosen paths
// fail on demand, whatever the test's privileges.
class FaultyFiles final : public platform::LinuxFileManager {
public:
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    std::string readFile(const std::filesystem::path& path) const override;
    void removeItem(const std::filesystem::path& path) override;
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) override;

    std::atomic<bool> failWrites{false};
    std::set<std::filesystem::path> unreadable;
    std::set<std::filesystem::path> unremovable;
    std::atomic<bool> failCopies{false};
    int writes = 0;
};

// The notifications of the simulated session, with a record of every post
// of this process.
class RecordingNotify final : public platform::Notify {
public:
    explicit RecordingNotify(std::shared_ptr<platform::SimNotifyBus> bus) : inner_(std::move(bus)) {}
    void post(std::string_view name) override;
    [[nodiscard]] platform::Subscription registerHandler(std::string name, std::shared_ptr<platform::Queue> queue,
                                                         std::function<void()> handler) override
    {
        return inner_.registerHandler(std::move(name), std::move(queue), std::move(handler));
    }
    int postCount(std::string_view name) const;

private:
    platform::SimNotify inner_;
    mutable std::mutex mutex_;
    std::vector<std::string> posts_;
};

// The application's own permissions as a test sets them: Accessibility and
// Input Monitoring missing and Screen Recording granted unless changed, with
// a record of the requests and of the settings panes opened.
class FixedPermissions final : public vantrel::permissions::PermissionProviding {
public:
    vantrel::permissions::PermissionSnapshot currentSnapshot() override
    {
        ++looks;
        return snapshot;
    }
    void request(vantrel::permissions::VantrelPermission permission) override { requested.push_back(permission); }
    void openSettings(vantrel::permissions::VantrelPermission permission) override { opened.push_back(permission); }

    vantrel::permissions::PermissionSnapshot snapshot{vantrel::permissions::PermissionGrantStatus::missing,
                                                      vantrel::permissions::PermissionGrantStatus::missing,
                                                      vantrel::permissions::PermissionGrantStatus::granted};
    std::vector<vantrel::permissions::VantrelPermission> requested;
    std::vector<vantrel::permissions::VantrelPermission> opened;
    // How often the snapshot was asked for.
    int looks = 0;
};

// The application's world for one test: a temporary home for the real
// files, a program folder with the agents' programs and its data folder,
// virtual time for every queue and timer, and the simulated session's
// notifications, launcher and agents.
struct AppWorld {
    AppWorld();

    platform::testing::TemporaryHome home;
    // Every log record of the test, kept off standard error.
    platform::ScopedLogCapture logs;
    platform::VirtualScheduler scheduler;
    std::shared_ptr<FaultyFiles> files = std::make_shared<FaultyFiles>();
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    RecordingNotify notify{bus};
    platform::NotificationCenter center;
    std::unique_ptr<platform::Defaults> defaults;
    SimAgents agents{scheduler.mainQueue()};
    std::shared_ptr<FixedPermissions> permissions = std::make_shared<FixedPermissions>();
    platform::SimSettingsPanes settingsPanes;
    platform::SimSoundPlayer sounds;
    // <prefix>/libexec/tervalin inside the temporary root.
    std::filesystem::path programFolder;
    // Whether the application runs from it, or from no program folder.
    bool runsFromProgramFolder = true;
    std::filesystem::path configURL;
    // Given to the model when set.
    std::shared_ptr<platform::KeyboardFreeze> keyboardFreeze;
    // The scheduler the model is given, when not `scheduler` itself: one over
    // its clock that goes before the model does, as the application's does.
    platform::Scheduler* modelScheduler = nullptr;

    AppBackends backends();
    std::unique_ptr<VantrelSettingsModel> makeModel(FeatureHooks hooks = {});

    // config.json's folder, and the folder of the state the programs share
    // (runtime-pause.json, pointer-originals.json).
    std::filesystem::path folder() const { return configURL.parent_path(); }
    std::filesystem::path stateFolder() const;
    std::filesystem::path lastGoodURL() const { return configURL.string() + ".last-good"; }
    void write(const std::filesystem::path& path, const std::string& bytes) const;
    std::string read(const std::filesystem::path& path) const;
    // The copies a damaged load made beside config.json.
    std::vector<std::filesystem::path> corruptCopies() const;
    // <prefix>/share/tervalin beside the program folder.
    std::filesystem::path dataFolder() const;
    void installAgentExecutable(std::string_view programName, std::string_view content);
    // Puts a new file in the program's place as a package upgrade does:
    // written beside it, then renamed over its name.
    void replaceProgram(std::string_view programName, std::string_view content);
    // The messages logged so far that contain `text`.
    std::vector<std::string> logLines(std::string_view text) const;
};

} // namespace tervalin::app::testing
