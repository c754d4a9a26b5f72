// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Support/SimAgentDesktop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::window_agent::bench {

// The window agent's backends over the simulated desktop, its grants given:
// the benchmarks choose only the main thread's scheduler, the notices, how
// the agent waits and where its services live.
struct SimAgentDesktop : testing::SimAgentDesktop {
    SimAgentDesktop(platform::Scheduler& scheduler, platform::Notify& notify,
                    std::function<void(platform::Duration)> pause, vantrel::ipc::AgentIPCEnvironment ipcEnvironment = {})
        : testing::SimAgentDesktop(scheduler),
          backends(testing::SimAgentDesktop::backends(files, notify, std::move(pause), std::move(ipcEnvironment)))
    {
    }

    // `applications` applications taking turns at `windows` 640 × 480
    // windows, each 10 pt below and right of the one before, every fifth
    // minimised; the first application is active.
    void populate(int applications, int windows, std::optional<std::string> icon = std::nullopt)
    {
        std::vector<pid_t> pids;
        for (int index = 0; index < applications; ++index) {
            pids.push_back(desktop.launch({.bundleIdentifier = "org.example.app" + std::to_string(index),
                                           .localizedName = "App " + std::to_string(index),
                                           .icon = icon}));
        }
        for (int index = 0; index < windows; ++index) {
            const double offset = 10.0 * index;
            desktop.openWindow(pids[index % applications], {.title = "Document " + std::to_string(index),
                                                            .frame = {{offset, offset}, {640, 480}},
                                                            .minimized = index % 5 == 4});
        }
        desktop.activate(pids.front());
    }

    std::shared_ptr<platform::LinuxFileManager> files = std::make_shared<platform::LinuxFileManager>();
    WindowAgentBackends backends;
};

} // namespace tervalin::window_agent::bench
