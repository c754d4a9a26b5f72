// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptedWindowAgent.h"

#include "tests/Tervalin/App/Support/AppWorld.h"

#include "Tervalin/Taskbar/TaskbarModel.h"

#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app::testing {

// The taskbar's world for one test: the application's world (temporary
// home, virtual time), its settings model, a window agent (scripted unless
// the test brings another), and simulated applications, clipboard, file
// manager and pointer. Records the sounds, file-manager restarts and
// chooser requests the taskbar makes.
struct TaskbarWorld {
    // Makes the window agent the model talks to, in the application's world;
    // with none, the scripted one answers.
    using AgentMaker = std::function<std::shared_ptr<vantrel::ipc::AgentCommanding>(AppWorld&)>;
    // `installed`: the applications the taskbar reads; none: the simulated
    // `applications` below.
    explicit TaskbarWorld(const AgentMaker& makeAgent = {}, platform::ApplicationLookup* installed = nullptr);
    ~TaskbarWorld();

    AppWorld app;
    std::shared_ptr<ScriptedWindowAgent> agent;
    // The settings model's line to the window agent, which the taskbar uses.
    CountingConnection* connection = nullptr;
    platform::SimApplicationLookup applications;
    platform::SimPasteboard pasteboard;
    platform::SimFileReveal fileReveal;
    std::optional<vantrel::core::Point> pointer = vantrel::core::Point{};
    // true: the success sound, false: the failure sound.
    std::vector<bool> sounds;
    std::vector<vantrel::core::ReminimizeWindowsRequest> fileManagerRestarts;
    std::vector<std::pair<std::string, std::string>> chooserRequests;
    std::optional<std::filesystem::path> chosenApplication;
    std::unique_ptr<VantrelSettingsModel> model;
    std::unique_ptr<TaskbarModel> taskbar;

    TaskbarWindowList& list() { return taskbar->windowList(); }
    TaskbarWindowActions& actions() { return taskbar->actions(); }
    TaskbarPreviews& previews() { return taskbar->previews(); }

    // Changes the configuration through the model, as a settings panel does.
    void configure(const std::function<void(vantrel::core::VantrelConfig&)>& change);
    // The scripted agent reports these windows from now on.
    void agentReports(const std::vector<vantrel::core::VantrelWindowRecord>& windows);
    // Asks for the list and lets the scripted agent answer it.
    void refresh();
    void run() { app.scheduler.runUntilIdle(); }
    void advance(double seconds) { app.scheduler.advance(platform::seconds(seconds)); }
    // The configuration as saved in config.json, once the save has run.
    vantrel::core::VantrelConfig savedConfig();
};

// A window of the list as the window agent reports it.
vantrel::core::VantrelWindowRecord windowRecord(std::uint32_t windowID, std::int32_t processID,
                                                std::optional<std::string> bundleID, std::string appName,
                                                std::string title = "", bool isMinimized = false,
                                                bool isFrontmost = false);

// The items as "pinned:<id>" and "group:<id>[window ids]".
std::vector<std::string> describe(const std::vector<TaskbarItem>& items);

} // namespace tervalin::app::testing
