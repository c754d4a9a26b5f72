// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Support/SimAgentDesktop.h"
// Every test of the agent prints frames alike.
#include "tests/VantrelCore/Geometry/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::window_agent::testing {

// A directory only this user may enter, as the user's runtime directory is.
inline std::filesystem::path privateDirectory(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// The home and the clock, made before the desktop that runs on them.
struct WindowAgentWorldClock {
    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
};

// The window agent's world for one test: a temporary home for the real
// files, virtual time for every queue (and for the time a slow application
// holds an Accessibility query), the simulated session's notifications and
// grants, and one scripted desktop.
struct WindowAgentWorld : WindowAgentWorldClock, SimAgentDesktop {
    std::shared_ptr<platform::LinuxFileManager> fileManager = std::make_shared<platform::LinuxFileManager>();
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    platform::SimNotify notify{bus};
    // No program folder: nobody is admitted, as outside an installation.
    vantrel::ipc::AgentIPCEnvironment ipcEnvironment{privateDirectory(home.root() / "run"), std::nullopt};

    WindowAgentWorld() : SimAgentDesktop(scheduler) { desktop.setWaitHandler(elapsing(scheduler)); }

    WindowAgentBackends backends()
    {
        return SimAgentDesktop::backends(fileManager, notify, elapsing(scheduler), ipcEnvironment);
    }

    std::filesystem::path configURL() const { return vantrel::core::AppGroupConfig::configURL(*fileManager); }
    std::filesystem::path pauseURL() const
    {
        return vantrel::core::AppGroupConfig::sharedStateURL(*fileManager, vantrel::core::RuntimePauseStore::fileName);
    }
    void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        fileManager->createDirectory(path.parent_path(), true);
        fileManager->writeFileAtomically(path, bytes);
    }
    void saveConfig(const vantrel::core::VantrelConfig& config)
    {
        vantrel::core::FileConfigStore(configURL(), fileManager).save(config);
    }
    vantrel::core::RuntimePauseStore pauseStore() const { return {pauseURL(), fileManager}; }
};

// The configuration the window agent acts on in most tests: Windows mode on,
// every feature at its default.
inline vantrel::core::VantrelConfig windowsModeOn()
{
    auto config = vantrel::core::VantrelConfig::defaults();
    config.windowsMode = true;
    return config;
}

} // namespace tervalin::window_agent::testing

namespace tervalin::window_agent::testing {

// A controller on the world's desktop with Windows mode on, and a way to run
// feature code as an action, the way the command service does.
struct ControllerWorld {
    WindowAgentWorld world;
    std::shared_ptr<WindowAgentController> controller = WindowAgentController::create(world.backends());

    ControllerWorld() { apply(windowsModeOn()); }

    void apply(const vantrel::core::VantrelConfig& config)
    {
        controller->applyConfig(config);
        world.scheduler.runUntilIdle();
    }

    // Runs `work` as an action and returns what it returned.
    template <typename Work>
    auto inAction(Work work) -> decltype(work())
    {
        std::optional<decltype(work())> result;
        controller->submitAction("Test", [&] { result = work(); });
        world.scheduler.runUntilIdle();
        return std::move(*result);
    }

    // The window as the inventory lists it now (minimised windows
    // included), as the taskbar last saw it.
    vantrel::core::VantrelWindowRecord listed(std::uint32_t number)
    {
        for (auto& entry : inAction([this] { return controller->currentInventory(true); })) {
            if (entry.windowID == number)
                return entry;
        }
        ADD_FAILURE() << "window " << number << " is not listed";
        return {};
    }
};

} // namespace tervalin::window_agent::testing
