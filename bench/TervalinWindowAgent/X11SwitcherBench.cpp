// The switcher's appearance on a real X server (Xvfb with openbox), as the
// user waits for it: from the show that the Alt-Tab chord sends to the
// panel mapped on the X display and laid out, with 50 client windows of five
// processes of our Qt window client (every fifth minimised). Everything runs
// as in the agent: the main thread is Qt's event loop on the X display, the
// window list is collected on the Accessibility queue's own thread from the
// window manager, and the thumbnails are captured on the capture facility's
// threads after the panel is up (their arrival is not timed; shows come
// 300 ms apart, so the last one's are in).
//
//   build/default/bench/TervalinWindowAgentX11SwitcherBench

#include "X11Session.h"

#include "TervalinWindowAgent/Views/SwitcherPanelView.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>
#include <QLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace tervalin::window_agent;
using tervalin::testing::eventually;

constexpr int processes = 5;
constexpr int windowsEach = 10;

// The X session with its clients; made before Qt, which connects to it.
tervalin::testing::X11Session& session()
{
    static tervalin::testing::X11Session session;
    return session;
}

void startClients(tervalin::testing::X11Session& x11)
{
    for (int index = 0; index < processes; ++index) {
        const auto name = "App" + std::to_string(index);
        x11.startWindowClient({"--class", name, "--window-title", name, "--windows", std::to_string(windowsEach),
                               "--size", "320x200"},
                              name);
    }
    if (!eventually([&] { return x11.state().clientList().size() == processes * windowsEach; },
                    std::chrono::seconds(60)))
        throw std::runtime_error("the clients did not open their windows:\n" + x11.logs());
    auto& connection = *x11.connection();
    const auto clients = x11.state().clientList();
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
}

struct RealDesktop {
    tervalin::testing::X11Session& x11 = session();
    platform::QtScheduler scheduler;
    std::shared_ptr<platform::LinuxFileManager> files = std::make_shared<platform::LinuxFileManager>();
    platform::SimNotify notify{std::make_shared<platform::SimNotifyBus>()};
    std::shared_ptr<platform::X11ProcessTrust> trust = std::make_shared<platform::X11ProcessTrust>(x11.display());
    platform::SimPermissionServices permissions;
    platform::X11Desktop desktop{x11.display(), trust, std::make_shared<platform::LinuxProcessRunner>()};
    platform::X11InputSystem input{x11.display(), trust};
    platform::SimGlobalEventMonitors eventMonitors{scheduler};
    WindowAgentBackends backends{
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
    std::shared_ptr<WindowAgentController> controller;

    RealDesktop()
    {
        controller = WindowAgentController::create(backends);
        auto config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = true;
        controller->applyConfig(config);
    }
};

void runEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_X11ShowToPanelLaidOut50Windows(benchmark::State& state)
{
    RealDesktop world;
    SwitcherPanelView view(world.controller);
    std::size_t cards = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bool answered = false;
        world.controller->altTab().showAltTab(false, [&](bool) { answered = true; });
        runEventsUntil([&] { return answered && view.panel().isShown(); });
        view.panel().layout()->activate();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cards = view.cards().size();
        bool cancelled = false;
        world.controller->altTab().cancelAltTab([&](bool) { cancelled = true; });
        runEventsUntil([&] { return cancelled; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Shows come seconds apart: the last one's thumbnails are in.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        runEventsUntil([&] { return std::chrono::steady_clock::now() > settled; });
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_X11ShowToPanelLaidOut50Windows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    startClients(session());
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    qputenv("DISPLAY", QByteArray::fromStdString(session().display()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
