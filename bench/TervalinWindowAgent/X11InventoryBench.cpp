// The window inventory on a real X server (Xvfb with openbox), as the
// taskbar's window list and the switcher ask for it: 50 client windows of
// five processes of our Qt window client, every fifth one minimised, Windows
// mode on, every application walked for its minimised windows, most recently
// used order. Beside it, the two reads an inventory starts with: the window
// list and the running applications.
//
//   build/default/bench/TervalinWindowAgentX11InventoryBench

#include "X11Session.h"

#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace tervalin::window_agent;
using tervalin::testing::eventually;

struct RealDesktop {
    static constexpr int processes = 5;
    static constexpr int windowsEach = 10;

    tervalin::testing::X11Session session;
    platform::ThreadScheduler scheduler;
    std::shared_ptr<platform::LinuxFileManager> files = std::make_shared<platform::LinuxFileManager>();
    platform::SimNotify notify{std::make_shared<platform::SimNotifyBus>()};
    std::shared_ptr<platform::X11ProcessTrust> trust = std::make_shared<platform::X11ProcessTrust>(session.display());
    platform::SimPermissionServices permissions;
    platform::X11Desktop desktop{session.display(), trust, std::make_shared<platform::LinuxProcessRunner>()};
    platform::X11InputSystem input{session.display(), trust};
    platform::SimGlobalEventMonitors eventMonitors{scheduler};
    std::shared_ptr<WindowAgentController> controller;

    RealDesktop()
    {
        for (int index = 0; index < processes; ++index) {
            const auto name = "App" + std::to_string(index);
            session.startWindowClient({"--class", name, "--window-title", name, "--windows",
                                       std::to_string(windowsEach), "--size", "320x200"},
                                      name);
        }
        if (!eventually([&] { return session.state().clientList().size() == processes * windowsEach; },
                        std::chrono::seconds(60)))
            throw std::runtime_error("the clients did not open their windows:\n" + session.logs());
        minimizeEveryFifth(session.state().clientList());
        controller = WindowAgentController::create(backends());
        auto config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = true;
        controller->applyConfig(config);
    }

    void minimizeEveryFifth(const std::vector<xcb_window_t>& clients)
    {
        auto& connection = *session.connection();
        for (std::size_t index = 4; index < clients.size(); index += 5) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = clients[index];
            message.type = connection.atoms().get("WM_CHANGE_STATE");
            message.data.data32[0] = 3;
            xcb_send_event(connection.get(), 0, connection.root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
        connection.flush();
        eventually([&] {
            int hidden = 0;
            for (const auto window : clients) {
                for (const auto& state : session.state().wmState(window))
                    hidden += state == "_NET_WM_STATE_HIDDEN";
            }
            return hidden == processes * windowsEach / 5;
        });
    }

    WindowAgentBackends backends()
    {
        return WindowAgentBackends{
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
        };
    }
};

RealDesktop& desktop()
{
    static RealDesktop world;
    return world;
}

void BM_X11InventoryBuild50Windows(benchmark::State& state)
{
    auto& world = desktop();
    std::size_t listed = 0;
    std::size_t minimized = 0;
    for (auto _ : state) {
        const auto records = world.controller->currentInventory(true);
        listed = records.size();
        minimized = static_cast<std::size_t>(
            std::count_if(records.begin(), records.end(), [](const auto& record) { return record.isMinimized; }));
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["windows"] = static_cast<double>(listed);
    state.counters["minimized"] = static_cast<double>(minimized);
}
BENCHMARK(BM_X11InventoryBuild50Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_X11WindowList50Windows(benchmark::State& state)
{
    auto& world = desktop();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.desktop.windowServer().copyWindowInfo(0));
}
BENCHMARK(BM_X11WindowList50Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_X11RunningApplications(benchmark::State& state)
{
    auto& world = desktop();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.desktop.workspace().runningApplications());
}
BENCHMARK(BM_X11RunningApplications)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
