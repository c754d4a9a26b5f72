// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace tervalin::window_agent::bench {

// Starts `processes` of our window client with `windowsEach` windows each
// (classes "App0", "App1", …) and minimises every fifth window of the
// client list, as a user would; returns once the window manager shows all
// of that. Throws when the clients do not open their windows.
inline void openBenchWindows(tervalin::testing::X11Session& x11, int processes, int windowsEach)
{
    using tervalin::testing::eventually;
    for (int index = 0; index < processes; ++index) {
        const auto name = "App" + std::to_string(index);
        x11.startWindowClient({"--class", name, "--window-title", name, "--windows", std::to_string(windowsEach),
                               "--size", "320x200"},
                              name);
    }
    const auto total = static_cast<std::size_t>(processes * windowsEach);
    if (!eventually([&] { return x11.state().clientList().size() == total; }, std::chrono::seconds(60)))
        throw std::runtime_error("the clients did not open their windows:\n" + x11.logs());
    auto& connection = *x11.connection();
    const auto clients = x11.state().clientList();
    for (std::size_t index = 4; index < clients.size(); index += 5) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = clients[index];
        message.type = connection.atoms().get("WM_CHANGE_STATE");
        message.data.data32[0] = 3; // IconicState
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    connection.flush();
    eventually([&] {
        std::size_t hidden = 0;
        for (const auto window : clients) {
            for (const auto& state : x11.state().wmState(window))
                hidden += state == "_NET_WM_STATE_HIDDEN";
        }
        return hidden == total / 5;
    });
}

// The window agent's backends on a real X display, with the grants, the
// notices and the press monitors simulated (nothing in the benchmarks
// presses); the agent waits with real sleeps.
struct X11AgentDesktop {
    X11AgentDesktop(tervalin::testing::X11Session& x11, platform::Scheduler& scheduler)
        : trust(std::make_shared<platform::X11ProcessTrust>(x11.display())),
          desktop(x11.display(), trust),
          input(x11.display(), trust), eventMonitors(scheduler),
          backends{
              .scheduler = scheduler,
              .fileManager = files,
              .notify = notify,
              .trust = *trust,
              .permissions = permissions,
              .accessibility = desktop.accessibility(),
              .windowServer = desktop.windowServer(),
              .workspace = desktop.workspace(),
              .applications = desktop.applications(),
              .launcher = desktop.launcher(),
              .displays = desktop.displays(),
              .input = input,
              .pointer = input,
              .capture = desktop.capture(),
              .eventMonitors = eventMonitors,
              .pause = [](platform::Duration duration) { std::this_thread::sleep_for(duration); },
              .ipcEnvironment = {},
          }
    {
    }

    std::shared_ptr<platform::LinuxFileManager> files = std::make_shared<platform::LinuxFileManager>();
    platform::SimNotify notify{std::make_shared<platform::SimNotifyBus>()};
    std::shared_ptr<platform::X11ProcessTrust> trust;
    platform::SimPermissionServices permissions;
    platform::X11Desktop desktop;
    platform::X11InputSystem input;
    platform::SimGlobalEventMonitors eventMonitors;
    WindowAgentBackends backends;
};

} // namespace tervalin::window_agent::bench
